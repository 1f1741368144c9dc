#pragma once

#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/Defaults.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class InputIdleTime;

// Today's time per mode: how long the user has been in each mode (`inMode`), and how much of
// each budgeted mode's daily budget has been spent (`used`). A tick every 5 s counts the time
// since the last one while the user is at the machine. The idle time is asked only when it
// could have reached the limit since it was last read, and while the user is away the platform
// is asked to tell of the next input instead of being asked again on every tick. Today's tallies
// are kept in the user defaults and restored at creation; the first tick of a new day starts both
// afresh. Main thread only.
class DriftBudget final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QHash<QString, double> used READ used NOTIFY usedChanged)
    Q_PROPERTY(QHash<QString, double> inMode READ inMode NOTIFY inModeChanged)

public:
    // Seconds between ticks.
    static constexpr double tickInterval = 5;
    // Without keyboard or pointer input for this long, a tick counts nothing.
    static constexpr double idleLimit = 120;
    // The most one tick adds, however long the gap since the one before (sleep, a stalled loop).
    static constexpr double longestTick = 10;

    DriftBudget(Defaults& defaults, Clock& clock, InputIdleTime& idleTime,
                QObject* parent = nullptr);
    ~DriftBudget() override;

    // The day key of `now`: its local date as "yyyy-MM-dd".
    static QString today(const QDateTime& now);

    // Mode id to seconds spent against that mode's budget today; an absent mode has spent 0.
    const QHash<QString, double>& used() const { return m_used; }
    // Mode id to seconds spent in that mode today; an absent mode has spent 0.
    const QHash<QString, double>& inMode() const { return m_inMode; }

    // Whether the mode has a budget (above 0) and has spent all of it.
    bool isUsedUp(const Mode& mode) const;
    // The share of the budget spent, at most 1; 0 for a mode without a budget.
    double fraction(const Mode& mode) const;
    // The seconds of the budget left, never below 0 (so 0 for a mode without a budget).
    double remaining(const Mode& mode) const;

    // The mode the passing time counts against; unset: none. A mode without a budget is ignored.
    std::function<std::optional<Mode>()> spending;
    // The mode the user is in; unset: none.
    std::function<std::optional<Mode>()> current;
    // Told when a mode's budget has just been used up: once, on the tick that used it up.
    std::function<void(const Mode&)> onUsedUp;

Q_SIGNALS:
    void usedChanged();
    void inModeChanged();

private:
    double usedBy(const Mode& mode) const { return m_used.value(mode.id, 0.0); }
    void update();
    // Whether the user is at the machine for a tick that counts (asking the idle time only when
    // it could have reached the limit).
    bool isPresent(bool afterGap);
    void inputResumed();
    // The tallies grow every tick: they are written to disk within a minute rather than at
    // once (a new day's empty tallies and a budget used up are written at once).
    void save(Defaults::Write write = Defaults::Write::later);

    Defaults& m_defaults;
    Clock& m_clock;
    InputIdleTime& m_idleTime;
    QString m_day;
    QDateTime m_lastTick;
    QHash<QString, double> m_used;
    QHash<QString, double> m_inMode;
    Clock::Handle m_timer;
    // Until this uptime the idle time can't reach the limit: the user counts as present unasked.
    double m_presentUntil = -1;
    // Away, and the platform will tell of the next input: ticks count nothing, unasked.
    bool m_awaitingInput = false;
};
