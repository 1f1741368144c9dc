#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class PanelWindowing;
class QWindow;

// Where an ordinary titled window (the settings, the welcome window, the mode editor) first
// shows: in the middle of its screen's free area with its frame, the title bar included, inside
// that area, and no larger than the area lets it be.
class WindowPlacement final {
public:
    struct Placed {
        QPoint position; // of the window's inside, below its title bar
        QSize size;
        bool operator==(const Placed&) const = default;
    };

    // Where a window of `size`, no smaller than `minimum`, with `frame` around it, goes in `area`.
    static Placed place(QSize size, QSize minimum, QMargins frame, QRect area);
    // Shows the window in front. The first time, it is placed as above once the window manager
    // has told how large its frame will be.
    static void bringForward(QWindow& window, PanelWindowing& windowing);
};
