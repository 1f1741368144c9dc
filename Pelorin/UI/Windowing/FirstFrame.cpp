#include "Pelorin/UI/Windowing/FirstFrame.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

void FirstFrame::after(Clock& clock, const QList<QQuickWindow*>& windows, std::function<void()> action)
{
    const bool anyShown = std::any_of(windows.cbegin(), windows.cend(),
                                      [](const QQuickWindow* window) { return window && window->isVisible(); });
    if (!anyShown) {
        if (action)
            action();
        return;
    }
    new FirstFrame(clock, windows, std::move(action));
}

FirstFrame::FirstFrame(Clock& clock, const QList<QQuickWindow*>& windows, std::function<void()> action)
    // Held by the application, which takes a waiter still waiting when it ends.
    : QObject(QCoreApplication::instance()), m_action(std::move(action))
{
    for (QQuickWindow* window : windows) {
        if (!window || !window->isVisible())
            continue;
        m_windows.append(window);
        // Queued: the action may make windows of its own, which it should not do while the
        // scene graph is still finishing this frame.
        connect(window, &QQuickWindow::frameSwapped, this, &FirstFrame::run, Qt::QueuedConnection);
        // Windows that all go before drawing (replaced, or the program ending) let the action
        // run on the next turn of the event loop, never from inside their owner's teardown.
        connect(window, &QObject::destroyed, this, [this] {
            const bool allGone = std::all_of(m_windows.cbegin(), m_windows.cend(),
                                             [](const QPointer<QQuickWindow>& w) { return w.isNull(); });
            if (allGone)
                QMetaObject::invokeMethod(this, &FirstFrame::run, Qt::QueuedConnection);
        });
    }
    m_fallback = clock.after(latest, [this] { run(); });
}

void FirstFrame::run()
{
    if (m_ran)
        return;
    m_ran = true;
    m_fallback.reset();
    deleteLater();
    if (m_action)
        std::exchange(m_action, nullptr)();
}
