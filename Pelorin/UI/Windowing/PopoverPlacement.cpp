#include "Pelorin/UI/Windowing/PopoverPlacement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Side = PopoverPlacement::Side;

bool vertical(Side side)
{
    return side == Side::above || side == Side::below;
}

Side opposite(Side side)
{
    switch (side) {
    case Side::above:
        return Side::below;
    case Side::below:
        return Side::above;
    case Side::left:
        return Side::right;
    case Side::right:
        break;
    }
    return Side::left;
}

// The room between the item and the area's edge on `side`, less the gap.
double room(const QRectF& item, double gap, const QRectF& area, Side side)
{
    switch (side) {
    case Side::above:
        return item.top() - gap - area.top();
    case Side::below:
        return area.bottom() - item.bottom() - gap;
    case Side::left:
        return item.left() - gap - area.left();
    case Side::right:
        break;
    }
    return area.right() - item.right() - gap;
}

// How much room a window of `size` needs on `side`.
double need(QSizeF size, Side side)
{
    return vertical(side) ? size.height() : size.width();
}

// Whole pixels, halves upward (as the views round).
int whole(double value)
{
    return int(std::floor(value + 0.5));
}

// `from` moved so that `length` from it lies within `start` … `end`; `start` when it cannot.
int within(int from, int length, int start, int end)
{
    return std::max(start, std::min(from, end - length));
}

} // namespace

PopoverPlacement::Placed PopoverPlacement::place(const QRectF& item, QSizeF body, double arrow,
                                                 double gap, const QRectF& area, Side preferred)
{
    // The sides in the order they are tried: the one asked for, its opposite, then the two
    // across, roomier first.
    std::array<Side, 4> order{preferred, opposite(preferred), Side::right, Side::left};
    if (!vertical(preferred))
        order = {preferred, opposite(preferred), Side::below, Side::above};
    if (room(item, gap, area, order[3]) > room(item, gap, area, order[2]))
        std::swap(order[2], order[3]);

    const auto shortfall = [&](Side side) {
        return need(windowSize(body, arrow, side), side) - room(item, gap, area, side);
    };
    Side side = preferred;
    const auto fitting = std::find_if(order.begin(), order.end(),
                                      [&](Side candidate) { return shortfall(candidate) <= 0; });
    if (fitting != order.end())
        side = *fitting;
    else
        side = *std::min_element(order.begin(), order.end(),
                                 [&](Side a, Side b) { return shortfall(a) < shortfall(b); });

    const QSizeF size = windowSize(body, arrow, side);
    double x = item.center().x() - size.width() / 2;
    double y = item.center().y() - size.height() / 2;
    switch (side) {
    case Side::above:
        y = item.top() - gap - size.height();
        break;
    case Side::below:
        y = item.bottom() + gap;
        break;
    case Side::left:
        x = item.left() - gap - size.width();
        break;
    case Side::right:
        x = item.right() + gap;
        break;
    }
    const QRect bounds(whole(area.left()), whole(area.top()), whole(area.width()),
                       whole(area.height()));
    const int width = whole(size.width());
    const int height = whole(size.height());
    const int left = within(whole(x), width, bounds.left(), bounds.left() + bounds.width());
    const int top = within(whole(y), height, bounds.top(), bounds.top() + bounds.height());
    // A window moved along its side to stay inside points its arrow at the item still.
    const bool across = vertical(side);
    const double length = across ? width : height;
    const double middle = across ? item.center().x() - left : item.center().y() - top;
    const double inset = std::min(arrowInset, length / 2);
    return {QRect(left, top, width, height), side, std::clamp(middle, inset, length - inset)};
}

QSizeF PopoverPlacement::windowSize(QSizeF body, double arrow, Side side)
{
    return vertical(side) ? QSizeF(body.width(), body.height() + arrow)
                          : QSizeF(body.width() + arrow, body.height());
}

QString PopoverPlacement::rawValue(Side side)
{
    switch (side) {
    case Side::above:
        return QStringLiteral("above");
    case Side::below:
        return QStringLiteral("below");
    case Side::left:
        return QStringLiteral("left");
    case Side::right:
        break;
    }
    return QStringLiteral("right");
}
