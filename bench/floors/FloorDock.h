// What the two floor docks share: the picture's measures, the magnification under the pointer and
// making a window a bottom-centred dock panel. A floor dock is the least a toolkit lets an
// 8-icon magnifying dock cost; the dock benchmarks run them beside Pelorin and Plank.
#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QRectF>
#include <QScreen>
#include <QStringList>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace floordock {

// Pelorin's medium icon size and largest magnification.
constexpr int iconCount = 8;
constexpr double iconSize = 44;
constexpr double spacing = 8;
constexpr double padding = 12;
constexpr double zoom = 0.3;
constexpr double reach = 3; // icons from the pointer that still grow
constexpr double slot = iconSize + spacing;
constexpr double barHeight = iconSize + 2 * 8;
constexpr int windowWidth = int(iconCount * slot + 2 * padding);
constexpr int windowHeight = int(iconSize * (1 + zoom) + 2 * 8 + 4);

inline const QStringList& labels()
{
    static const QStringList names{"Edit", "Term", "Files", "Docs",
                                   "Web",  "Calc", "Play",  "Draw"};
    return names;
}

inline const std::array<QColor, iconCount>& colours()
{
    static const std::array<QColor, iconCount> all{
        QColor(0xe5, 0x3e, 0x3e), QColor(0xdd, 0x6b, 0x20), QColor(0xd6, 0x9e, 0x2e),
        QColor(0x38, 0xa1, 0x69), QColor(0x31, 0x97, 0x95), QColor(0x31, 0x82, 0xce),
        QColor(0x5a, 0x67, 0xd8), QColor(0x80, 0x5a, 0xd5)};
    return all;
}

// The scale of icon `index` with the pointer at `pointerX` along the window (negative: away).
// Grows smoothly with the pointer, on the curve Pelorin's bar steps along.
inline double scaleAt(int index, double pointerX)
{
    if (pointerX < 0)
        return 1;
    const double position = (pointerX - padding) / slot - 0.5;
    const double distance = std::abs(position - index);
    if (distance >= reach)
        return 1;
    const double c = std::cos(distance / reach * std::numbers::pi / 2);
    return 1 + zoom * c * c;
}

// Where icon `index` is drawn at `scale`: grown from the middle of its slot's bottom.
inline QRectF iconRect(int index, double scale)
{
    const double size = iconSize * scale;
    const double centre = padding + (index + 0.5) * slot;
    const double bottom = windowHeight - 8;
    return {centre - size / 2, bottom - size, size, size};
}

// Types the window as a dock above the others on every desktop, makes it `width` by `height` and
// puts it at the bottom middle of its screen. Call before show().
inline void makeDockPanel(QWindow& window, int width = windowWidth, int height = windowHeight)
{
    window.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window.resize(width, height);
    if (const QScreen* screen = window.screen()) {
        const QRect area = screen->geometry();
        window.setPosition(area.x() + (area.width() - width) / 2,
                           area.y() + area.height() - height);
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    const auto id = xcb_window_t(window.winId());
    const xcb_atom_t type = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);
    const xcb_atom_t states[] = {atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_STICKY"),
                                 atom("_NET_WM_STATE_SKIP_TASKBAR")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 3, states);
    xcb_flush(connection);
}

} // namespace floordock
