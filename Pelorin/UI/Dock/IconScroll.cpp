#include "Pelorin/UI/Dock/IconScroll.h"

#include "Pelorin/Platform/Clock.h"

#include <QCoreApplication>
#include <QWheelEvent>

IconScroll::IconScroll(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

IconScroll::~IconScroll()
{
    stop();
}

void IconScroll::watch(std::function<void()> up, std::function<void()> down)
{
    stop();
    m_up = std::move(up);
    m_down = std::move(down);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    m_watching = true;
}

void IconScroll::stop()
{
    if (!m_watching)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_watching = false;
    m_up = nullptr;
    m_down = nullptr;
}

void IconScroll::handle(const Event& event)
{
    if (!m_watching || event.momentum)
        return;
    const double now = m_clock.uptime();
    if (now - m_last > burstGap) {
        m_total = 0;
        m_fired = false;
    }
    m_last = now;
    if (m_fired)
        return;
    m_total += event.inverted ? -event.dy : event.dy;
    const double threshold = event.precise ? preciseThreshold : lineThreshold;
    // The action may stop this watch (or end its owner): take it before calling.
    std::function<void()> action;
    if (m_total > threshold)
        action = m_up;
    else if (m_total < -threshold)
        action = m_down;
    else
        return;
    m_fired = true;
    if (action)
        action();
}

IconScroll::Event IconScroll::fromWheel(const QWheelEvent& wheel)
{
    Event event;
    event.momentum = wheel.phase() == Qt::ScrollMomentum;
    event.inverted = wheel.inverted();
    event.precise = !wheel.pixelDelta().isNull();
    // A wheel step is 120 eighths of a degree: one line.
    event.dy = event.precise ? wheel.pixelDelta().y() : wheel.angleDelta().y() / 120.0;
    return event;
}

bool IconScroll::eventFilter(QObject* watched, QEvent* event)
{
    // A scroll reaches its window first and then the items inside it: count it once, there.
    if (event->type() == QEvent::Wheel && watched->isWindowType())
        handle(fromWheel(*static_cast<QWheelEvent*>(event)));
    return false;
}
