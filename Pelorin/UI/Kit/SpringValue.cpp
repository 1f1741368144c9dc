/*
 * Moves a number toward its target with a damped spring in fixed steps. `setTarget` starts a
 * `Driver`, an animation that passes the time gone by to `advance`; this runs `step` for each
 * whole 16 ms until `step` finds the value at rest and stops the driver. The fixed step makes the
 * motion independent of the frame rate.
 */
#include "Pelorin/UI/Kit/SpringValue.h"

#include <QtMath>

#include <cmath>

namespace {

constexpr int stepMilliseconds = 16;
constexpr double stepSeconds = stepMilliseconds / 1000.0;

} // namespace

// Runs for as long as the value moves, on the clock Qt's animations share.
class SpringValue::Driver final : public QAbstractAnimation {
public:
    explicit Driver(SpringValue& value) : QAbstractAnimation(&value), m_value(value) {}

    // No set end: it runs until `setMoving(false)` stops it.
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override
    {
        const int elapsed = currentTime - m_last;
        m_last = currentTime;
        if (elapsed > 0)
            m_value.advance(elapsed);
    }
    void updateState(State newState, State) override
    {
        // A restarted animation counts from 0 again, so the last time seen must too.
        if (newState == Running)
            m_last = 0;
    }

private:
    SpringValue& m_value;
    int m_last = 0;
};

SpringValue::SpringValue(double value, Spring spring, QObject* parent)
    : QObject(parent), m_spring(spring), m_value(value), m_target(value)
{
}

SpringValue::~SpringValue() = default;

void SpringValue::setTarget(double target)
{
    if (target == m_target && (m_moving || target == m_value))
        return;
    m_target = target;
    setMoving(true);
}

void SpringValue::jumpTo(double value)
{
    m_target = value;
    m_velocity = 0;
    m_pending = 0;
    setMoving(false);
    if (value != m_value) {
        m_value = value;
        Q_EMIT valueChanged();
    }
}

void SpringValue::advance(int milliseconds)
{
    if (!m_moving)
        return;
    m_pending += milliseconds;
    const double before = m_value;
    // After 40 ms there are two steps and 8 ms are kept. However many steps run, `valueChanged`
    // goes out at most once, and before `settled`.
    while (m_moving && m_pending >= stepMilliseconds) {
        m_pending -= stepMilliseconds;
        step();
    }
    if (m_value != before)
        Q_EMIT valueChanged();
    if (!m_moving)
        Q_EMIT settled();
}

void SpringValue::step()
{
    // Stiffness and damping of the spring per step, from how long it takes to settle.
    const double omega = 2 * M_PI / m_spring.response;
    const double stiffness = omega * omega * stepSeconds;
    const double damping = 2 * m_spring.dampingFraction * omega * stepSeconds;
    // The new speed is used for the move at once. With the default spring, from 0 at rest toward
    // 1, the speed becomes about 5.16 and the value about 0.083.
    m_velocity += stiffness * (m_target - m_value) - damping * m_velocity;
    m_value += m_velocity * stepSeconds;
    // Both must be small: a value swinging through the target is close but fast, and one at its
    // turning point is slow but may be far off.
    if (std::abs(m_velocity) < m_spring.precision && std::abs(m_target - m_value) < m_spring.precision) {
        m_value = m_target;
        m_velocity = 0;
        m_pending = 0;
        setMoving(false);
    }
}

void SpringValue::setMoving(bool moving)
{
    m_moving = moving;
    if (moving) {
        if (!m_driver)
            m_driver = new Driver(*this);
        if (m_driver->state() != QAbstractAnimation::Running)
            m_driver->start();
    } else if (m_driver) {
        m_driver->stop();
    }
}
