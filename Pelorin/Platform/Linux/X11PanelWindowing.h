#pragma once

#include "Pelorin/Platform/Linux/XConnection.h"
#include "Pelorin/Platform/PanelWindowing.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <map>

// Panels on an EWMH window manager: typed _NET_WM_WINDOW_TYPE_DOCK, kept above and off the task
// bar and pager, on the desktop that was current when first shown (or on all desktops), taking
// clicks only in their input region (XShape input shape).
//
// A panel that belongs to one desktop is also kept mapped only while that desktop is current:
// some window managers put every dock window on all desktops, and the panel would otherwise show
// everywhere. Higher levels are kept above lower ones by raising them again after a lower one.
class X11PanelWindowing final : public QObject, public PanelWindowing {
    Q_OBJECT
public:
    // Works on `x` (null: Qt's plain windows only, all on the current desktop).
    explicit X11PanelWindowing(XConnection* x = XConnection::shared(), QObject* parent = nullptr);
    ~X11PanelWindowing() override;

    void prepare(QWindow& window, int level, bool keyable, bool joinsAllSpaces) override;
    void orderFront(QWindow& window) override;
    void setInputRegion(QWindow& window, std::optional<QRectF> region) override;
    bool isOnCurrentDesktop(const QWindow& window) const override;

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
        std::optional<QRectF> inputRegion;
    };

    std::optional<uint32_t> currentDesktop() const;
    void map(Panel& panel);
    void raiseAbove(const Panel& panel);
    void applyInputRegion(const Panel& panel);
    void desktopChanged();
    void syncQt() const;

    QPointer<XConnection> m_x;
    bool m_hasShape = false;
    QHash<const QWindow*, Panel> m_panels;
    // Each panel's map events: the window manager frames a window when it maps it, and takes the
    // input shape over to the frame only from a shape change it hears of after that.
    std::map<const QWindow*, XConnection::Handle> m_mapWatches;
    XConnection::Handle m_rootWatch;
    // The current desktop as last read, so that asking where a panel is costs no round trip.
    std::optional<uint32_t> m_currentDesktop;
    // Set while this object hides a window, so that hide is not taken as the owner's.
    bool m_withholding = false;
};
