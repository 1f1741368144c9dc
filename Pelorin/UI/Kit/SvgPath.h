#pragma once

#include <QPainterPath>
#include <QString>

// A painter path as the SVG path text a Shape's PathSvg takes: moves, lines and cubic curves,
// each subpath closed, two decimals.
struct SvgPath {
    static QString from(const QPainterPath& path);
};
