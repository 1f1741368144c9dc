/*
 * Cuts a rounded rectangle into whole-pixel strips ordered from top to bottom: the corner rows are
 * measured once as insets, then mirrored above and below one full-width band.
 */
#include "Pelorin/Platform/Linux/RoundedRectShape.h"

#include <algorithm>
#include <cmath>

QList<QRect> RoundedRectShape::rectangles(const QRectF& rect, double radius)
{
    // The edges are rounded, not the size: left 0.4 with width 10.2 gives 0 to 11, so rectangles
    // that share an edge still meet.
    const int left = int(std::lround(rect.left()));
    const int top = int(std::lround(rect.top()));
    const int right = int(std::lround(rect.right()));
    const int bottom = int(std::lround(rect.bottom()));
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return {};

    const double r = std::clamp(radius, 0.0, std::min(width, height) / 2.0);
    // Rows of one corner, from the outer edge inward: how many pixels each leaves out.
    QList<int> insets;
    // With r = 4 the insets are 2, 1, 0, 0; the trailing zeros are dropped below, so those rows
    // join the band.
    for (int row = 0; row < int(std::ceil(r)); ++row) {
        const double dy = r - (row + 0.5);
        const double inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
        insets.append(int(std::ceil(inset - 0.5)));
    }
    while (!insets.isEmpty() && insets.last() <= 0)
        insets.removeLast();

    QList<QRect> upper;
    QList<QRect> lower;
    for (int row = 0; row < insets.size();) {
        int end = row + 1;
        while (end < insets.size() && insets[end] == insets[row])
            ++end;
        const int inset = insets[row];
        if (width > 2 * inset) {
            upper.append(QRect(left + inset, top + row, width - 2 * inset, end - row));
            // Prepending keeps the mirrored strips in top-to-bottom order.
            lower.prepend(QRect(left + inset, bottom - end, width - 2 * inset, end - row));
        }
        row = end;
    }
    const int band = int(insets.size());
    QList<QRect> result = upper;
    if (height > 2 * band)
        result.append(QRect(left, top + band, width, height - 2 * band));
    result.append(lower);
    return result;
}
