#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Defaults;

// Per mode, the seconds of its daily budget spent today. Today's tallies are restored from the
// user defaults. Main thread only.
class DriftBudget final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QHash<QString, double> used READ used NOTIFY usedChanged)

public:
    DriftBudget(Defaults& defaults, Clock& clock, QObject* parent = nullptr);
    ~DriftBudget() override;

    // The day key of `now`: its local date as "yyyy-MM-dd".
    static QString today(const QDateTime& now);

    // Mode id to seconds spent against that mode's budget today; an absent mode has spent 0.
    const QHash<QString, double>& used() const { return m_used; }

    // Whether the mode has a budget (above 0) and has spent all of it.
    bool isUsedUp(const Mode& mode) const;
    // The share of the budget spent, at most 1; 0 for a mode without a budget.
    double fraction(const Mode& mode) const;
    // The seconds of the budget left, never below 0 (so 0 for a mode without a budget).
    double remaining(const Mode& mode) const;

    // The mode the passing time counts against; unset: none.
    std::function<std::optional<Mode>()> spending;
    // The mode the user is in; unset: none.
    std::function<std::optional<Mode>()> current;
    // Told when a mode's budget has just been used up.
    std::function<void(const Mode&)> onUsedUp;

Q_SIGNALS:
    void usedChanged();

private:
    double usedBy(const Mode& mode) const { return m_used.value(mode.id, 0.0); }

    Defaults& m_defaults;
    QString m_day;
    QHash<QString, double> m_used;
    QHash<QString, double> m_inMode;
};
