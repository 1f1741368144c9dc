#pragma once

#include <QList>
#include <QRectF>

#include <functional>
#include <optional>

// The windows on screen now, front to back, without the desktop's own. Main thread only.
class OnScreenWindows {
public:
    // One window as the list describes it; a value the list couldn't give is nothing.
    struct Window {
        std::optional<qint64> pid;
        // 0 for ordinary windows; panels, docks and windows kept above are higher.
        std::optional<qint64> layer;
        // In the screens' coordinates.
        std::optional<QRectF> bounds;
        bool operator==(const Window&) const = default;
    };

    virtual ~OnScreenWindows() = default;

    // Reads the list away from the main thread and hands it to `done` on the main thread; nothing
    // when it can't be read. `done` is never called once this object is gone.
    virtual void read(std::function<void(std::optional<QList<Window>>)> done) = 0;

    // While `changed` is set, it is called on the main thread soon after the list may have
    // changed: a window came or went, moved, changed its size, was minimized or restored, went
    // to another desktop, another window became active or another desktop is shown. Changes
    // that come together give one call. An empty function stops following, and nothing is
    // watched then.
    virtual void follow(std::function<void()> changed) = 0;
};
