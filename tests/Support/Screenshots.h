#pragma once

#include "SessionWindows.h"

#include <QImage>
#include <QRect>
#include <QString>

// Pictures of the headless session's screen, for tests that look at pixels and for people who
// look at views by eye: set PELORIN_SCREENSHOT_DIR to a folder and `save` writes PNGs there (off
// when it is unset).
class Screenshots {
public:
    // The screen's pixels in `area` (screen coordinates), as RGB32.
    static QImage grab(const QRect& area);
    // Where a window's content is on the screen, its frame left out.
    static QRect contentArea(const SessionWindows::Window& window);
    // With PELORIN_SCREENSHOT_DIR set, saves `area` of the screen there as `name`.png; gives the
    // file's path, or nothing when off or when it could not be written.
    static QString save(const QString& name, const QRect& area);
};
