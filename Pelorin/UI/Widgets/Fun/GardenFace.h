#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/UI/Widgets/Fun/Growth.h"
#include "Pelorin/UI/Widgets/ContextFace.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the focus garden card and its details show: today's focus minutes (the time the drift
// budget has counted today in the modes without a daily budget), the growth stage they reach and
// the texts around it. Follows the mode list and the budget's tallies; keeps no timer of its own.
class GardenFace : public ContextFace {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int minutes READ minutes NOTIFY changed)
    Q_PROPERTY(int stage READ stage NOTIFY changed)
    Q_PROPERTY(double toNext READ toNext NOTIFY changed)
    Q_PROPERTY(QString stageName READ stageName NOTIFY changed)
    // The card's tooltip: "Sprout · 12 min focused today".
    Q_PROPERTY(QString help READ help NOTIFY changed)
    // "12m focused".
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    // "18m to seedling", or "Fully grown today" at the last stage.
    Q_PROPERTY(QString nextLine READ nextLine NOTIFY changed)
    Q_PROPERTY(bool fullyGrown READ fullyGrown NOTIFY changed)
    // "1h 5m of focus today".
    Q_PROPERTY(QString focusToday READ focusToday NOTIFY changed)
    // The stages for the details' list: { name, start, reached } each.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit GardenFace(QObject* parent = nullptr);
    ~GardenFace() override;


    int minutes() const { return m_minutes; }
    int stage() const { return growth().stage; }
    double toNext() const { return growth().toNext; }
    QString stageName() const;
    QString help() const;
    QString eyebrow() const;
    QString nextLine() const { return nextLine(m_minutes); }
    bool fullyGrown() const { return stage() == int(Growth::stages().size()) - 1; }
    QString focusToday() const;
    QVariantList rows() const;

    // Whole minutes of focus today: the seconds of the modes without a daily budget, added up.
    static int minutes(const QList<Mode>& modes, const QHash<QString, double>& inMode);
    // A duration in whole hours and minutes: "0m", "59m", "1h 0m", "25h 0m"; negative is "0m".
    static QString span(double seconds);
    static QString nextLine(int minutes);

Q_SIGNALS:
    void changed();

private:
    Growth::At growth() const { return Growth::at(m_minutes); }
    void placeChanged() override { watch(); }
    void watch();
    void update();

    int m_minutes = 0;
};
