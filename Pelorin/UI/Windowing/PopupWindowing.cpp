/*
 * Shows and hides a popup window, gives it its drawn area and input region, and reports when one
 * that takes the focus loses it. setShown drives the rest: it enters a focus-taking window in a
 * set shared by all instances, shows it, then prepares and shapes it, which needs both a window
 * and a place. Hiding or destroying takes the window out of the set and has PopoverFocus hand the
 * focus back once that set is empty. A lost focus is only signalled through focusLost; the window
 * is not hidden here.
 */
#include "Pelorin/UI/Windowing/PopupWindowing.h"

#include "Pelorin/Platform/PanelWindowing.h"
#include "Pelorin/Platform/PlatformServices.h"
#include "Pelorin/UI/Windowing/PopoverFocus.h"

#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

// The addresses serve only as keys and are not followed, so an entry can still be removed after
// its window is gone.
QSet<const QWindow*>& focusTakersShown()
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
    // Set once for each shared instance. Both are plain functions tied to no popup, so they stay
    // valid when the popup that set them goes.
    if (!shared.popoverOpen) {
        shared.popoverOpen = &PopupWindowing::anyFocusTakerShown;
        shared.titledWindowOpen = &titledWindowOpen;
    }
    return shared;
}

} // namespace

PopupWindowing::~PopupWindowing()
{
    // Comes before the early return so that a shown window that takes clicks but not the focus is
    // counted out of its place too.
    count(false);
    if (!m_shown || !m_shownKey)
        return;
    // The window's owner went (a card's widget was removed, the mode changed) while it was
    // open: the focus goes back as after any other popover.
    focusTakersShown().remove(m_shownKey);
    if (m_place)
        focus(*m_place).restoreFocus();
}

bool PopupWindowing::anyFocusTakerShown()
{
    return !focusTakersShown().isEmpty();
}

void PopupWindowing::setPlace(CardPlace* place)
{
    if (place == m_place)
        return;
    m_place = place;
    // Makes prepare run again with the new place's windowing; until then reshape does nothing.
    m_preparedID = 0;
    readCompositing();
    Q_EMIT changed();
}

void PopupWindowing::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    m_window = window;
    m_preparedID = 0;
    if (window) {
        connect(window, &QWindow::widthChanged, this, &PopupWindowing::reshape);
        connect(window, &QWindow::heightChanged, this, &PopupWindowing::reshape);
        connect(window, &QWindow::activeChanged, this, &PopupWindowing::activeChanged);
        // Catches a window hidden by other means than setShown; counting out twice does no harm.
        connect(window, &QWindow::visibleChanged, this, [this] {
            if (m_window && !m_window->isVisible())
                count(false);
        });
    }
    Q_EMIT changed();
}

void PopupWindowing::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    reshape();
    Q_EMIT changed();
}

void PopupWindowing::setTakesClicks(bool takes)
{
    if (takes == m_takesClicks)
        return;
    m_takesClicks = takes;
    reshape();
    Q_EMIT changed();
}

void PopupWindowing::setKeyable(bool keyable)
{
    if (keyable == m_keyable)
        return;
    m_keyable = keyable;
    Q_EMIT changed();
}

void PopupWindowing::setTakesFocus(bool takes)
{
    if (takes == m_takesFocus)
        return;
    m_takesFocus = takes;
    Q_EMIT changed();
}

void PopupWindowing::setShape(const QRectF& shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    reshape();
    Q_EMIT changed();
}

void PopupWindowing::setShapeOnlyWithoutCompositor(bool only)
{
    if (only == m_shapeOnlyWithoutCompositor)
        return;
    m_shapeOnlyWithoutCompositor = only;
    reshape();
    Q_EMIT changed();
}

void PopupWindowing::readCompositing()
{
    if (!m_place)
        return;
    const bool compositing = m_place->parts().platform.panelWindowing.isCompositing();
    if (compositing != m_compositing) {
        m_compositing = compositing;
        Q_EMIT compositingChanged();
    }
}

void PopupWindowing::prepare()
{
    // Qt can replace the native window, which changes its id, so a matching id means this very
    // window is already prepared. Asking for winId creates the native window if there is none.
    if (!m_window || !m_place || m_window->winId() == m_preparedID)
        return;
    m_place->parts().platform.panelWindowing.prepare(*m_window, level, m_keyable, true);
    m_preparedID = m_window->winId();
}

void PopupWindowing::reshape()
{
    // The setters may run before the window was ever prepared; their values are kept and applied
    // when setShown calls this after prepare.
    if (m_preparedID == 0 || !m_window || !m_place)
        return;
    PanelWindowing& windowing = m_place->parts().platform.panelWindowing;
    const QRectF rect =
        m_shape.isEmpty() ? QRectF(0, 0, m_window->width(), m_window->height()) : m_shape;
    windowing.setDrawnArea(*m_window,
                           m_compositing && m_shapeOnlyWithoutCompositor
                               ? std::nullopt
                               : std::optional(PanelWindowing::DrawnArea{rect, m_cornerRadius}));
    windowing.setInputRegion(*m_window,
                             m_takesClicks ? std::nullopt : std::optional<QRectF>(QRectF()));
}

void PopupWindowing::setShown(bool shown)
{
    // Repeated calls are dropped only for a window that takes the focus. Showing another one again
    // reads the compositing anew, reshapes it and orders it to the front.
    if (!m_window || (m_takesFocus && shown == m_shown))
        return;
    // Set before hide() so that activeChanged, if hiding triggers it, returns early and reports no
    // lost focus.
    m_shown = shown;
    m_hadFocus = false;
    m_grace.reset();
    count(shown);
    if (!shown) {
        const QWindow* key = std::exchange(m_shownKey, nullptr);
        // The entry goes before restoreFocus, whose delayed check hands nothing back while the set
        // holds a window.
        if (key)
            focusTakersShown().remove(key);
        m_window->hide();
        if (key && m_place)
            focus(*m_place).restoreFocus();
        return;
    }
    if (m_takesFocus) {
        if (m_place)
            m_shownAt = m_place->parts().platform.clock.uptime();
        m_shownKey = m_window.data();
        focusTakersShown().insert(m_shownKey);
        // Must come before the window is shown and activated, while the app to remember is still
        // in front.
        if (m_place)
            focus(*m_place).activate();
    }
    readCompositing();
    // Shown first: Qt may give the window a new native window as it shows it, and that one is
    // the one to shape.
    m_window->show();
    prepare();
    reshape();
    if (m_place)
        m_place->parts().platform.panelWindowing.orderFront(*m_window);
    if (m_takesFocus)
        m_window->requestActivate();
}

// Remembers the place it counted in, so the matching count out reaches that same place even if
// setPlace has changed it since. Windows that let clicks through are not counted.
void PopupWindowing::count(bool shown)
{
    if (shown && m_takesClicks && m_place && !m_countedIn) {
        m_countedIn = m_place;
        m_countedIn->popoverShown(true);
    } else if (!shown && m_countedIn) {
        std::exchange(m_countedIn, nullptr)->popoverShown(false);
    }
}

void PopupWindowing::activeChanged()
{
    if (!m_window || !m_shown || !m_takesFocus)
        return;
    if (m_window->isActive()) {
        m_hadFocus = true;
        m_grace.reset();
        return;
    }
    // Being inactive before the first activation is no loss, and a check already under way will
    // decide by itself.
    if (!m_hadFocus || m_grace)
        return;
    Clock* clock = m_place ? &m_place->parts().platform.clock : nullptr;
    // Soon after showing, a focus that is on no window of this program may still come back, so the
    // loss is checked again later. If another of its windows has the focus, the loss is reported
    // at once.
    const bool settling = clock && QGuiApplication::focusWindow() == nullptr
        && clock->uptime() - m_shownAt < settlingSeconds;
    if (!settling) {
        Q_EMIT focusLost();
        return;
    }
    m_grace = clock->after(graceSeconds, [this] {
        // Moved out so that a listener that calls setShown from focusLost cannot destroy the
        // handle of the action still running.
        const Clock::Handle done = std::move(m_grace);
        if (m_window && m_shown && !m_window->isActive())
            Q_EMIT focusLost();
    });
}
