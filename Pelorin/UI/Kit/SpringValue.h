#pragma once

#include <QAbstractAnimation>
#include <QObject>

// A number that follows its target with the dock's spring: given as the time it takes to settle
// (`response`, seconds) and how much it is held back (`dampingFraction`: 1 settles without
// overshoot, less swings past the end a little). It steps every 16 ms on Qt's animation clock,
// which follows the windows' frames, keeps its speed when the target moves while it runs, and
// lands on the target once both its distance and its speed are within `precision` (in the
// value's own unit: fractions want a fine one, pixels a coarser one). Main thread only.
class SpringValue final : public QObject {
    Q_OBJECT
public:
    struct Spring {
        double response = 0.35;
        double dampingFraction = 1;
        double precision = 0.01;
    };

    SpringValue(double value, Spring spring, QObject* parent = nullptr);
    ~SpringValue() override;

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isMoving() const { return m_moving; }
    const Spring& spring() const { return m_spring; }
    void setSpring(const Spring& spring) { m_spring = spring; }

    // Springs toward `target` from where it is now.
    void setTarget(double target);
    // Stands at `value` at once, at rest (a first value, or motion reduced).
    void jumpTo(double value);

    // Moves on by `milliseconds`: one spring step for each whole 16 ms, the rest kept for the
    // next call. The animation clock calls it; tests may too.
    void advance(int milliseconds);

Q_SIGNALS:
    void valueChanged();
    // Came to rest on the target.
    void settled();

private:
    class Driver;

    void step();
    void setMoving(bool moving);

    Spring m_spring;
    double m_value = 0;
    double m_target = 0;
    double m_velocity = 0; // units per second
    int m_pending = 0;     // milliseconds not yet stepped
    bool m_moving = false;
    Driver* m_driver = nullptr;
};
