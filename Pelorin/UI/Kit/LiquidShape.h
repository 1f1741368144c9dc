#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// A liquid filled to a level with a gently waving surface: 1.2 wave periods across the width,
// the waves fading out toward empty and full.
struct LiquidShape {
    double level = 0;     // filled fraction of the height, nominally 0…1
    double phase = 0;     // radians: the wave's horizontal offset
    double amplitude = 0; // points: the largest wave height

    // The level clamped to 0…1 (0 for anything at or below 0).
    double clampedLevel() const;
    // The wave height at this level: full between 12.5 % and 87.5 %, none at empty and full.
    double waveHeight() const;
    // The outline in `rect`: the bottom-left corner, 29 surface points left to right, the
    // bottom-right corner (closed back to the start).
    QList<QPointF> outline(const QRectF& rect) const;
    // The outline as an SVG path ("M … L … Z").
    QString svgPath(const QRectF& rect) const;
    // The same cut to `rect` with rounded corners of `cornerRadius`, for a liquid that fills a
    // whole card; with no radius, the outline as it is.
    QString svgPath(const QRectF& rect, double cornerRadius) const;
};
