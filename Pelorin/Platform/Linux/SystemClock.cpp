/*
 * Tells wall-clock time and time since boot, and runs callbacks once after a wait or again and
 * again at an interval. A one-shot wait arms a kernel timer descriptor that a socket notifier
 * watches from the event loop; a repeating one drives a QTimer. The returned handle owns the wait,
 * so destroying it cancels the callback, even from within that callback. Both timers therefore
 * call a local function object and let their Qt objects go with deleteLater.
 */
#include "Pelorin/Platform/Linux/SystemClock.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cmath>

namespace {

timespec toTimespec(double seconds)
{
    // Written as a negation so that NaN counts as zero too, along with negative waits.
    if (!(seconds > 0))
        seconds = 0;
    timespec ts{};
    // Whole seconds and the rest apart: 1.25 gives tv_sec 1 and tv_nsec 250000000.
    ts.tv_sec = static_cast<time_t>(std::floor(seconds));
    ts.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    if (ts.tv_sec == 0 && ts.tv_nsec == 0)
        ts.tv_nsec = 1; // a zero value would disarm the timer
    return ts;
}

// A one-shot wait on a boot-time timer descriptor, served by the main loop.
class BootTimeTimer final : public Clock::Timer {
public:
    BootTimeTimer(double seconds, std::function<void()> action) : m_action(std::move(action))
    {
        m_fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (m_fd < 0) {
            // No descriptor to be had: fall back to a plain timer rather than never firing.
            m_fallback = new QTimer;
            m_fallback->setSingleShot(true);
            m_fallback->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_fallback, &QTimer::timeout, m_fallback, [this] { fire(); });
            // Rounded up so the wait is never cut short: 0.0004 s becomes 1 ms, not 0.
            m_fallback->start(static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000)));
            return;
        }
        itimerspec timeout{};
        timeout.it_value = toTimespec(seconds);
        // Flags of 0 make the time relative to now, and the zero it_interval makes it expire once.
        timerfd_settime(m_fd, 0, &timeout, nullptr);
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
            uint64_t expirations = 0;
            // The descriptor doesn't block, so a wake-up with no expiry behind it reads nothing
            // and fires nothing.
            if (::read(m_fd, &expirations, sizeof expirations) > 0)
                fire();
        });
    }

    ~BootTimeTimer() override
    {
        m_action = nullptr;
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->disconnect();
            // This may run inside the notifier's own signal, when the action drops the handle, so
            // the notifier can't be deleted on the spot. It is disabled before the descriptor it
            // watches is closed.
            m_notifier->deleteLater();
        }
        if (m_fallback) {
            m_fallback->stop();
            m_fallback->disconnect();
            m_fallback->deleteLater();
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    void fire()
    {
        if (m_fired || !m_action)
            return;
        m_fired = true;
        if (m_notifier)
            m_notifier->setEnabled(false);
        // The action may destroy this object: take it out first.
        auto action = std::move(m_action);
        // Touch no member after this call, since the object may be gone.
        action();
    }

    std::function<void()> m_action;
    int m_fd = -1;
    bool m_fired = false;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_fallback = nullptr;
};

class RepeatingTimer final : public Clock::Timer {
public:
    RepeatingTimer(double seconds, std::function<void()> action, double tolerance)
        : m_action(std::move(action))
    {
        m_timer = new QTimer;
        // The tolerance only chooses the timer type; its size isn't used.
        m_timer->setTimerType(tolerance > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
        // At least 1 ms, as an interval of 0 would fire on every pass of the event loop.
        m_timer->setInterval(std::max(1, static_cast<int>(std::lround(seconds * 1000))));
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
            auto action = m_action; // a copy: the action may destroy this object
            if (action)
                action();
        });
        m_timer->start();
    }

    ~RepeatingTimer() override
    {
        m_timer->stop();
        m_timer->disconnect();
        m_timer->deleteLater();
    }

private:
    std::function<void()> m_action;
    QTimer* m_timer = nullptr;
};

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

double SystemClock::uptime() const
{
    // The same clock as the one-shot waits: it counts time in suspend and doesn't jump when the
    // wall clock is set.
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

Clock::Handle SystemClock::after(double seconds, std::function<void()> action)
{
    return std::make_unique<BootTimeTimer>(seconds, std::move(action));
}

Clock::Handle SystemClock::every(double seconds, std::function<void()> action, double tolerance)
{
    return std::make_unique<RepeatingTimer>(seconds, std::move(action), tolerance);
}

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}
