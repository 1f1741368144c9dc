#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "Pelorin/UI/Dock/DockViewModel.h"
class DriftBudget;
class HeldMessages;
class ModeEngine;
class Preferences;

// The mode pill's items: one row per mode in the engine's order, each with its state (current,
// waiting to be switched to, or plain), its texts, its held-message count and its budget meter.
// Only a row with a waiting switch refreshes, once a second, and only its label. Main thread only.
class ModePillModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DockViewModel* dock READ dock WRITE setDock NOTIFY dockChanged)
    // The row of the current mode; -1 when it is not in the list.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // The content's colour scheme is dark: the primary colour is then white, else black.
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY darkChanged)
    Q_PROPERTY(double meterTrackWidth READ meterTrackWidthValue CONSTANT)
    Q_PROPERTY(double meterHeight READ meterHeightValue CONSTANT)

public:
    enum class State { plain, current, pending };
    Q_ENUM(State)

    enum Role {
        ModeIDRole = Qt::UserRole + 1,
        NameRole,
        SymbolRole,
        StateRole,        // the State's name: "plain", "current" or "pending"
        TintRole,         // the mode's colour
        HighlightTopRole, // the tint mixed 12 % toward white
        LabelRole,        // after the symbol: the name (current), the name and countdown (pending)
        HeldRole,
        ShowsHeldRole, // held above 0 and not current
        HasBudgetRole,
        MeterShowsBarRole,
        MeterFillWidthRole,
        UsedUpRole,
        MeterColorRole, // white on a tinted capsule, else the tint
        LockSymbolColorRole,
        ToolTipRole,
        AccessibilityValueRole,
        AccessibilityHintRole,
    };

    static constexpr double meterTrackWidth = 14;
    static constexpr double meterHeight = 2.5;

    explicit ModePillModel(QObject* parent = nullptr);
    // Reads the parts directly (tests).
    ModePillModel(ModeEngine& engine, DriftBudget& budget, HeldMessages& heldMessages, Clock& clock,
                  Preferences* preferences = nullptr, QObject* parent = nullptr);
    ~ModePillModel() override;

    DockViewModel* dock() const { return m_dock; }
    void setDock(DockViewModel* dock);
    int currentIndex() const;
    bool dark() const;
    QColor primary() const;
    double meterTrackWidthValue() const { return meterTrackWidth; }
    double meterHeightValue() const { return meterHeight; }
    static QString stateName(State state);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Asks the engine to switch to the mode of `row`: starts, cuts or (on the current mode)
    // cancels a waiting switch.
    Q_INVOKABLE void switchTo(int row);

    // The texts, as pure functions.
    // The name alone without a budget; else the minutes left of the whole (both rounded up, so
    // the left never exceeds the whole), or that they are used up.
    static QString baseHelpText(const Mode& mode, bool usedUp, double remainingSeconds);
    // The base text with the held-message count.
    static QString helpText(const QString& baseHelpText, int held);
    // The tooltip of an item a switch waits for.
    static QString pendingToolTip(const QString& name, const QString& countdown);
    // The spoken value: current, the wait, the held messages, a spent budget; joined by ", ".
    static QString accessibilityValue(bool current, const std::optional<QString>& countdown,
                                      int held, bool budgetUsedUp);
    static QString accessibilityHint(const QString& name, State state);
    // Whole minutes of `seconds`, rounded up.
    static QString minutes(double seconds);
    // The budget meter: the bar shows while some but not all is spent; its fill is what is left,
    // never narrower than it is high.
    static bool meterShowsBar(double fraction, bool usedUp);
    static double meterFillWidth(double fraction);

Q_SIGNALS:
    void dockChanged();
    void currentIndexChanged();
    void darkChanged();

private:
    void attach(ModeEngine& engine, DriftBudget& budget, HeldMessages& heldMessages, Clock& clock,
                Preferences* preferences);
    void detach();
    void reset();
    void modesChanged();
    void refresh(const QList<int>& roles = {});
    void followPending();
    State state(const Mode& mode) const;
    std::optional<QString> countdown(const Mode& mode) const;

    QPointer<DockViewModel> m_dock;
    ModeEngine* m_engine = nullptr;
    DriftBudget* m_budget = nullptr;
    HeldMessages* m_held = nullptr;
    Clock* m_clock = nullptr;
    Preferences* m_preferences = nullptr;
    QList<QMetaObject::Connection> m_connections;
    QList<Mode> m_modes;
    int m_currentIndex = -1;
    bool m_dark = false;
    Clock::Handle m_tick;
};
