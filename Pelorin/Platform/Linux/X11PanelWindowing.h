#pragma once

#include "Pelorin/Platform/Linux/XCompositorWatch.h"
#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/PanelWindowing.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <map>

// Panels on an EWMH window manager: typed _NET_WM_WINDOW_TYPE_DOCK, kept above and off the task
// bar and pager (or, below level zero, ordinary windows kept below the others and on every
// desktop; at the desktop level, windows of the desktop's own type under everything), on the
// desktop that was current when first shown (or on all desktops), taking
// clicks only in their input region (XShape input shape).
//
// Panels are windows with an alpha channel. While no compositor runs, the server paints their
// transparent pixels black over whatever lies below, so each panel's bounding shape is then what
// it draws; when a compositor starts, the shapes are lifted and it blends the panels (soft edges
// and all), and when it stops they come back. A panel that draws nothing is shaped to nothing
// either way.
//
// A panel that belongs to one desktop is also kept mapped only while that desktop is current:
// some window managers put every dock window on all desktops, and the panel would otherwise show
// everywhere. Higher levels are kept above lower ones by raising them again after a lower one.
class X11PanelWindowing final : public PanelWindowing {
    Q_OBJECT
public:
    // Works on `x` (null: Qt's plain windows only, all on the current desktop).
    explicit X11PanelWindowing(XConnection* x = XConnection::shared(), QObject* parent = nullptr);
    ~X11PanelWindowing() override;

    void prepare(QWindow& window, int level, bool keyable, bool joinsAllSpaces) override;
    void orderFront(QWindow& window) override;
    void setLifted(QWindow& window, bool lifted) override;
    void setInputRegion(QWindow& window, std::optional<QRectF> region) override;
    void setDrawnArea(QWindow& window, std::optional<DrawnArea> area) override;
    void setInputRegions(QWindow& window, const QList<QRectF>& regions) override;
    void setDrawnAreas(QWindow& window, const QList<DrawnArea>& areas) override;
    void setSideAreas(QWindow& window, const QList<DrawnArea>& areas) override;
    void reserveStrip(QWindow& window, std::optional<EdgeStrip> strip) override;
    bool isCompositing() const override { return m_compositor.isActive(); }
    void willResize(QWindow& window, QSize size) override;
    void willReframe(QWindow& window, QSize size) override;
    void framePresented(QWindow& window) override;
    bool isOnCurrentDesktop(const QWindow& window) const override;
    // Asks with _NET_REQUEST_FRAME_EXTENTS and reads _NET_FRAME_EXTENTS once it is set.
    void frameMargins(QWindow& window, std::function<void(std::optional<QMargins>)> done) override;

private:
    struct Panel {
        QPointer<QWindow> window;
        xcb_window_t id = XCB_WINDOW_NONE;
        int level = 0;
        bool joinsAllSpaces = false;
        // Its desktop, once first shown.
        std::optional<uint32_t> desktop;
        // Brought front and not hidden since.
        bool wanted = false;
        // Unmapped here because its desktop is not the current one.
        bool withheld = false;
        // A panel below the windows that stands above them for now.
        bool lifted = false;
        // None: all of the window.
        std::optional<QList<QRectF>> inputRegion;
        std::optional<QList<DrawnArea>> drawnArea;
        QList<DrawnArea> sideAreas;
        // While it changes size: the size the server is to report (device pixels), then how
        // many frames to wait for. It shows nothing meanwhile: the server drops a window's
        // pixels when it resizes it, and a frame already under way was drawn at the old size.
        std::optional<QSize> resizingTo;
        // The window manager's frame around it, and where the panel lies in it.
        xcb_window_t frame = XCB_WINDOW_NONE;
        QPoint inFrame;
        int framesToWait = 0;
        quint64 resize = 0;
        // While it grows or shrinks evenly about what it shows: the size the server is to report
        // (device pixels). The server keeps its pixels centred meanwhile, and its shapes stay as
        // they are until then, since the new ones are for the new size.
        std::optional<QSize> reframingTo;
        // Its pixels are kept centred when the server resizes it.
        bool keepsCentre = false;
        // Where its top-level window (the frame, or the panel itself) last stood on the root.
        QRect onRoot;
        // Counts the times it came on the screen, so that a late look at an earlier showing
        // does nothing.
        quint64 shown = 0;
    };

    std::optional<uint32_t> currentDesktop() const;
    void map(Panel& panel);
    void raiseAbove(const Panel& panel);
    void applyInputRegion(const Panel& panel);
    void applyBoundingShape(const Panel& panel);
    void shapeBounding(xcb_window_t window, QPoint offset,
                       const std::optional<QList<xcb_rectangle_t>>& rectangles);
    void configured(Panel& panel, QSize size);
    void repainted(Panel& panel);
    bool canShape(const Panel& panel) const;
    void desktopChanged();
    void syncQt() const;
    // Map, unmap and configure events of the window the compositor draws for a panel.
    void topLevelEvent(Panel& panel, xcb_window_t window, const xcb_generic_event_t* event);
    // The window manager framed the panel in `parent` (the root: unframed it), `at` in it.
    void reparented(Panel& panel, xcb_window_t parent, QPoint at);
    // Takes the frame and showing of a panel that was shown before it was prepared.
    void catchUp(Panel& panel);
    void settleWithCompositor(const QWindow* key, quint64 shown, int triesLeft);
    void repaintAround(const QRect& rect);

    QPointer<XConnection> m_x;
    bool m_hasShape = false;
    XCompositorWatch m_compositor;
    QHash<const QWindow*, Panel> m_panels;
    // Each panel's map events: the window manager frames a window when it maps it, and takes the
    // input shape over to the frame only from a shape change it hears of after that.
    std::map<const QWindow*, XConnection::Handle> m_mapWatches;
    // The events of each panel's frame: the compositor draws the frame, not the panel in it.
    std::map<const QWindow*, XConnection::Handle> m_frameWatches;
    XConnection::Handle m_rootWatch;
    // The current desktop as last read, so that asking where a panel is costs no round trip.
    std::optional<uint32_t> m_currentDesktop;
    // Set while this object hides a window, so that hide is not taken as the owner's.
    bool m_withholding = false;
};
