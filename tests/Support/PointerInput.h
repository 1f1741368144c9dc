#pragma once

#include <QPoint>

// The pointer of the headless session, moved and pressed through the XTest extension (xdotool),
// as a user's mouse would: the X server routes every event, grabs and drags included.
class PointerInput {
public:
    // Moves the pointer to `point` on the screen.
    static void moveTo(QPoint point);
    // Clicks `button` (1 left, 3 right) at `point` on the screen.
    static void click(QPoint point, int button = 1);
    // Presses the first button at `from`, moves to `to` in small steps with a pause after each,
    // so that a drag starts and crosses whatever lies between, and releases it there.
    static void drag(QPoint from, QPoint to);
};
