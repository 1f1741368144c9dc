#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// Pictures of other apps' windows, and bringing one of them to the front. Taking pictures may
// need the user's permission. Completions are called on the main thread, possibly before the
// request returns; never after the object is gone. Main thread only.
class WindowCapture {
public:
    struct Window {
        quint32 id = 0;
        // The owning process; 0 when it has none.
        qint32 pid = 0;
        // The owning app's id; empty when the window belongs to no app.
        QString bundleID;
        // Empty when it has none.
        QString title;
        // In global display coordinates (origin at the top-left of the primary display).
        QRectF frame;
        // Shown now: not minimized and on the current desktop.
        bool isOnScreen = false;
        // 0 for ordinary windows; panels, docks, menus and the like are above it.
        int layer = 0;
        bool operator==(const Window&) const = default;
    };

    virtual ~WindowCapture() = default;

    // Whether pictures may be taken, asked without prompting.
    virtual bool isAllowed() const = 0;
    // Asks for that permission (the system may prompt, or show where to give it); gives the answer.
    virtual bool requestAccess() = 0;
    // Whether `isAllowed` can change while Pelorin runs (the user giving or taking back the
    // permission in the desktop's settings); when it can't, it need not be asked again.
    virtual bool canAccessChange() const { return true; }

    // Every app window but the desktop's own, front to back; nothing when they can't be had.
    virtual void windows(std::function<void(std::optional<QList<Window>> windows)> done) = 0;
    // One picture of the window at `size` pixels (its proportions kept by the caller); nothing
    // when it can't be taken, e.g. for a window that isn't shown.
    virtual void capture(quint32 window, QSize size,
                         std::function<void(std::optional<QImage> image)> done) = 0;
    // Brings the window to the front, un-minimized, and activates its app; false when the window
    // is gone.
    virtual bool raise(quint32 window) = 0;
};
