#include "Pelorin/Core/DockEdgeGuard.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {

// The guarded edges, shared with the pointer filter's thread. The lock is held only to copy or
// replace the list.
struct SharedEdges {
    QMutex lock;
    QList<DockEdgeGuard::Edge> edges;
};

SharedEdges& sharedEdges()
{
    static SharedEdges shared;
    return shared;
}

bool insideAny(QPointF point, const QList<QRectF>& rects)
{
    for (const QRectF& rect : rects) {
        // Closed on the near sides, open on the far ones, like a pixel grid.
        if (point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
            && point.y() < rect.bottom())
            return true;
    }
    return false;
}

} // namespace

DockEdgeGuard::DockEdgeGuard(SystemDock& dock, Clock& clock, QObject* parent)
    : QObject(parent), m_dock(dock), m_clock(clock)
{
    connect(&m_dock, &SystemDock::displaysChanged, this, &DockEdgeGuard::updateEdges);
}

DockEdgeGuard::~DockEdgeGuard()
{
    m_retry.reset();
    removeFilter();
}

void DockEdgeGuard::setIsOn(bool on)
{
    if (on == m_isOn)
        return;
    m_isOn = on;
    update();
    Q_EMIT isOnChanged();
}

void DockEdgeGuard::update()
{
    m_retry.reset();
    if (!m_isOn) {
        removeFilter();
        return;
    }
    updateEdges();
    if (m_hasFilter || makeFilter() || !m_dock.canFilterPointer())
        return;
    QPointer<DockEdgeGuard> self(this);
    m_retry = m_clock.every(retryInterval, [self] {
        if (self && self->m_isOn && self->makeFilter())
            self->m_retry.reset();
    });
}

bool DockEdgeGuard::makeFilter()
{
    if (m_hasFilter)
        return true;
    m_hasFilter = m_dock.installPointerFilter([](QPointF point) { return held(point); });
    return m_hasFilter;
}

void DockEdgeGuard::removeFilter()
{
    if (!m_hasFilter)
        return;
    m_dock.removePointerFilter();
    m_hasFilter = false;
}

void DockEdgeGuard::updateEdges()
{
    const QList<QRectF> displays = m_dock.displays();
    if (displays.isEmpty())
        return; // keep the edges known so far
    QList<Edge> edges = DockEdgeGuard::edges(m_dock.orientation(), displays);
    SharedEdges& shared = sharedEdges();
    QMutexLocker locker(&shared.lock);
    shared.edges.swap(edges);
}

QList<DockEdgeGuard::Edge> DockEdgeGuard::edges(SystemDock::Orientation orientation,
                                                const QList<QRectF>& displays)
{
    QList<Edge> result;
    for (const QRectF& r : displays) {
        Edge edge;
        QPointF probe;
        switch (orientation) {
        case SystemDock::Orientation::left:
            edge = {Edge::Side::left, r.left(), r.top(), r.bottom()};
            probe = {r.left() - 1, r.center().y()};
            break;
        case SystemDock::Orientation::right:
            edge = {Edge::Side::right, r.right(), r.top(), r.bottom()};
            probe = {r.right() + 1, r.center().y()};
            break;
        case SystemDock::Orientation::bottom:
            edge = {Edge::Side::bottom, r.bottom(), r.left(), r.right()};
            probe = {r.center().x(), r.bottom() + 1};
            break;
        }
        // Another display adjoins that side: the dock can't show there.
        if (!insideAny(probe, displays))
            result.append(edge);
    }
    return result;
}

std::optional<QPointF> DockEdgeGuard::held(QPointF p, const QList<Edge>& edges)
{
    for (const Edge& edge : edges) {
        const double along = edge.side == Edge::Side::bottom ? p.x() : p.y();
        if (!(edge.lower + endMargin < along && along < edge.upper - endMargin))
            continue;
        switch (edge.side) {
        case Edge::Side::bottom:
            if (edge.position - guardBand < p.y() && p.y() <= edge.position)
                return QPointF(p.x(), edge.position - guardBand);
            break;
        case Edge::Side::left:
            if (edge.position <= p.x() && p.x() < edge.position + guardBand)
                return QPointF(edge.position + guardBand, p.y());
            break;
        case Edge::Side::right:
            if (edge.position - guardBand < p.x() && p.x() <= edge.position)
                return QPointF(edge.position - guardBand, p.y());
            break;
        }
    }
    return std::nullopt;
}

std::optional<QPointF> DockEdgeGuard::held(QPointF point)
{
    return held(point, guardedEdges());
}

QList<DockEdgeGuard::Edge> DockEdgeGuard::guardedEdges()
{
    SharedEdges& shared = sharedEdges();
    QMutexLocker locker(&shared.lock);
    return shared.edges;
}
