#include "Pelorin/UI/Windowing/OnDemandWindow.h"

#include <QTimer>

OnDemandWindow::OnDemandWindow(Clock& clock, double freeAfter, Make make, QObject* parent)
    : QObject(parent), m_clock(clock), m_freeAfter(freeAfter), m_make(std::move(make))
{
}

OnDemandWindow::~OnDemandWindow()
{
    m_freeing.reset();
    for (QQuickWindow* window : {m_window.data(), m_leaving.data()}) {
        if (window) {
            window->disconnect(this);
            delete window;
        }
    }
}

QQuickWindow* OnDemandWindow::open()
{
    m_freeing.reset();
    if (m_window || !m_make)
        return m_window;
    QQuickWindow* window = m_make();
    if (!window)
        return nullptr;
    m_window = window;
    connect(window, &QWindow::visibleChanged, this, &OnDemandWindow::visibilityChanged);
    // Handed back on the next turn of the loop, once the view's deferred deletions have run.
    connect(window, &QObject::destroyed, this, [this] {
        // Also when it went with its parent rather than through `release`.
        Q_EMIT windowChanged();
        QTimer::singleShot(0, this, [this] {
            if (onFreed)
                onFreed();
        });
    });
    Q_EMIT windowChanged();
    return window;
}

void OnDemandWindow::release()
{
    m_freeing.reset();
    if (QQuickWindow* window = m_window.data()) {
        m_window.clear();
        m_leaving = window;
        disconnect(window, &QWindow::visibleChanged, this, &OnDemandWindow::visibilityChanged);
        window->deleteLater();
        Q_EMIT windowChanged();
    }
}

void OnDemandWindow::visibilityChanged(bool visible)
{
    if (visible) {
        m_freeing.reset();
        return;
    }
    const QPointer<OnDemandWindow> self(this);
    m_freeing = m_clock.after(m_freeAfter, [self] {
        if (!self)
            return;
        QQuickWindow* window = self->m_window;
        // Shown again meanwhile without a visibility change: keep it.
        if (window && window->isVisible())
            return;
        self->release();
    });
}
