#pragma once

#include "Pelorin/Platform/OnScreenWindows.h"

#include <QList>
#include <QRectF>

#include <optional>

// Finds an app's frontmost normal window in a list of on-screen windows. Reads only its
// arguments, so it may run on any thread.
class WindowCheck {
public:
    using Window = OnScreenWindows::Window;

    // The bounds of the first window of `pid` at layer 0 that is wider and taller than 80 points;
    // entries missing a value are passed over. Nothing when none qualifies.
    static std::optional<QRectF> frontWindow(qint32 pid, const QList<Window>& windows);

    // A window must be larger than this in both directions to count.
    static constexpr double minimumSide = 80;
};
