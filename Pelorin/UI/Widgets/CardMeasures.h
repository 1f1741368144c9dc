#pragma once

#include "Pelorin/Models/WidgetSize.h"

#include <QList>

// The measures of a widget card's tile, from its side s (the card height): every card is s high;
// small cards are s wide, medium ones max(150, 2.5·s), large ones max(245, 3.9·s).
struct CardMeasures {
    static double width(WidgetSize size, double side);
    // The face's padding on all four edges: 0.13·s for small cards, 0.15·s for the others,
    // rounded to whole points (halves away from zero).
    static double padding(WidgetSize size, double side);
    // min(max(appearance corner radius − 7, 9), 0.3·s).
    static double cornerRadius(double appearanceRadius, double side);
    // The size a card is laid out at: small on a vertical dock, else its own.
    static WidgetSize layoutSize(WidgetSize size, bool vertical);
    // Whether lines of text of `sizes` (in pixels, each no smaller than the smallest text a card
    // draws), stacked with `extra` points of bars and gaps, fit the face of a card `side` high
    // inside its padding. A face whose whole layout does not fit shows its main line alone and
    // drops the rest.
    static bool fits(WidgetSize size, double side, const QList<double>& sizes, double extra = 0);
};
