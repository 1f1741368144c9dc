#include "Pelorin/UI/CardDetailsWindowing.h"

#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/PopoverFocus.h"

#include <QGuiApplication>
#include <QSet>

namespace {

QSet<const QWindow*>& shownWindows()
{
    static QSet<const QWindow*> windows;
    return windows;
}

// A visible window of Pelorin's own with a title bar: the settings, the mode editor, an alert.
bool titledWindowOpen()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* window) {
        const Qt::WindowType type = window->type();
        return window->isVisible() && !(window->flags() & Qt::FramelessWindowHint)
            && (type == Qt::Window || type == Qt::Dialog);
    });
}

PopoverFocus& focus(CardPlace& place)
{
    const PlatformServices& platform = place.parts().platform;
    PopoverFocus& shared = PopoverFocus::shared(platform.runningApps, platform.clock);
    if (!shared.popoverOpen) {
        shared.popoverOpen = &CardDetailsWindowing::anyShown;
        shared.titledWindowOpen = &titledWindowOpen;
    }
    return shared;
}

} // namespace

CardDetailsWindowing::~CardDetailsWindowing()
{
    if (!m_shown)
        return;
    // The card went (its widget was removed, the mode changed) with its details open: the focus
    // goes back as after any other popover.
    shownWindows().remove(m_shownKey);
    if (m_place)
        focus(*m_place).restoreFocus();
}

bool CardDetailsWindowing::anyShown()
{
    return !shownWindows().isEmpty();
}

void CardDetailsWindowing::setPlace(CardPlace* place)
{
    if (place == m_place)
        return;
    m_place = place;
    m_preparedID = 0;
    Q_EMIT changed();
}

void CardDetailsWindowing::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    m_window = window;
    m_preparedID = 0;
    if (window) {
        connect(window, &QWindow::widthChanged, this, &CardDetailsWindowing::reshape);
        connect(window, &QWindow::heightChanged, this, &CardDetailsWindowing::reshape);
    }
    Q_EMIT changed();
}

void CardDetailsWindowing::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    reshape();
    Q_EMIT changed();
}

void CardDetailsWindowing::setBody(const QRectF& body)
{
    if (body == m_body)
        return;
    m_body = body;
    reshape();
    Q_EMIT changed();
}

void CardDetailsWindowing::prepare()
{
    if (!m_window || !m_place || m_window->winId() == m_preparedID)
        return;
    m_place->parts().platform.panelWindowing.prepare(*m_window, level, true, true);
    m_preparedID = m_window->winId();
    reshape();
}

void CardDetailsWindowing::reshape()
{
    if (m_preparedID == 0 || !m_window || !m_place)
        return;
    const QRectF rect =
        m_body.isEmpty() ? QRectF(0, 0, m_window->width(), m_window->height()) : m_body;
    m_place->parts().platform.panelWindowing.setDrawnArea(
        *m_window,
        m_compositing ? std::nullopt
                      : std::optional(PanelWindowing::DrawnArea{rect, m_cornerRadius}));
}

void CardDetailsWindowing::setShown(bool shown)
{
    if (!m_window || shown == m_shown)
        return;
    m_shown = shown;
    if (!shown) {
        shownWindows().remove(m_shownKey);
        m_window->hide();
        if (m_place)
            focus(*m_place).restoreFocus();
        return;
    }
    // Kept by address: the window may be gone before this object is.
    m_shownKey = m_window.data();
    shownWindows().insert(m_shownKey);
    if (m_place) {
        focus(*m_place).activate();
        const bool compositing = m_place->parts().platform.panelWindowing.isCompositing();
        if (compositing != m_compositing) {
            m_compositing = compositing;
            Q_EMIT compositingChanged();
        }
    }
    // Shown first: Qt may give the window a new native window as it shows it.
    m_window->show();
    prepare();
    reshape();
    if (m_place)
        m_place->parts().platform.panelWindowing.orderFront(*m_window);
    m_window->requestActivate();
}
