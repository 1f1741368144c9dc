// What the two floor cards share: a running timer card over a dock bar, as the least a toolkit
// lets it cost. The card shows a liquid with two waves drifting at 24 frames a second, cut to the
// card's rounded tile, and the time left in text that changes once a second; the bar under it
// stays still. The live-card benchmark runs them beside Pelorin's timer card.
#pragma once

#include "FloorDock.h"

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <chrono>
#include <cmath>
#include <numbers>

namespace floorcard {

// A medium card on a dock of Pelorin's medium icon size, above the bar, 12 from it.
constexpr double cardHeight = 66;
constexpr double cardWidth = 165;
constexpr double cardRadius = 13;
constexpr double cardGap = 12;
constexpr int windowWidth = floordock::windowWidth;
constexpr int windowHeight = int(floordock::barHeight + cardGap + cardHeight + 8);
constexpr int frameMs = 42; // at most 24 frames a second
// The wave's height: 3.5 % of the card, as Pelorin's timer card.
constexpr double amplitude = cardHeight * 0.035;
constexpr double level = 0.6;

inline QRectF cardRect()
{
    return {(windowWidth - cardWidth) / 2, 8, cardWidth, cardHeight};
}

inline QRectF barRect()
{
    return {floordock::padding / 2, windowHeight - floordock::barHeight,
            windowWidth - floordock::padding, floordock::barHeight};
}

// Seconds on a monotonic clock, for the waves' drift.
inline double seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The liquid's outline in the card at `phase`: 29 surface points left to right, 1.2 wave periods
// across, then down the right edge and round the card's bottom corners back to the left edge.
inline QPolygonF wave(double phase)
{
    constexpr int steps = 28;
    constexpr int cornerSteps = 6;
    const QRectF rect = cardRect();
    const double surface = rect.bottom() - rect.height() * level;
    QPolygonF points;
    points.reserve(steps + 2 * cornerSteps + 3);
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        points.append({rect.left() + rect.width() * t,
                       surface + std::sin(t * 2.4 * std::numbers::pi + phase) * amplitude});
    }
    const auto corner = [&](QPointF centre, double from) {
        for (int i = 0; i <= cornerSteps; ++i) {
            const double a = from + double(i) / cornerSteps * std::numbers::pi / 2;
            points.append(centre + QPointF(std::cos(a), std::sin(a)) * cardRadius);
        }
    };
    corner({rect.right() - cardRadius, rect.bottom() - cardRadius}, 0);
    corner({rect.left() + cardRadius, rect.bottom() - cardRadius}, std::numbers::pi / 2);
    return points;
}

// The two waves' phases at `t` seconds: they drift at different speeds.
inline double backPhase(double t)
{
    return 1.4 * t + 2;
}
inline double frontPhase(double t)
{
    return 2.1 * t;
}

// What the text shows: a 25-minute phase counting down from the program's start.
inline QString countdown(double elapsed)
{
    const int left = std::max(0, 25 * 60 - int(elapsed));
    return QStringLiteral("%1:%2").arg(left / 60).arg(left % 60, 2, 10, QLatin1Char('0'));
}

inline QColor accent()
{
    return QColor(0x31, 0x82, 0xce);
}
// The liquid's top: the accent a quarter of the way to white.
inline QColor highlight()
{
    const QColor a = accent();
    return QColor::fromRgbF(a.redF() * 0.75f + 0.25f, a.greenF() * 0.75f + 0.25f,
                            a.blueF() * 0.75f + 0.25f);
}

} // namespace floorcard
