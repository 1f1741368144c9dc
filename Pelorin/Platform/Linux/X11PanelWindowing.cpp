#include "Pelorin/Platform/Linux/X11PanelWindowing.h"

#include "Pelorin/Platform/Linux/RoundedRectShape.h"
#include "Pelorin/Platform/Linux/XcbReply.h"
#include "Pelorin/Platform/Log.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

PELORIN_LOGGING_CATEGORY(lcPanelWindowing, "PanelWindowing")

namespace {

constexpr uint32_t allDesktops = 0xFFFFFFFF;
// How long the window manager has to tell a window's frame before it counts as not telling.
constexpr int frameAnswerMSecs = 300;
// How long and how often to look whether the compositor has taken in a newly mapped panel.
constexpr int settleIntervalMSecs = 50;
constexpr int settleTries = 100;
// How far beyond a window a compositor's shadow may reach.
constexpr int shadowReach = 48;
constexpr uint32_t opaque = 0xFFFFFFFF;

xcb_rectangle_t xcbRectangle(const QRect& rect)
{
    return {int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height())};
}

// A rectangle in a window's logical pixels, in the device pixels X counts.
QRectF devicePixels(const QWindow& window, const QRectF& rect)
{
    const qreal ratio = window.devicePixelRatio();
    return {rect.topLeft() * ratio, rect.size() * ratio};
}

} // namespace

X11PanelWindowing::X11PanelWindowing(XConnection* x, QObject* parent)
    : PanelWindowing(parent), m_x(x), m_compositor(x)
{
    if (!m_x)
        return;
    const xcb_query_extension_reply_t* shape =
        xcb_get_extension_data(m_x->connection(), &xcb_shape_id);
    m_hasShape = shape && shape->present;
    if (!m_hasShape)
        qCInfo(lcPanelWindowing) << "No shape extension; panels take clicks over their whole window";
    m_compositor.onChange = [this] {
        for (const Panel& panel : std::as_const(m_panels))
            applyBoundingShape(panel);
        Q_EMIT compositingChanged();
    };
    m_rootWatch = m_x->watchProperties(m_x->root(), {m_x->ewmh()->_NET_CURRENT_DESKTOP},
                                       [this](const QSet<xcb_atom_t>&) { desktopChanged(); });
    m_currentDesktop = currentDesktop();
}

X11PanelWindowing::~X11PanelWindowing() = default;

void X11PanelWindowing::syncQt() const
{
    // Qt creates windows on its own connection: wait until the server has them before this
    // connection names them.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* qt = x11->connection();
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(qt, xcb_get_input_focus(qt), nullptr));
}

void X11PanelWindowing::reserveStrip(QWindow& window, std::optional<EdgeStrip> strip)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || found->id == XCB_WINDOW_NONE || !m_x || !m_x->isConnected())
        return;
    xcb_ewmh_connection_t* ewmh = m_x->ewmh();
    xcb_connection_t* connection = m_x->connection();
    if (!strip) {
        xcb_delete_property(connection, found->id, ewmh->_NET_WM_STRUT_PARTIAL);
        xcb_delete_property(connection, found->id, ewmh->_NET_WM_STRUT);
        xcb_flush(connection);
        return;
    }
    // The window manager counts from the edges of the root window, in device pixels.
    const qreal ratio = window.devicePixelRatio();
    const auto pixels = [ratio](double value) {
        return uint32_t(std::max(0.0, std::ceil(value * ratio)));
    };
    const uint32_t thickness = pixels(strip->thickness);
    const uint32_t start = pixels(strip->start);
    const uint32_t end = std::max(start, pixels(strip->end) - (strip->end > strip->start ? 1 : 0));
    xcb_ewmh_wm_strut_partial_t partial{};
    switch (strip->edge) {
    case EdgeStrip::Edge::bottom:
        partial.bottom = thickness;
        partial.bottom_start_x = start;
        partial.bottom_end_x = end;
        break;
    case EdgeStrip::Edge::left:
        partial.left = thickness;
        partial.left_start_y = start;
        partial.left_end_y = end;
        break;
    case EdgeStrip::Edge::right:
        partial.right = thickness;
        partial.right_start_y = start;
        partial.right_end_y = end;
        break;
    }
    xcb_ewmh_set_wm_strut_partial(ewmh, found->id, partial);
    // For window managers that know only the older, whole-edge form.
    xcb_ewmh_set_wm_strut(ewmh, found->id, partial.left, partial.right, partial.top,
                          partial.bottom);
    xcb_flush(connection);
}

void X11PanelWindowing::prepare(QWindow& window, int level, bool keyable, bool joinsAllSpaces)
{
    Q_UNUSED(keyable)
    Panel& panel = m_panels[&window];
    panel.window = &window;
    panel.level = level;
    panel.joinsAllSpaces = joinsAllSpaces;
    connect(&window, &QObject::destroyed, this, [this, key = &window] {
        if (const auto found = m_panels.find(key); found != m_panels.end())
            repaintAround(found->onRoot);
        m_panels.remove(key);
        m_mapWatches.erase(key);
        m_frameWatches.erase(key);
    });
    connect(&window, &QWindow::visibleChanged, this, [this, key = &window](bool visible) {
        if (visible || m_withholding)
            return;
        if (auto found = m_panels.find(key); found != m_panels.end())
            found->wanted = false;
    });

    if (!m_x || !m_x->isConnected())
        return;
    panel.id = xcb_window_t(window.winId());
    syncQt();
    xcb_ewmh_connection_t* ewmh = m_x->ewmh();
    // A dock lies above the ordinary windows; below them it is an ordinary window kept below
    // (window managers stack docks with the ordinary windows at best).
    const bool below = level < 0;
    xcb_atom_t type = below ? ewmh->_NET_WM_WINDOW_TYPE_NORMAL : ewmh->_NET_WM_WINDOW_TYPE_DOCK;
    if (level <= desktopLevel)
        type = ewmh->_NET_WM_WINDOW_TYPE_DESKTOP;
    xcb_ewmh_set_wm_window_type(ewmh, panel.id, 1, &type);
    QList<xcb_atom_t> states{below ? ewmh->_NET_WM_STATE_BELOW : ewmh->_NET_WM_STATE_ABOVE,
                             ewmh->_NET_WM_STATE_SKIP_TASKBAR, ewmh->_NET_WM_STATE_SKIP_PAGER};
    if (joinsAllSpaces)
        states.append(ewmh->_NET_WM_STATE_STICKY);
    xcb_ewmh_set_wm_state(ewmh, panel.id, uint32_t(states.size()), states.data());
    // Fully opaque: a panel's translucency is in its pixels. Compositors read this again
    // whenever it is written, which settleWithCompositor makes use of.
    xcb_change_property(m_x->connection(), XCB_PROP_MODE_REPLACE, panel.id,
                        m_x->atom(QByteArrayLiteral("_NET_WM_WINDOW_OPACITY")), XCB_ATOM_CARDINAL,
                        32, 1, &opaque);
    applyBoundingShape(panel);
    applyInputRegion(panel);
    m_mapWatches[&window] = m_x->watchEvents(
        panel.id, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
        [this, key = &window](const xcb_generic_event_t* event) {
            const auto found = m_panels.find(key);
            if (found == m_panels.end())
                return;
            switch (event->response_type & 0x7f) {
            case XCB_MAP_NOTIFY:
                applyBoundingShape(*found);
                applyInputRegion(*found);
                // Its frame may have been mapped before this heard of it.
                if (m_compositor.isActive())
                    settleWithCompositor(key, ++found->shown, settleTries);
                break;
            case XCB_REPARENT_NOTIFY: {
                const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                reparented(*found, reparent->parent, QPoint(reparent->x, reparent->y));
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* configure =
                    reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                configured(*found, QSize(configure->width, configure->height));
                break;
            }
            }
            if (found->frame == XCB_WINDOW_NONE)
                topLevelEvent(*found, found->id, event);
        });
    // A window shown before it was made a panel (a popup is shown first, as Qt may give it a
    // new native window then) was framed and mapped before this watched it: take its frame and
    // showing from where it stands now. The round trip also has the window typed before Qt maps
    // one not yet shown.
    catchUp(panel);
}

void X11PanelWindowing::catchUp(Panel& panel)
{
    xcb_connection_t* c = m_x->connection();
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, panel.id), nullptr));
    if (!tree || tree->parent == m_x->root() || tree->parent == XCB_WINDOW_NONE)
        return;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, panel.id), nullptr));
    reparented(panel, tree->parent, geometry ? QPoint(geometry->x, geometry->y) : QPoint());
    const XcbReply<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, tree->parent), nullptr));
    if (frame)
        panel.onRoot = QRect(frame->x, frame->y, frame->width, frame->height);
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, tree->parent), nullptr));
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && m_compositor.isActive())
        settleWithCompositor(panel.window, ++panel.shown, settleTries);
}

void X11PanelWindowing::reparented(Panel& panel, xcb_window_t parent, QPoint at)
{
    const bool framed = parent != m_x->root();
    panel.frame = framed ? parent : xcb_window_t(XCB_WINDOW_NONE);
    panel.inFrame = framed ? at : QPoint();
    // The old frame's watch stays until it is gone: the window manager may unmap it after
    // handing the panel back to the root.
    if (!framed || !panel.window)
        return;
    const QWindow* key = panel.window;
    m_frameWatches[key] =
        m_x->watchEvents(parent, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                         [this, key, frame = parent](const xcb_generic_event_t* event) {
                             if (const auto found = m_panels.find(key); found != m_panels.end())
                                 topLevelEvent(*found, frame, event);
                         });
}

void X11PanelWindowing::topLevelEvent(Panel& panel, xcb_window_t window,
                                      const xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
    case XCB_MAP_NOTIFY:
        if (window != panel.id
            && reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == window
            && m_compositor.isActive())
            settleWithCompositor(panel.window, ++panel.shown, settleTries);
        break;
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // A frame's position is on the root; an unframed panel's is too.
        if (configure->window == window)
            panel.onRoot = QRect(configure->x, configure->y, configure->width, configure->height);
        break;
    }
    case XCB_UNMAP_NOTIFY:
    case XCB_DESTROY_NOTIFY:
        // Compositors repaint only the window's own rectangle when it goes, and one that drew
        // a shadow beyond it would leave a strip of it on the screen.
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == window) {
            ++panel.shown;
            repaintAround(panel.onRoot);
        }
        break;
    }
}

void X11PanelWindowing::settleWithCompositor(const QWindow* key, quint64 shown, int triesLeft)
{
    // A compositor that draws shadows (xcompmgr -c) may decide on one for a frame before it
    // is mapped, when it cannot yet tell the frame's pixels have an alpha channel, and keep
    // it: the whole window rectangle then stays dark under the glass. It decides again when
    // the window's opacity is written, which it hears of only once it watches the mapped
    // window's properties. Wait for that, then write it and have the screen around repainted.
    const auto found = m_panels.find(key);
    if (found == m_panels.end() || found->shown != shown || !m_x || !m_x->isConnected())
        return;
    const xcb_window_t top = found->frame != XCB_WINDOW_NONE ? found->frame : found->id;
    xcb_connection_t* c = m_x->connection();
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr));
    if (!attributes)
        return;
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE
        || !(attributes->all_event_masks & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        if (triesLeft > 0) {
            QTimer::singleShot(settleIntervalMSecs, this, [this, key, shown, triesLeft] {
                settleWithCompositor(key, shown, triesLeft - 1);
            });
        }
        return;
    }
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
    if (geometry && top == found->frame)
        found->onRoot = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, top,
                        m_x->atom(QByteArrayLiteral("_NET_WM_WINDOW_OPACITY")), XCB_ATOM_CARDINAL,
                        32, 1, &opaque);
    repaintAround(found->onRoot);
}

void X11PanelWindowing::repaintAround(const QRect& rect)
{
    if (rect.isEmpty() || !m_x || !m_x->isConnected() || !m_compositor.isActive())
        return;
    // Exposing the root has the compositor paint that part of the screen again; the band
    // around the window only, as the server clears what it exposes first, and the compositor
    // repaints the window's own rectangle anyway.
    const QRect around = rect.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
    const QRect bands[] = {
        QRect(around.left(), around.top(), around.width(), rect.top() - around.top()),
        QRect(around.left(), rect.bottom() + 1, around.width(), around.bottom() - rect.bottom()),
        QRect(around.left(), rect.top(), rect.left() - around.left(), rect.height()),
        QRect(rect.right() + 1, rect.top(), around.right() - rect.right(), rect.height()),
    };
    for (const QRect& band : bands) {
        xcb_clear_area(m_x->connection(), 1, m_x->root(), int16_t(band.x()), int16_t(band.y()),
                       uint16_t(band.width()), uint16_t(band.height()));
    }
    m_x->flush();
}

std::optional<uint32_t> X11PanelWindowing::currentDesktop() const
{
    if (!m_x || !m_x->isConnected())
        return std::nullopt;
    const auto values = m_x->values32(m_x->root(), m_x->ewmh()->_NET_CURRENT_DESKTOP);
    if (!values || values->isEmpty())
        return std::nullopt;
    return values->first();
}

void X11PanelWindowing::orderFront(QWindow& window)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end()) {
        window.show();
        window.raise();
        return;
    }
    Panel& panel = *found;
    panel.wanted = true;
    if (!panel.desktop) {
        m_currentDesktop = currentDesktop();
        panel.desktop =
            panel.joinsAllSpaces ? std::optional<uint32_t>(allDesktops) : m_currentDesktop;
    }
    if (!isOnCurrentDesktop(window)) {
        panel.withheld = true;
        return;
    }
    map(panel);
    raiseAbove(panel);
}

void X11PanelWindowing::setLifted(QWindow& window, bool lifted)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || found->level >= 0 || found->level <= desktopLevel
        || found->lifted == lifted)
        return;
    found->lifted = lifted;
    if (!m_x || !m_x->isConnected() || found->id == XCB_WINDOW_NONE)
        return;
    xcb_ewmh_connection_t* ewmh = m_x->ewmh();
    // A mapped window's state changes through the window manager; one not yet mapped takes the
    // state it is mapped with.
    const xcb_atom_t on = lifted ? ewmh->_NET_WM_STATE_ABOVE : ewmh->_NET_WM_STATE_BELOW;
    const xcb_atom_t off = lifted ? ewmh->_NET_WM_STATE_BELOW : ewmh->_NET_WM_STATE_ABOVE;
    if (window.isVisible()) {
        xcb_ewmh_request_change_wm_state(ewmh, 0, found->id, XCB_EWMH_WM_STATE_REMOVE, off, 0,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_ewmh_request_change_wm_state(ewmh, 0, found->id, XCB_EWMH_WM_STATE_ADD, on, 0,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    } else {
        QList<xcb_atom_t> states{on, ewmh->_NET_WM_STATE_SKIP_TASKBAR,
                                 ewmh->_NET_WM_STATE_SKIP_PAGER};
        if (found->joinsAllSpaces)
            states.append(ewmh->_NET_WM_STATE_STICKY);
        xcb_ewmh_set_wm_state(ewmh, found->id, uint32_t(states.size()), states.data());
    }
    xcb_flush(m_x->connection());
    if (lifted)
        window.raise();
    else
        window.lower();
}

void X11PanelWindowing::map(Panel& panel)
{
    panel.withheld = false;
    if (!panel.window)
        return;
    if (!panel.window->isVisible() && m_x && m_x->isConnected() && panel.id != XCB_WINDOW_NONE
        && panel.desktop) {
        // The window manager drops the desktop of a window that was unmapped.
        xcb_ewmh_set_wm_desktop(m_x->ewmh(), panel.id, *panel.desktop);
        currentDesktop();
    }
    panel.window->show();
}

void X11PanelWindowing::raiseAbove(const Panel& panel)
{
    if (!panel.window)
        return;
    if (panel.level <= desktopLevel) {
        // The desktop's own pictures stay under everything.
        panel.window->lower();
        return;
    }
    panel.window->raise();
    QList<const Panel*> higher;
    for (const Panel& other : std::as_const(m_panels)) {
        if (other.level > panel.level && other.window && other.window->isVisible())
            higher.append(&other);
    }
    std::stable_sort(higher.begin(), higher.end(),
                     [](const Panel* a, const Panel* b) { return a->level < b->level; });
    for (const Panel* other : std::as_const(higher))
        other->window->raise();
}

void X11PanelWindowing::setInputRegion(QWindow& window, std::optional<QRectF> region)
{
    if (!region) {
        const auto found = m_panels.find(&window);
        if (found == m_panels.end() || !found->inputRegion)
            return;
        found->inputRegion.reset();
        applyInputRegion(*found);
        return;
    }
    setInputRegions(window, region->isEmpty() ? QList<QRectF>() : QList<QRectF>{*region});
}

void X11PanelWindowing::setInputRegions(QWindow& window, const QList<QRectF>& regions)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || found->inputRegion == regions)
        return;
    found->inputRegion = regions;
    applyInputRegion(*found);
}

bool X11PanelWindowing::canShape(const Panel& panel) const
{
    return m_hasShape && m_x && m_x->isConnected() && panel.id != XCB_WINDOW_NONE && panel.window;
}

void X11PanelWindowing::applyInputRegion(const Panel& panel)
{
    if (!canShape(panel) || panel.reframingTo)
        return;
    xcb_connection_t* c = m_x->connection();
    if (!panel.inputRegion) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, panel.id, 0, 0, XCB_PIXMAP_NONE);
    } else {
        QList<xcb_rectangle_t> rectangles;
        bool takesClicks = false;
        for (const QRectF& region : *panel.inputRegion) {
            const QRectF scaled = devicePixels(*panel.window, region);
            if (!scaled.isEmpty()) {
                rectangles.append(xcbRectangle(scaled.toAlignedRect()));
                takesClicks = true;
            }
        }
        // The side areas take clicks only beside a window that takes them somewhere.
        for (const DrawnArea& side : takesClicks ? panel.sideAreas : QList<DrawnArea>()) {
            const QRect rect = devicePixels(*panel.window, side.rect).toAlignedRect();
            if (!rect.isEmpty())
                rectangles.append(xcbRectangle(rect));
        }
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             panel.id, 0, 0, uint32_t(rectangles.size()), rectangles.data());
    }
    m_x->flush();
}

void X11PanelWindowing::setDrawnArea(QWindow& window, std::optional<DrawnArea> area)
{
    if (!area) {
        const auto found = m_panels.find(&window);
        if (found == m_panels.end() || !found->drawnArea)
            return;
        found->drawnArea.reset();
        applyBoundingShape(*found);
        return;
    }
    setDrawnAreas(window, QList<DrawnArea>{*area});
}

void X11PanelWindowing::setDrawnAreas(QWindow& window, const QList<DrawnArea>& areas)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || found->drawnArea == areas)
        return;
    found->drawnArea = areas;
    applyBoundingShape(*found);
}

void X11PanelWindowing::setSideAreas(QWindow& window, const QList<DrawnArea>& areas)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || found->sideAreas == areas)
        return;
    found->sideAreas = areas;
    applyInputRegion(*found);
    applyBoundingShape(*found);
}

void X11PanelWindowing::applyBoundingShape(const Panel& panel)
{
    if (!canShape(panel) || panel.reframingTo)
        return;
    const bool drawsNothing =
        (panel.drawnArea
         && std::all_of(panel.drawnArea->cbegin(), panel.drawnArea->cend(),
                        [](const DrawnArea& area) { return area.rect.isEmpty(); }))
        || panel.resizingTo || panel.framesToWait > 0;
    std::optional<QList<xcb_rectangle_t>> rectangles;
    if (drawsNothing) {
        rectangles.emplace();
    } else if (panel.drawnArea && !m_compositor.isActive()) {
        const qreal ratio = panel.window->devicePixelRatio();
        rectangles.emplace();
        QList<DrawnArea> areas = *panel.drawnArea;
        areas += panel.sideAreas;
        for (const DrawnArea& area : areas) {
            if (area.rect.isEmpty())
                continue;
            for (const QRect& rect : RoundedRectShape::rectangles(
                     devicePixels(*panel.window, area.rect), area.cornerRadius * ratio))
                rectangles->append(xcbRectangle(rect));
        }
    }
    // The window manager copies the panel's shape to its frame only once it hears of it, and
    // the frame paints black wherever its shape runs ahead of the panel's: shape it first.
    if (panel.frame != XCB_WINDOW_NONE)
        shapeBounding(panel.frame, panel.inFrame, rectangles);
    shapeBounding(panel.id, QPoint(), rectangles);
    m_x->flush();
}

void X11PanelWindowing::shapeBounding(xcb_window_t window, QPoint offset,
                                      const std::optional<QList<xcb_rectangle_t>>& rectangles)
{
    xcb_connection_t* c = m_x->connection();
    if (!rectangles) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
        return;
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         window, int16_t(offset.x()), int16_t(offset.y()),
                         uint32_t(rectangles->size()), rectangles->data());
}

void X11PanelWindowing::willResize(QWindow& window, QSize size)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || size == window.size() || !window.isVisible())
        return;
    Panel& panel = *found;
    panel.reframingTo.reset();
    panel.resizingTo = size * window.devicePixelRatio();
    panel.framesToWait = 0;
    const quint64 resize = ++panel.resize;
    applyBoundingShape(panel);
    // Shown again anyway should the server not report that size (a window manager may keep it
    // from it) or no frame come.
    QTimer::singleShot(500, this, [this, key = &window, resize] {
        const auto found = m_panels.find(key);
        if (found == m_panels.end() || found->resize != resize)
            return;
        found->resizingTo.reset();
        repainted(*found);
    });
}

void X11PanelWindowing::willReframe(QWindow& window, QSize size)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || size == window.size() || !window.isVisible())
        return;
    Panel& panel = *found;
    // A resize under way already shows nothing until its frame: this one joins it.
    if (panel.resizingTo || panel.framesToWait > 0 || !canShape(panel)) {
        willResize(window, size);
        return;
    }
    xcb_connection_t* c = m_x->connection();
    if (!panel.keepsCentre) {
        const uint32_t gravity = XCB_GRAVITY_CENTER;
        xcb_change_window_attributes(c, panel.id, XCB_CW_BIT_GRAVITY, &gravity);
        panel.keepsCentre = true;
    }
    panel.reframingTo = size * window.devicePixelRatio();
    const quint64 resize = ++panel.resize;
    // Shapes as they are should the server not report that size (a window manager may keep it
    // from it).
    QTimer::singleShot(500, this, [this, key = &window, resize] {
        const auto found = m_panels.find(key);
        if (found == m_panels.end() || found->resize != resize || !found->reframingTo)
            return;
        found->reframingTo.reset();
        applyBoundingShape(*found);
        applyInputRegion(*found);
    });
}

void X11PanelWindowing::configured(Panel& panel, QSize size)
{
    if (panel.reframingTo && *panel.reframingTo == size && panel.window) {
        // Its pixels are where they were on the screen; the shapes now fit its new size.
        panel.reframingTo.reset();
        applyBoundingShape(panel);
        applyInputRegion(panel);
        return;
    }
    if (!panel.resizingTo || *panel.resizingTo != size || !panel.window)
        return;
    panel.resizingTo.reset();
    // The first frame to come may have been drawn before Qt heard of the new size.
    panel.framesToWait = 2;
    panel.window->requestUpdate();
}

void X11PanelWindowing::framePresented(QWindow& window)
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || found->resizingTo || found->framesToWait == 0)
        return;
    if (--found->framesToWait > 0) {
        window.requestUpdate();
        return;
    }
    // The frame went out on Qt's connection and the shape goes on this one: the server takes
    // the two in no set order, and a shape lifted before the frame's pixels land shows the
    // window's undrawn pixels for a moment.
    syncQt();
    repainted(*found);
}

void X11PanelWindowing::repainted(Panel& panel)
{
    panel.framesToWait = 0;
    applyBoundingShape(panel);
}

bool X11PanelWindowing::isOnCurrentDesktop(const QWindow& window) const
{
    const auto found = m_panels.find(&window);
    if (found == m_panels.end() || found->joinsAllSpaces || !found->desktop)
        return true;
    // Asked by the dock's heartbeat: the desktop as last read, no round trip.
    const std::optional<uint32_t>& current = m_currentDesktop;
    return !current || *found->desktop == allDesktops || *found->desktop == *current;
}

void X11PanelWindowing::frameMargins(QWindow& window,
                                     std::function<void(std::optional<QMargins>)> done)
{
    if (!m_x || !m_x->isConnected()) {
        done(std::nullopt);
        return;
    }
    window.create();
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t extents = m_x->atom("_NET_FRAME_EXTENTS");
    const qreal ratio = window.devicePixelRatio();
    const auto read = [x = QPointer<XConnection>(m_x), id, extents,
                       ratio]() -> std::optional<QMargins> {
        const std::optional<QList<uint32_t>> values = x ? x->values32(id, extents) : std::nullopt;
        if (!values || values->size() != 4)
            return std::nullopt;
        // Left, right, top, bottom, in device pixels.
        const auto logical = [ratio](uint32_t value) { return int(std::lround(value / ratio)); };
        return QMargins(logical(values->at(0)), logical(values->at(2)), logical(values->at(1)),
                        logical(values->at(3)));
    };
    // One answer, whichever comes first: the property, or the time running out.
    struct Ask {
        XConnection::Handle watch;
        std::function<void(std::optional<QMargins>)> done;
    };
    const auto answer = [](const std::shared_ptr<Ask>& ask, std::optional<QMargins> margins) {
        if (!ask->done)
            return;
        const auto told = std::exchange(ask->done, nullptr);
        ask->watch.reset();
        told(margins);
    };
    auto ask = std::make_shared<Ask>();
    ask->done = std::move(done);
    ask->watch = m_x->watchProperties(
        id, {extents}, [read, answer, weak = std::weak_ptr<Ask>(ask)](const QSet<xcb_atom_t>&) {
            const std::shared_ptr<Ask> asked = weak.lock();
            if (!asked)
                return;
            if (const std::optional<QMargins> margins = read())
                answer(asked, margins);
        });
    m_x->sendRootMessage(id, m_x->atom("_NET_REQUEST_FRAME_EXTENTS"), {0, 0, 0, 0, 0});
    m_x->flush();
    if (const std::optional<QMargins> margins = read()) {
        answer(ask, margins);
        return;
    }
    QTimer::singleShot(frameAnswerMSecs, this, [ask, answer] { answer(ask, std::nullopt); });
}

void X11PanelWindowing::desktopChanged()
{
    const std::optional<uint32_t> current = currentDesktop();
    m_currentDesktop = current;
    if (!current)
        return;
    for (Panel& panel : m_panels) {
        if (panel.joinsAllSpaces || !panel.desktop || !panel.wanted || !panel.window)
            continue;
        const bool here = *panel.desktop == *current;
        if (here && panel.withheld) {
            map(panel);
            raiseAbove(panel);
        } else if (!here && !panel.withheld) {
            panel.withheld = true;
            m_withholding = true;
            panel.window->hide();
            m_withholding = false;
        }
    }
}
