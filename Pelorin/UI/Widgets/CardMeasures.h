#pragma once

#include "Pelorin/Models/WidgetSize.h"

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
};
