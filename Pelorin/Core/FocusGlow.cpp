/*
 * Turns the time since the current stretch began into a glow level, looking at input, drift and
 * clock on each tick. The setters signal real changes only, so ticks that alter nothing stay
 * silent.
 */
#include "Pelorin/Core/FocusGlow.h"

#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/InputIdleTime.h"

#include <algorithm>
#include <cmath>

namespace {

const QString speedKey = QStringLiteral("focusGlowSpeed");

constexpr double longDrift = 20;     // seconds; a drift this long restarts the stretch
constexpr double glowStart = 180;    // seconds into a stretch before the glow shows
constexpr double glowRise = 2820;    // seconds from the first glow to the full one
constexpr double longAbsence = 600;  // seconds without input that end a stretch
constexpr double tickInterval = 5;   // seconds between two looks
constexpr double tickTolerance = 1;

double seconds(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) / 1000.0;
}

} // namespace

FocusGlow::FocusGlow(Clock& clock, InputIdleTime& idleTime, Defaults& defaults, QObject* parent)
    : QObject(parent), m_clock(clock), m_idleTime(idleTime), m_since(clock.now())
{
    const double stored = defaults.numberValue(speedKey).value_or(0);
    // max alone isn't enough, as a stored infinity would pass it; such values and missing ones
    // become 1.
    m_speed = std::isfinite(stored) ? std::max(stored, 1.0) : 1.0;
    m_timer = m_clock.every(
        tickInterval, [this] { update(); }, tickTolerance);
}

FocusGlow::~FocusGlow() = default;

// Eases out towards full. At speed 1, 180 s gives 0, 1590 s gives x = 0.5 and so 0.15 + 0.85 *
// 0.75 = 0.7875, and 3000 s or more gives 1.
double FocusGlow::levelAt(double seconds, double speed)
{
    const double x = (seconds * speed - glowStart) / glowRise;
    if (!(x > 0)) // also when not a number
        return 0;
    const double rest = 1 - std::min(x, 1.0);
    return 0.15 + 0.85 * (1 - rest * rest);
}

void FocusGlow::update()
{
    // An unknown idle time counts as activity. During an absence each look restarts, so the new
    // stretch begins around the user's return.
    if (m_idleTime.seconds().value_or(0) >= longAbsence) {
        restart();
        return;
    }
    const QDateTime now = m_clock.now();
    if (drifting && drifting()) {
        if (!m_driftStarted)
            m_driftStarted = now;
        setIsDrifting(true);
        // Past the limit, since moves along with each look, so the next stretch counts from the
        // last look within the drift. A 10 s drift leaves it alone and the glow resumes.
        if (seconds(*m_driftStarted, now) >= longDrift)
            setSince(now);
    } else {
        if (m_driftStarted) {
            // Measured before the reset clears the start. The callback runs last, when the drift
            // state is already cleared.
            const bool wasShort = seconds(*m_driftStarted, now) < longDrift;
            m_driftStarted.reset();
            setIsDrifting(false);
            if (onDriftEnded)
                onDriftEnded(wasShort);
        }
        setIsDrifting(false);
    }
    setLevel(m_isDrifting ? 0 : levelAt(seconds(m_since, now), m_speed));
}

void FocusGlow::restart()
{
    setSince(m_clock.now());
    m_driftStarted.reset();
    setIsDrifting(false);
    setLevel(0);
}

void FocusGlow::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

void FocusGlow::setIsDrifting(bool drifting)
{
    if (drifting == m_isDrifting)
        return;
    m_isDrifting = drifting;
    Q_EMIT isDriftingChanged();
}

void FocusGlow::setSince(const QDateTime& since)
{
    if (since == m_since)
        return;
    m_since = since;
    Q_EMIT sinceChanged();
}
