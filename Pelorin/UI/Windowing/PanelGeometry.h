#pragma once

#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Platform/ScreenInfo.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

// Where a floating panel goes and how far it tucks: pure functions of its placement, its edge,
// the size of what it hosts and the display it stands on, so the rules can be checked without a
// window. Qt's top-left coordinates, in logical pixels.
//
// A dock's hosted view keeps a margin of 36 around its body and 28 more on the side away from
// the screen edge; its window reaches 28 beyond the placing area, so the body starts 8 inside it.
//
// A dock's content is laid out in its room: the display's whole length along the edge, where
// the content is centred. Its window covers only a span of that room: the content at rest and
// what the content draws beyond it (a bar that springs to a shorter length, a bar held under the
// pointer while it grows); while shown, also what it covered before.
class PanelGeometry {
public:
    enum class Placement { dock, center };
    using Edge = Preferences::DockPosition;

    // A stretch along a dock's edge, counted from the start of its room.
    struct Span {
        double from = 0;
        double to = 0;

        double length() const { return to - from; }
        // Whether `other` lies inside, give or take half a pixel.
        bool contains(const Span& other) const;
        Span united(const Span& other) const;
        Span grown(double by) const { return {from - by, to + by}; }
        bool operator==(const Span&) const = default;
    };

    // How far a dock's window reaches beyond its placing area.
    static constexpr double overhang = 28;
    // The hosted view's margin around the dock body.
    static constexpr double margin = 36;
    // The hosted view's extra room on its inner side.
    static constexpr double innerRoom = 28;
    // The shortest tuck; the whole tuck of a centred panel.
    static constexpr double smallestTuck = 48;
    // A full tuck slide, and the shortest one.
    static constexpr double fullSlideSeconds = 0.2;
    static constexpr double shortestSlideSeconds = 0.05;
    static constexpr double edgeMoveSeconds = 0.8;
    static constexpr double popInSeconds = 0.22;
    static constexpr double popInDrop = 14;
    static constexpr double shakeSeconds = 0.3;
    // The sideways offsets of a shake, evenly spaced over its time.
    static constexpr std::array<double, 6> shakeOffsets{-8, 8, -6, 6, -3, 0};
    // How long a dock's bar stands still before the strip of the edge it keeps follows it.
    static constexpr double stripSettleSeconds = 0.25;

    // The display of a dock panel: the first whose id is `target`, else the first of the list;
    // none for an empty list.
    static std::optional<ScreenInfo> dockScreen(const QList<ScreenInfo>& screens,
                                                std::optional<quint32> target);
    // The display of a centred panel: the first that holds `pointer`, else the first of the list.
    static std::optional<ScreenInfo> centerScreen(const QList<ScreenInfo>& screens, QPointF pointer);

    // The window size for hosted content of `content` of a centred panel (or a dock without a
    // display): the content's size. For a dock, the size of its room: the visible frame's length
    // along its edge, the content's thickness across; its window covers a span of that
    // (`spanFrame`).
    static QSizeF windowSize(Placement placement, Edge edge, QSizeF content,
                             const std::optional<ScreenInfo>& screen);
    // Where a window (or a dock's room) of `frameSize` rests; none without a display. A dock
    // stands on the full frame when it hugs the screen edge, else on the visible frame; a centred
    // panel sits an eighth of the visible height above the middle.
    static std::optional<QPointF> restingOrigin(Placement placement, Edge edge, bool hugsScreenEdge,
                                                QSizeF frameSize,
                                                const std::optional<ScreenInfo>& screen);
    // The length the display offers along `edge`.
    static double room(Edge edge, const ScreenInfo& screen);
    // Where the hosted content lies at rest: the window's frame, or for a dock with known
    // content, the content centred in it.
    static QRectF restingFrame(Placement placement, QPointF origin, QSizeF frameSize,
                               QSizeF contentSize);
    // Where the dock body (the glass) lies within `restingFrame`.
    static QRectF glassFrame(Placement placement, Edge edge, const QRectF& restingFrame);
    // How far a tucked dock's content slides toward the screen edge: the body's thickness plus
    // 12, so a tucked body ends 4 beyond the edge; never less than the smallest tuck.
    static double tuckDistance(Placement placement, Edge edge, QSizeF contentSize);
    // The content's translation when slid `distance` toward `edge`.
    static QPointF tuckOffset(Edge edge, double distance);
    // How long a slide from `from` to `to` takes: a full slide for the whole tuck distance, less
    // in proportion, but the shortest slide below a quarter of it.
    static double slideSeconds(QPointF from, QPointF to, double tuckDistance);
    // The window frame during an edge move: the placing area grown by the overhang all round.
    static QRectF movingFrame(bool hugsScreenEdge, const ScreenInfo& screen);

    // Where content `length` long rests in a room `room` long: centred, whole pixels outward,
    // never beyond the room.
    static Span restingSpan(double length, double room);
    // The span a dock's window covers: what it covers now (none at first), grown at once to take
    // the content at rest and everything the content draws (`drawn`: its glass and cards). It
    // shrinks back to those only while nothing shows (`hidden`: the dock tucked away), since a
    // shown window that shrinks is seen to blink or jump. Never beyond the room; whole pixels.
    static Span windowSpan(std::optional<Span> current, Span resting, Span drawn, double room,
                           bool hidden);
    // Whether going from span `from` to `to` moves both ends by as much (a pixel either way),
    // outward or inward, so that the middle stays where it is.
    static bool changesEvenly(Span from, Span to);
    // The part of `roomFrame` (a dock's frame spanning its whole room) that `span` covers.
    static QRectF spanFrame(Edge edge, const QRectF& roomFrame, Span span);
    // The stretch of `rect` along `edge`, counted from the start of `roomFrame`.
    static Span spanOf(Edge edge, const QRectF& roomFrame, const QRectF& rect);
};
