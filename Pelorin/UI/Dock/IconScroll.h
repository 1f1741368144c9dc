#pragma once

#include <QObject>

#include <functional>
#include <limits>

class Clock;
class QWheelEvent;

// The scroll gesture over an app icon: while watching, the wheel and touchpad scrolls this
// application receives are summed per burst (no gap over 0.4 s, momentum ignored) and fire `up`
// or `down` at most once per burst. Scroll events are watched, never taken: they still reach the
// view under the pointer. Main thread only.
class IconScroll final : public QObject {
    Q_OBJECT
public:
    // What a scroll event says about vertical motion.
    struct Event {
        // Inertial scrolling after the fingers lifted.
        bool momentum = false;
        // The delta is reversed from the device's motion (natural scrolling).
        bool inverted = false;
        // Up is positive: pixels for precise devices, lines for wheels.
        double dy = 0;
        // A touchpad or other device that reports pixels.
        bool precise = false;
    };

    static constexpr double burstGap = 0.4;
    static constexpr double preciseThreshold = 12;
    static constexpr double lineThreshold = 1;

    explicit IconScroll(Clock& clock, QObject* parent = nullptr);
    ~IconScroll() override;

    // Starts watching (replacing an earlier watch) with these actions.
    void watch(std::function<void()> up, std::function<void()> down);
    // Stops watching; harmless when not watching.
    void stop();
    bool isWatching() const { return m_watching; }

    // One scroll event while watching.
    void handle(const Event& event);

    static Event fromWheel(const QWheelEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Clock& m_clock;
    bool m_watching = false;
    std::function<void()> m_up;
    std::function<void()> m_down;
    double m_total = 0;
    bool m_fired = false;
    double m_last = -std::numeric_limits<double>::infinity();
};
