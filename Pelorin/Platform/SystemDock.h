#pragma once

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

// The desktop's own dock, as far as Pelorin hides it while it takes its place: its auto-hide
// settings, its edge, the room it keeps on the screens, and a pointer filter that keeps the
// pointer off the edge where a hidden dock would slide in. A desktop without such a dock reports
// itself unavailable and Pelorin leaves it alone.
class SystemDock : public QObject {
    Q_OBJECT
public:
    // The dock's auto-hide values; a field is absent when the dock has no such value or it is of
    // another type.
    struct Settings {
        std::optional<bool> autohide;
        std::optional<double> delay; // seconds before the hidden dock shows
        bool operator==(const Settings&) const = default;
    };

    enum class Orientation { bottom, left, right };

    // Takes the pointer position in global display coordinates (origin at the top-left corner of
    // the primary display, y growing downwards) and gives the position to move it to, or nothing
    // to leave it. Called on the filter's own thread.
    using PointerFilter = std::function<std::optional<QPointF>(QPointF)>;

    using QObject::QObject;

    virtual bool isAvailable() const = 0;

    virtual Settings read() const = 0;
    // Sets both values, removing the absent ones, and saves them. Takes effect at `restart()`.
    virtual void write(const Settings& settings) = 0;
    // Restarts the dock so that it reads its settings again. Never blocks the calling thread.
    virtual void restart() = 0;

    virtual Orientation orientation() const = 0;
    // For each screen, the room the dock keeps on it (bottom, left and right margins between the
    // screen's frame and its usable area).
    virtual QList<QMarginsF> heldRoom() const = 0;
    // The bounds of the active displays in global display coordinates; empty when they can't be
    // had.
    virtual QList<QRectF> displays() const = 0;

    // Starts filtering pointer moves and drags (any button) through `filter`; false when the
    // system refuses. Clicks are never filtered. A filter the system switches off is switched on
    // again by the implementation.
    virtual bool installPointerFilter(PointerFilter filter) = 0;
    // Stops the filter, if one runs; it is not called any more once this returns.
    virtual void removePointerFilter() = 0;

Q_SIGNALS:
    // The displays or their arrangement changed.
    void displaysChanged();
};
