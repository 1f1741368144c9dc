#include "Pelorin/Core/DriftBudget.h"

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/InputIdleTime.h"

#include <QJsonObject>
#include <QPointer>

#include <algorithm>

namespace {

const QString dayKey = QStringLiteral("driftBudgetDay");
const QString usedKey = QStringLiteral("driftBudgetUsed");
const QString inModeKey = QStringLiteral("timeInModeToday");

// A dictionary of numbers; anything else (one value of another type included) reads as empty.
QHash<QString, double> secondsMap(const QJsonValue& value)
{
    QHash<QString, double> map;
    if (!value.isObject())
        return map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isDouble())
            return {};
        map.insert(it.key(), it.value().toDouble());
    }
    return map;
}

QJsonObject secondsObject(const QHash<QString, double>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

DriftBudget::DriftBudget(Defaults& defaults, Clock& clock, InputIdleTime& idleTime,
                         QObject* parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock), m_idleTime(idleTime),
      m_day(today(clock.now())), m_lastTick(clock.now())
{
    if (m_defaults.stringValue(dayKey) == m_day) {
        m_used = secondsMap(m_defaults.value(usedKey));
        m_inMode = secondsMap(m_defaults.value(inModeKey));
    }
    m_timer = m_clock.every(tickInterval, [this] { update(); }, 1);
}

DriftBudget::~DriftBudget() = default;

QString DriftBudget::today(const QDateTime& now)
{
    return now.toLocalTime().date().toString(Qt::ISODate);
}

bool DriftBudget::isUsedUp(const Mode& mode) const
{
    return mode.dailyBudget > 0 && usedBy(mode) >= mode.dailyBudget;
}

double DriftBudget::fraction(const Mode& mode) const
{
    if (mode.dailyBudget <= 0)
        return 0;
    return std::min(usedBy(mode) / mode.dailyBudget, 1.0);
}

double DriftBudget::remaining(const Mode& mode) const
{
    return std::max(mode.dailyBudget - usedBy(mode), 0.0);
}

void DriftBudget::update()
{
    const QDateTime now = m_clock.now();
    // A wall clock set back counts as no time rather than taking time off; a long gap counts
    // at most one long tick.
    const double gap = m_lastTick.msecsTo(now) / 1000.0;
    const double elapsed = std::clamp(gap, 0.0, longestTick);
    m_lastTick = now;

    // A new day starts with empty tallies, before this tick is counted into it.
    if (const QString day = today(now); day != m_day) {
        m_day = day;
        const bool hadUsed = !m_used.isEmpty();
        const bool hadInMode = !m_inMode.isEmpty();
        m_used.clear();
        m_inMode.clear();
        save(Defaults::Write::promptly);
        if (hadUsed)
            Q_EMIT usedChanged();
        if (hadInMode)
            Q_EMIT inModeChanged();
    }

    const std::optional<Mode> mode = current ? current() : std::nullopt;
    std::optional<Mode> spent = spending ? spending() : std::nullopt;
    if (spent && spent->dailyBudget <= 0)
        spent.reset();
    // Asking for the idle time is a round trip to the X server: a tick with nothing to count
    // (no mode, nothing spent against a budget) doesn't ask, and counts nothing either way.
    if (!mode && !spent)
        return;

    // Time away from the machine counts for nothing, now or later.
    if (!isPresent(gap > longestTick))
        return;

    if (mode) {
        m_inMode[mode->id] += elapsed;
        save();
        Q_EMIT inModeChanged();
    }

    if (!spent)
        return;
    const bool wasUsedUp = isUsedUp(*spent);
    m_used[spent->id] += elapsed;
    const bool usedUpNow = !wasUsedUp && isUsedUp(*spent);
    save(usedUpNow ? Defaults::Write::promptly : Defaults::Write::later);
    Q_EMIT usedChanged();
    if (usedUpNow && onUsedUp)
        onUsedUp(*spent);
}

bool DriftBudget::isPresent(bool afterGap)
{
    if (m_awaitingInput)
        return false;
    // After a sleep or a stalled loop the idle time may have grown unseen by the uptime.
    const double uptime = m_clock.uptime();
    if (!afterGap && uptime < m_presentUntil)
        return true;

    // A system that can't tell counts the user as present.
    const std::optional<double> idle = m_idleTime.seconds();
    if (!idle)
        return true;
    if (*idle < idleLimit) {
        // Input only lowers the idle time: it can't reach the limit sooner than this.
        m_presentUntil = uptime + (idleLimit - *idle);
        return true;
    }

    // Away. Set before asking, in case the platform tells at once.
    m_awaitingInput = true;
    const QPointer<DriftBudget> self(this);
    if (!m_idleTime.watchForInput([self] {
            if (self)
                self->inputResumed();
        }))
        m_awaitingInput = false; // It can't watch: the next tick asks again.
    return false;
}

void DriftBudget::inputResumed()
{
    // The user has just come back: the idle time is 0 now.
    m_awaitingInput = false;
    m_presentUntil = m_clock.uptime() + idleLimit;
}

void DriftBudget::save(Defaults::Write write)
{
    m_defaults.setValue(usedKey, secondsObject(m_used), write);
    m_defaults.setValue(inModeKey, secondsObject(m_inMode), write);
    m_defaults.setValue(dayKey, m_day, write);
}
