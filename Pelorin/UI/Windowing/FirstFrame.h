#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

// Runs an action once, as soon as the first of some shown windows has drawn its first frame, so
// that work those windows don't need can wait until they are on screen. With none of them shown
// the action runs at once; a window that draws nothing within `latest` seconds (never exposed)
// lets the action run then all the same, and so do windows that all go before drawing, on the
// next turn of the event loop (none comes once the program is ending). Main thread only.
class FirstFrame final : public QObject {
    Q_OBJECT

public:
    static constexpr double latest = 1;

    // Starts waiting; the waiter deletes itself once the action has run.
    static void after(Clock& clock, const QList<QQuickWindow*>& windows, std::function<void()> action);

private:
    FirstFrame(Clock& clock, const QList<QQuickWindow*>& windows, std::function<void()> action);
    void run();

    QList<QPointer<QQuickWindow>> m_windows;
    std::function<void()> m_action;
    Clock::Handle m_fallback;
    bool m_ran = false;
};
