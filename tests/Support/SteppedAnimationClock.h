#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

// Qt's animation clock, moved on by hand while it is alive: the animations and springs that run
// on it step only when the test says, whatever the time.
class SteppedAnimationClock final : public QAnimationDriver {
public:
    SteppedAnimationClock() { install(); }
    ~SteppedAnimationClock() override { uninstall(); }

    qint64 elapsed() const override { return m_elapsed; }

    // Moves the clock on by `milliseconds`. Animations started since the last step join the
    // clock first (Qt adds them on the next turn of the event loop).
    void step(int milliseconds)
    {
        QCoreApplication::processEvents();
        m_elapsed += milliseconds;
        advance();
    }

protected:
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};
