#pragma once

#include "Pelorin/Models/WidgetSize.h"

#include <QList>

// What a dock bar holds along its edge, and the icon size at which it fits the edge. The bar's
// length is worked out from the items themselves: app buttons and stack tiles are one icon
// long, widget cards follow the card height, and the items whose size no icon size changes (the
// mode controls, the empty text, the verdict chip) come in measured. So the size is found in one
// step, and laying the bar out at that size never asks for another.
struct DockFit {
    bool islands = false;
    bool vertical = false;
    bool tallWidgets = false;
    // The mode controls' items along the edge (the mode pill, the focus button and the space
    // between them), measured.
    double controls = 0;
    // The current mode's app buttons; while there are none, the empty text's length.
    int apps = 0;
    double emptyText = 0;
    // The mode's widget cards, each at its stored size.
    QList<WidgetSize> cards;
    // The other running apps and the stack tiles; 0 while their section does not show.
    int otherApps = 0;
    int tiles = 0;
    // The verdict chip's length; 0 while none shows.
    double chip = 0;
    // The room the chip may take at its longest: the cards' faces are chosen as if it showed,
    // so that the chip coming and going with the window in front never flips them.
    double chipRoom = 0;
    // Every card laid out at its small size, whatever its stored size.
    bool smallCards = false;

    // How the bar fits an edge: the icon size, and whether the cards had to go small for it.
    struct Fitted {
        int iconSize = 0;
        bool smallCards = false;
        bool operator==(const Fitted&) const = default;
    };

    // The bar's length along the edge with icons of `iconSize`, its own margins included.
    double length(int iconSize) const;
    // The largest icon size from `base` down to half of it at which the bar fits `room` less the
    // outer margins at both ends; half of `base` when even that is too long, and `base` while
    // the room is unknown.
    int iconSize(int base, double room) const;
    // What gives way when the bar is too long for `room`: first the icons, down to half of
    // `base`; then the cards, which all go to their small size while the icons take the largest
    // size that fits again. A bar still too long then scrolls (the view's part). The cards'
    // faces are chosen with the chip's whole room kept for it, the icons' size with the chip
    // as it is.
    Fitted fitted(int base, double room) const;
    // The longest the bar may be along an edge of `room`: the room less the outer margins at
    // both ends; infinite while the room is unknown.
    static double longest(double room);

    // A widget card's height: a side dock's icon size + 4; on a bottom dock 1.55 × the icon size
    // for tall widgets, else icon size + 7.
    static int cardHeight(int iconSize, bool vertical, bool tallWidgets);
};
