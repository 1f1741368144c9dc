/*
 * Picks an app's front window in one pass that stops at the first entry to pass the tests, so the
 * list's order decides.
 */
#include "Pelorin/WindowCheck.h"

std::optional<QRectF> WindowCheck::frontWindow(qint32 pid, const QList<Window>& windows)
{
    for (const Window& window : windows) {
        if (!window.pid || *window.pid != pid)
            continue;
        if (!window.layer || *window.layer != 0)
            continue;
        if (!window.bounds)
            continue;
        const QRectF bounds = *window.bounds;
        if (bounds.width() > minimumSide && bounds.height() > minimumSide)
            return bounds;
    }
    return std::nullopt;
}
