#pragma once

#include "Pelorin/Platform/ScreenInfo.h"

#include <QList>
#include <QObject>
#include <QPointF>

// The displays as the panels see them, and the pointer. Main thread only.
class ScreenSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // In the system's order; the first is the primary display.
    virtual QList<ScreenInfo> screens() const = 0;
    // Where the pointer is, in the screens' coordinates.
    virtual QPointF pointer() const = 0;
    // Whether the user asked the desktop for less motion.
    virtual bool reduceMotion() const = 0;
    // Asks to be told once, through `pointerActed`, of the pointer's next move, press or scroll,
    // so that a caller waiting for the pointer need not ask where it is while it rests. False
    // where the system can't tell: the caller then keeps asking at its own pace.
    virtual bool awaitPointerActivity() { return false; }

Q_SIGNALS:
    // A display was added or removed, or one changed its geometry or usable area.
    void screensChanged();
    // The desktop's wish for less motion changed.
    void reduceMotionChanged();
    // The pointer moved, pressed or scrolled after `awaitPointerActivity`; told once per call.
    void pointerActed();
};
