/*
 * Computes the sizes, positions, tuck distances and slide times of a floating panel from its
 * arguments alone, keeping nothing between calls. For a dock, windowSize and restingOrigin place a
 * room as long as the visible frame on the display; restingSpan and windowSpan then pick the
 * stretch of it that the window covers, counted from the room's start. spanFrame turns such a
 * stretch into a rectangle and spanOf turns a rectangle back into a stretch. A centred panel takes
 * its content's size, and its edge is ignored.
 */
#include "Pelorin/UI/Windowing/PanelGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

// Decides only how far out a resting dock stands: restingOrigin centres it along the edge on the
// visible frame in both cases.
QRectF placingArea(bool hugsScreenEdge, const ScreenInfo& screen)
{
    return hugsScreenEdge ? screen.frame : screen.visibleFrame;
}

} // namespace

std::optional<ScreenInfo> PanelGeometry::dockScreen(const QList<ScreenInfo>& screens,
                                                    std::optional<quint32> target)
{
    if (screens.isEmpty())
        return std::nullopt;
    if (target) {
        for (const ScreenInfo& screen : screens) {
            if (screen.displayID == target)
                return screen;
        }
    }
    return screens.first();
}

std::optional<ScreenInfo> PanelGeometry::centerScreen(const QList<ScreenInfo>& screens,
                                                      QPointF pointer)
{
    if (screens.isEmpty())
        return std::nullopt;
    for (const ScreenInfo& screen : screens) {
        // QRectF counts its border as inside, so a pointer on the line between two displays picks
        // the one earlier in the list.
        if (screen.frame.contains(pointer))
            return screen;
    }
    return screens.first();
}

QSizeF PanelGeometry::windowSize(Placement placement, Edge edge, QSizeF content,
                                 const std::optional<ScreenInfo>& screen)
{
    if (placement == Placement::center || !screen)
        return content;
    if (edge == Edge::bottom)
        return {screen->visibleFrame.width(), content.height()};
    return {content.width(), screen->visibleFrame.height()};
}

std::optional<QPointF> PanelGeometry::restingOrigin(Placement placement, Edge edge,
                                                    bool hugsScreenEdge, QSizeF frameSize,
                                                    const std::optional<ScreenInfo>& screen)
{
    if (!screen)
        return std::nullopt;
    const QRectF vf = screen->visibleFrame;
    const double w = frameSize.width();
    const double h = frameSize.height();
    // Y grows downward, so subtracting raises the panel: in a visible frame from 0 to 800, a panel
    // 200 high gets 400 - 100 - 100 = 200 as its top.
    if (placement == Placement::center)
        return QPointF(vf.center().x() - w / 2, vf.center().y() - h / 2 - vf.height() / 8);

    const QRectF area = placingArea(hugsScreenEdge, *screen);
    switch (edge) {
    case Edge::bottom:
        // With the area ending at 1080 and a frame 136 high, the top is 1080 + 28 - 136 = 972. The
        // frame ends at 1108, and the margin of 36 puts the body's end at 1072, 8 inside the area.
        return QPointF(vf.center().x() - w / 2, area.bottom() + overhang - h);
    case Edge::left:
        return QPointF(area.left() - overhang, vf.center().y() - h / 2);
    case Edge::right:
        return QPointF(area.right() + overhang - w, vf.center().y() - h / 2);
    }
    return std::nullopt;
}

double PanelGeometry::room(Edge edge, const ScreenInfo& screen)
{
    return edge == Edge::bottom ? screen.visibleFrame.width() : screen.visibleFrame.height();
}

QRectF PanelGeometry::restingFrame(Placement placement, QPointF origin, QSizeF frameSize,
                                   QSizeF contentSize)
{
    const QRectF frame(origin, frameSize);
    // A content size with either side at zero or below counts as unknown, and the whole frame
    // stands in for it.
    if (placement == Placement::center || contentSize.isEmpty())
        return frame;
    QRectF content(QPointF(), contentSize);
    content.moveCenter(frame.center());
    return content;
}

QRectF PanelGeometry::glassFrame(Placement placement, Edge edge, const QRectF& restingFrame)
{
    // Inset by the margin, never below an empty rectangle at the middle.
    const double width = std::max(0.0, restingFrame.width() - 2 * margin);
    const double height = std::max(0.0, restingFrame.height() - 2 * margin);
    QRectF glass(0, 0, width, height);
    glass.moveCenter(restingFrame.center());
    if (placement == Placement::center)
        return glass;

    // The side facing the middle of the screen gives up the inner room.
    switch (edge) {
    case Edge::bottom: {
        // The bottom side stays and the top comes down: a resting frame 136 high leaves 64 within
        // the margins and 36 after the inner room.
        const double trimmed = std::max(0.0, glass.height() - innerRoom);
        return {glass.x(), glass.bottom() - trimmed, glass.width(), trimmed};
    }
    case Edge::left:
        return {glass.x(), glass.y(), std::max(0.0, glass.width() - innerRoom), glass.height()};
    case Edge::right:
        return {glass.x() + innerRoom, glass.y(), std::max(0.0, glass.width() - innerRoom),
                glass.height()};
    }
    return glass;
}

double PanelGeometry::tuckDistance(Placement placement, Edge edge, QSizeF contentSize)
{
    if (placement == Placement::center || contentSize.isEmpty())
        return smallestTuck;
    // An extent of 200 gives 200 - 72 - 28 + 8 + 4 = 112; one of 136 gives exactly 48, so anything
    // thinner gets the smallest tuck.
    const double extent = edge == Edge::bottom ? contentSize.height() : contentSize.width();
    // The body's thickness (extent less both margins and the inner room), the 8 between the
    // placing area's edge and the body, and 4 more.
    return std::max(smallestTuck, extent - 2 * margin - innerRoom + (margin - innerRoom) + 4);
}

QPointF PanelGeometry::tuckOffset(Edge edge, double distance)
{
    switch (edge) {
    case Edge::bottom:
        return {0, distance};
    case Edge::left:
        return {-distance, 0};
    case Edge::right:
        return {distance, 0};
    }
    return {};
}

double PanelGeometry::slideSeconds(QPointF from, QPointF to, double tuckDistance)
{
    // Also keeps the division below from a zero distance.
    if (tuckDistance <= 0)
        return shortestSlideSeconds;
    const double ratio = QLineF(from, to).length() / tuckDistance;
    // A quarter of the full 0.2 s is the shortest 0.05 s, so the time does not jump at this limit.
    // Half the distance takes 0.1 s, and more than the whole still takes 0.2 s.
    if (ratio < 0.25)
        return shortestSlideSeconds;
    return fullSlideSeconds * std::min(ratio, 1.0);
}

QRectF PanelGeometry::movingFrame(bool hugsScreenEdge, const ScreenInfo& screen)
{
    return placingArea(hugsScreenEdge, screen)
        .adjusted(-overhang, -overhang, overhang, overhang);
}

bool PanelGeometry::Span::contains(const Span& other) const
{
    return other.from >= from - 0.5 && other.to <= to + 0.5;
}

PanelGeometry::Span PanelGeometry::Span::united(const Span& other) const
{
    return {std::min(from, other.from), std::max(to, other.to)};
}

PanelGeometry::Span PanelGeometry::restingSpan(double length, double room)
{
    // Rounding outward keeps the content covered: 301 in a room of 1000 would lie from 349.5 to
    // 650.5 and gets 349 to 651. Content longer than the room gets 0 to the room's length.
    const double from = std::max(0.0, std::floor((room - length) / 2));
    const double to = std::min(room, std::ceil((room + length) / 2));
    return {from, std::max(from, to)};
}

PanelGeometry::Span PanelGeometry::windowSpan(std::optional<Span> current, Span resting,
                                              Span drawn, double room, bool hidden)
{
    const auto inRoom = [room](Span span) {
        // The start is limited first because it is the lower bound for the end; std::clamp needs
        // its lower bound no greater than its upper one, so `room` must not be negative.
        span.from = std::clamp(std::floor(span.from), 0.0, room);
        span.to = std::clamp(std::ceil(span.to), span.from, room);
        return span;
    };
    const Span needed = inRoom(resting.united(drawn));
    if (!current || hidden)
        return needed;
    // A current span of 100 to 500 stays when 200 to 400 is needed, and becomes 50 to 500 when 50
    // to 400 is.
    if (!current->contains(needed))
        return inRoom(current->united(needed));
    return *current;
}

bool PanelGeometry::changesEvenly(Span from, Span to)
{
    // The sum of both ends' shifts is twice the shift of the middle, so the middle may move by
    // half a pixel. From 100–200 to 90–210 the sum is 0; to 100–220 it is 20, which is uneven.
    return std::abs((to.from - from.from) + (to.to - from.to)) <= 1;
}

QRectF PanelGeometry::spanFrame(Edge edge, const QRectF& roomFrame, Span span)
{
    if (edge == Edge::bottom)
        return {roomFrame.left() + span.from, roomFrame.top(), span.length(), roomFrame.height()};
    return {roomFrame.left(), roomFrame.top() + span.from, roomFrame.width(), span.length()};
}

// The result is neither rounded nor limited, so a rectangle that starts before the room gives a
// negative start; windowSpan does both.
PanelGeometry::Span PanelGeometry::spanOf(Edge edge, const QRectF& roomFrame, const QRectF& rect)
{
    if (edge == Edge::bottom)
        return {rect.left() - roomFrame.left(), rect.right() - roomFrame.left()};
    return {rect.top() - roomFrame.top(), rect.bottom() - roomFrame.top()};
}
