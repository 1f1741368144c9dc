#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DriftBudget;
class Gate;
class ModeEngine;
class Preferences;

// What the gate card shows for the subject held back, and its four ways out. The card's texts,
// whether it asks for a reason and whether its switch button is enabled are decided here.
// Main thread only.
class GateViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString iconSource READ iconSource NOTIFY changed)
    Q_PROPERTY(QString ownerLine READ ownerLine NOTIFY changed)
    Q_PROPERTY(QString ownerSymbol READ ownerSymbol NOTIFY changed)
    Q_PROPERTY(QColor ownerColor READ ownerColor NOTIFY changed)
    Q_PROPERTY(QString usedUpLine READ usedUpLine NOTIFY changed)
    Q_PROPERTY(bool reasonRequired READ reasonRequired NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString switchTitle READ switchTitle NOTIFY changed)
    Q_PROPERTY(QString countdown READ countdown NOTIFY changed)
    Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY changed)
    Q_PROPERTY(bool isSwitching READ isSwitching NOTIFY changed)
    Q_PROPERTY(QString addTitle READ addTitle NOTIFY changed)
    Q_PROPERTY(QColor stayColor READ stayColor NOTIFY changed)

public:
    GateViewModel(Gate& gate, ModeEngine& engine, Preferences& preferences, DriftBudget& budget,
                  Clock& clock, QObject* parent = nullptr);
    ~GateViewModel() override;

    bool isShown() const;
    QString name() const;
    QString iconSource() const;
    QString ownerLine() const;
    QString ownerSymbol() const;
    QColor ownerColor() const;
    // Empty unless the owner's daily budget is used up.
    QString usedUpLine() const;
    bool reasonRequired() const;
    QString reason() const;
    void setReason(const QString& reason);
    QString switchTitle() const;
    // The time left of the owner's pending switch ("0:27"); empty while none is pending.
    QString countdown() const;
    bool switchEnabled() const;
    // Whether a switch to the owner is waiting.
    bool isSwitching() const;
    QString addTitle() const;
    QColor stayColor() const;

    // The card's actions; unset ones do nothing.
    std::function<void()> onStay;
    std::function<void()> onSwitch;
    std::function<void()> onAllowOnce;
    std::function<void()> onAddToMode;

    Q_INVOKABLE void stay();
    // The switch button and Return in the reason field (called even while the button is off).
    Q_INVOKABLE void switchToOwner();
    Q_INVOKABLE void allowOnce();
    Q_INVOKABLE void addToMode();

Q_SIGNALS:
    void changed();

private:
    double wait() const;
    bool usedUp() const;
    void follow();

    Gate& m_gate;
    ModeEngine& m_engine;
    Preferences& m_preferences;
    DriftBudget& m_budget;
    Clock& m_clock;
    Clock::Handle m_tick;
};
