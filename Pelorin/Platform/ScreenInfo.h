#pragma once

#include <QRectF>

#include <optional>

// One display as the panels see it: its id (none when the display cannot be named), its whole
// frame and the part of it that windows may use. Qt's top-left, logical coordinates.
struct ScreenInfo {
    std::optional<quint32> displayID;
    QRectF frame;
    QRectF visibleFrame;

    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};
