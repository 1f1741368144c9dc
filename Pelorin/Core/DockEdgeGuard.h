#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/SystemDock.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <optional>

// Keeps the pointer a few points away from the screen edges where the hidden system dock would
// slide in. While on, it runs the system dock's pointer filter; when the system refuses one, it
// tries again every 3 s until it gets one or is turned off. The guarded edges follow the
// displays whether the guard is on or not. Main thread, except `held`, which the filter calls on
// its own thread.
class DockEdgeGuard final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY isOnChanged)

public:
    // A guarded screen edge in global display coordinates: the line `position` (a y for the
    // bottom side, an x for the left and right sides) over the closed range lower…upper of the
    // other coordinate.
    struct Edge {
        enum class Side { bottom, left, right };
        Side side = Side::bottom;
        double position = 0;
        double lower = 0;
        double upper = 0;
        bool operator==(const Edge&) const = default;
    };

    // The pointer is held this far inside an edge…
    static constexpr double guardBand = 3;
    // …except within this distance of either end of it.
    static constexpr double endMargin = 24;
    static constexpr double retryInterval = 3.0;

    DockEdgeGuard(SystemDock& dock, Clock& clock, QObject* parent = nullptr);
    ~DockEdgeGuard() override;

    bool isOn() const { return m_isOn; }
    void setIsOn(bool on);

    bool hasFilter() const { return m_hasFilter; }

    // The edge of each display on the dock's side, except where another display adjoins it.
    static QList<Edge> edges(SystemDock::Orientation orientation, const QList<QRectF>& displays);
    // Where to hold a pointer at `point` against `edges` (the first that matches); nothing when
    // it is free to go.
    static std::optional<QPointF> held(QPointF point, const QList<Edge>& edges);
    // The same against the edges currently guarded (shared with the filter's thread).
    static std::optional<QPointF> held(QPointF point);
    // The edges currently guarded.
    static QList<Edge> guardedEdges();

Q_SIGNALS:
    void isOnChanged();

private:
    void update();
    bool makeFilter();
    void removeFilter();
    void updateEdges();

    SystemDock& m_dock;
    Clock& m_clock;
    bool m_isOn = false;
    bool m_hasFilter = false;
    Clock::Handle m_retry;
};
