#pragma once

#include "Pelorin/Platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>

#include <functional>

// A titled window whose view is made when it is first opened and freed a while after it closes,
// so that a window nobody looks at holds none of its items, pictures or models. Opening it again
// before then brings back the same window; after, a new one made the same way. Main thread only.
class OnDemandWindow : public QObject {
    Q_OBJECT

public:
    using Make = std::function<QQuickView*()>;

    // `freeAfter`: seconds a closed window stays before it is freed.
    OnDemandWindow(Clock& clock, double freeAfter, Make make, QObject* parent = nullptr);
    // Frees the window at once.
    ~OnDemandWindow() override;

    // The window, made now if there is none; nullptr when making it failed. It is not shown:
    // the caller places and shows it.
    QQuickView* open();
    // The window while it exists.
    QQuickView* window() const { return m_window; }
    // Frees the window now, shown or not.
    void release();

    // Runs once a freed window is gone, to hand back what it held (caches, heap); unset: nothing.
    std::function<void()> onFreed;

private:
    void visibilityChanged(bool visible);

    Clock& m_clock;
    const double m_freeAfter;
    Make m_make;
    QPointer<QQuickView> m_window;
    // A freed window until its deletion has run.
    QPointer<QQuickView> m_leaving;
    Clock::Handle m_freeing;
};
