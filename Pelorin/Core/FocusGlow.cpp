#include "Pelorin/Core/FocusGlow.h"

#include <algorithm>

namespace {

constexpr double longDrift = 20;     // seconds; a drift this long restarts the stretch
constexpr double glowStart = 180;    // seconds into a stretch before the glow shows
constexpr double glowRise = 2820;    // seconds from the first glow to the full one

double seconds(const QDateTime& from, const QDateTime& to)
{
    return from.msecsTo(to) / 1000.0;
}

} // namespace

FocusGlow::FocusGlow(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_since(clock.now())
{
}

FocusGlow::~FocusGlow() = default;

void FocusGlow::update()
{
    const QDateTime now = m_clock.now();
    const bool isDrifting = drifting && drifting();
    if (isDrifting) {
        if (!m_driftStarted)
            m_driftStarted = now;
        if (seconds(*m_driftStarted, now) >= longDrift)
            m_since = now;
    } else if (m_driftStarted) {
        const bool wasShort = seconds(*m_driftStarted, now) < longDrift;
        m_driftStarted.reset();
        if (onDriftEnded)
            onDriftEnded(wasShort);
    }

    double level = 0;
    const double x = (seconds(m_since, now) - glowStart) / glowRise;
    if (!isDrifting && x > 0) {
        const double rest = 1 - std::min(x, 1.0);
        level = 0.15 + 0.85 * (1 - rest * rest);
    }
    setLevel(level);
}

void FocusGlow::restart()
{
    m_since = m_clock.now();
    m_driftStarted.reset();
    setLevel(0);
}

void FocusGlow::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}
