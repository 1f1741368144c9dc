#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

// The docks of the desktop that Pelorin hides while it is the whole dock: each one's hide
// settings, its edge, the room it keeps on the screens, and a pointer filter that keeps the pointer
// off the edge where a hidden dock would slide in. A desktop without such a dock has none to hide;
// Pelorin can still take the dock's place there.
class SystemDock : public QObject {
    Q_OBJECT
public:
    // One dock's hide settings exactly as the dock keeps them, by key (a yes/no, a number or a
    // name). A key is absent when the dock keeps no value of its own for it and its default
    // applies.
    using Values = QJsonObject;
    // The hide settings of several docks, by dock ("plank:dock1", "dash-to-dock").
    struct Settings {
        QMap<QString, Values> docks;
        bool operator==(const Settings&) const = default;
    };

    // The delay, in seconds, that keeps a dock hidden behind its edge: so long that it never
    // shows.
    static constexpr double hideDelay = 1000.0;

    enum class Orientation { bottom, left, right };

    // Takes the pointer position in global display coordinates (origin at the top-left corner of
    // the primary display, y growing downwards) and gives the position to move it to, or nothing
    // to leave it. Called on the filter's own thread.
    using PointerFilter = std::function<std::optional<QPointF>(QPointF)>;

    using QObject::QObject;

    // Every dock there is with its hide settings.
    virtual Settings read() const = 0;
    // For every dock there is, the settings that keep it hidden: auto-hide on, with `hideDelay`
    // before it shows.
    virtual Settings hidingValues() const = 0;
    // `read()` and `hidingValues()` together, read off the calling thread where reading could
    // block or start threads; `done` gets them on `context`'s thread, never once it is gone.
    virtual void readLater(QObject* context,
                           std::function<void(const Settings& current, const Settings& hiding)> done)
    {
        if (context)
            done(read(), hidingValues());
    }
    // Gives each named dock exactly the values given, resetting its hide settings that are absent,
    // and saves them without waiting. Docks not named, or not there, are left alone. Takes effect
    // at `restart()`.
    virtual void write(const Settings& settings) = 0;
    // Restarts the docks so that they read their settings again. Never blocks the calling thread.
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
    // Whether this platform can filter the pointer at all. One that can't is not asked again and
    // again: a refusal there is final, not a passing one.
    virtual bool canFilterPointer() const { return true; }
    // Stops the filter, if one runs; it is not called any more once this returns.
    virtual void removePointerFilter() = 0;

Q_SIGNALS:
    // The displays or their arrangement changed.
    void displaysChanged();
};
