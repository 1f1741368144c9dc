#include "Pelorin/Core/Widgets/PomodoroTimer.h"

#include "Pelorin/Platform/Defaults.h"

#include <limits>

namespace {

const QString workKey = QStringLiteral("timerWorkMinutes");
const QString shortBreakKey = QStringLiteral("timerShortBreakMinutes");
const QString longBreakKey = QStringLiteral("timerLongBreakMinutes");

// A stored length of at least a minute; anything else (absent, of another type, zero, negative
// or beyond an int) gives the default.
int storedMinutes(const Defaults& defaults, const QString& key, int fallback)
{
    const std::optional<qint64> stored = defaults.integerValue(key);
    if (!stored || *stored < 1 || *stored > std::numeric_limits<int>::max())
        return fallback;
    return int(*stored);
}

} // namespace

PomodoroTimer::PomodoroTimer(Defaults& defaults, QObject* parent)
    : QObject(parent),
      m_defaults(defaults),
      m_workMinutes(storedMinutes(defaults, workKey, 25)),
      m_shortBreakMinutes(storedMinutes(defaults, shortBreakKey, 5)),
      m_longBreakMinutes(storedMinutes(defaults, longBreakKey, 15))
{
}

PomodoroTimer::~PomodoroTimer() = default;

void PomodoroTimer::setWorkMinutes(int minutes)
{
    if (minutes < 1)
        return;
    const bool changed = minutes != m_workMinutes;
    m_workMinutes = minutes;
    save();
    if (changed)
        Q_EMIT workMinutesChanged();
}

void PomodoroTimer::setShortBreakMinutes(int minutes)
{
    if (minutes < 1)
        return;
    const bool changed = minutes != m_shortBreakMinutes;
    m_shortBreakMinutes = minutes;
    save();
    if (changed)
        Q_EMIT shortBreakMinutesChanged();
}

void PomodoroTimer::setLongBreakMinutes(int minutes)
{
    if (minutes < 1)
        return;
    const bool changed = minutes != m_longBreakMinutes;
    m_longBreakMinutes = minutes;
    save();
    if (changed)
        Q_EMIT longBreakMinutesChanged();
}

void PomodoroTimer::save()
{
    m_defaults.setInteger(workKey, m_workMinutes);
    m_defaults.setInteger(shortBreakKey, m_shortBreakMinutes);
    m_defaults.setInteger(longBreakKey, m_longBreakMinutes);
}
