#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>

// A window whose view is made when it is first opened and freed a while after it closes, so that
// a window nobody looks at holds none of its items, pictures or models: a titled window, a card's
// popover. Opening it again before then brings back the same window; after, a new one made the
// same way. Main thread only.
class OnDemandWindow : public QObject {
    Q_OBJECT

public:
    using Make = std::function<QQuickWindow*()>;

    // `freeAfter`: seconds a closed window stays before it is freed.
    OnDemandWindow(Clock& clock, double freeAfter, Make make, QObject* parent = nullptr);
    // Frees the window at once.
    ~OnDemandWindow() override;

    // The window, made now if there is none; nullptr when making it failed. It is not shown:
    // the caller places and shows it.
    QQuickWindow* open();
    // The window while it exists.
    QQuickWindow* window() const { return m_window; }
    // Frees the window now, shown or not.
    void release();

    // Runs once a freed window is gone (also one that its parent took with it), to hand back what it held (caches, heap); unset: nothing.
    std::function<void()> onFreed;

Q_SIGNALS:
    // A window was made, or freed.
    void windowChanged();

private:
    void visibilityChanged(bool visible);

    Clock& m_clock;
    const double m_freeAfter;
    Make m_make;
    QPointer<QQuickWindow> m_window;
    // A freed window until its deletion has run.
    QPointer<QQuickWindow> m_leaving;
    Clock::Handle m_freeing;
};
