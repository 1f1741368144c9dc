#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Where a window opened beside an item stands (a card's details, its tooltip): a pure function of
// the item's frame, the window's size and the area the window must keep inside (the item's
// screen, or its work area), so the rule is checked without a window. Qt's top-left coordinates,
// in logical pixels.
//
// The window goes on the side asked for when it fits there; else on the opposite side; else on
// the roomier of the two sides across; else on whichever side leaves the least of it outside.
// Along that side it is centred on the item. Wherever it goes, it is then moved inside the area;
// one larger than the area keeps its top-left corner inside.
class PopoverPlacement final {
public:
    // The side of the item the window stands on.
    enum class Side { above, below, left, right };

    struct Placed {
        QRect frame;
        Side side = Side::above;
        // Where the arrow's middle goes along the window's edge toward the item, from the
        // window's left (above, below) or top (beside): level with the item's middle, kept
        // `arrowInset` from the window's ends.
        double arrowAt = 0;
        bool operator==(const Placed&) const = default;
    };

    // How far an arrow's middle keeps from the ends of its edge: clear of the body's rounded
    // corners.
    static constexpr double arrowInset = 20;

    // A window whose body is `body` large, with an arrow `arrow` long on the edge toward the
    // item (adding to its height above or below, to its width beside), `gap` away from `item`.
    static Placed place(const QRectF& item, QSizeF body, double arrow, double gap,
                        const QRectF& area, Side preferred);

    // The window's size on `side`: the body with the arrow across it.
    static QSizeF windowSize(QSizeF body, double arrow, Side side);
    // A side by the name the views know it by: "above", "below", "left", "right".
    static QString rawValue(Side side);
};
