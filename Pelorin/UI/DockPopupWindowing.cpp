#include "Pelorin/UI/DockPopupWindowing.h"

#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/DockViewModel.h"

#include <QQuickWindow>

DockViewModel* DockPopupWindowing::dock() const
{
    return m_dock;
}

void DockPopupWindowing::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    m_dock = dock;
    if (dock && dock->parts().platform.panelWindowing.isCompositing() != m_compositing) {
        m_compositing = !m_compositing;
        Q_EMIT compositingChanged();
    }
    Q_EMIT changed();
}

void DockPopupWindowing::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    m_window = window;
    m_preparedID = 0;
    if (window) {
        connect(window, &QWindow::widthChanged, this, &DockPopupWindowing::reshape);
        connect(window, &QWindow::heightChanged, this, &DockPopupWindowing::reshape);
    }
    Q_EMIT changed();
}

void DockPopupWindowing::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    reshape();
    Q_EMIT changed();
}

void DockPopupWindowing::setTakesClicks(bool takes)
{
    if (takes == m_takesClicks)
        return;
    m_takesClicks = takes;
    reshape();
    Q_EMIT changed();
}

void DockPopupWindowing::setKeyable(bool keyable)
{
    if (keyable == m_keyable)
        return;
    m_keyable = keyable;
    Q_EMIT changed();
}

void DockPopupWindowing::setShape(const QRectF& shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    reshape();
    Q_EMIT changed();
}

void DockPopupWindowing::prepare()
{
    if (!m_window || !m_dock || m_window->winId() == m_preparedID)
        return;
    PanelWindowing& windowing = m_dock->parts().platform.panelWindowing;
    windowing.prepare(*m_window, level, m_keyable, true);
    m_preparedID = m_window->winId();
    reshape();
}

void DockPopupWindowing::reshape()
{
    if (m_preparedID == 0 || !m_window || !m_dock)
        return;
    PanelWindowing& windowing = m_dock->parts().platform.panelWindowing;
    const QRectF rect =
        m_shape.isEmpty() ? QRectF(0, 0, m_window->width(), m_window->height()) : m_shape;
    windowing.setDrawnArea(*m_window, PanelWindowing::DrawnArea{rect, m_cornerRadius});
    windowing.setInputRegion(*m_window,
                             m_takesClicks ? std::nullopt : std::optional<QRectF>(QRectF()));
}

void DockPopupWindowing::setShown(bool shown)
{
    if (!m_window)
        return;
    if (!shown) {
        m_window->hide();
        return;
    }
    if (m_dock) {
        const bool compositing = m_dock->parts().platform.panelWindowing.isCompositing();
        if (compositing != m_compositing) {
            m_compositing = compositing;
            Q_EMIT compositingChanged();
        }
    }
    // Shown first: Qt may give the window a new native window as it shows it, and that one is
    // the one to shape.
    m_window->show();
    prepare();
    if (m_dock)
        m_dock->parts().platform.panelWindowing.orderFront(*m_window);
}
