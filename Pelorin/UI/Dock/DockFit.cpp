/*
 * Adds up a dock bar's length from its contents and searches for the icon size at which it fits
 * the edge. `fitted` works on two copies of the struct and calls `iconSize` on them, which tries
 * `length` at one size after another against the limit from `longest`. The object itself is never
 * changed.
 */
#include "Pelorin/UI/Dock/DockFit.h"

#include "Pelorin/UI/Widgets/CardMeasures.h"
#include "Pelorin/UI/Dock/DockSectionStyle.h"
#include "Pelorin/UI/Dock/DockViewModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// `count` items of `each` in a row, with the sections' spacing between them.
double row(int count, double each)
{
    // Three items have two gaps between them; without the test, a count of zero would give minus
    // one gap.
    return count > 0 ? count * each + (count - 1) * DockSectionStyle::itemSpacing() : 0;
}

} // namespace

double DockFit::length(int iconSize) const
{
    // The items of each section that shows, the mode controls first.
    std::vector<double> sections;
    // Added even when its length is 0, so `sections` is never empty and the unsigned `size() - 1`
    // below cannot wrap around.
    sections.push_back(controls);
    if (apps > 0)
        sections.push_back(row(apps, iconSize));
    else if (emptyText > 0)
        sections.push_back(emptyText);
    if (!cards.isEmpty()) {
        const int side = cardHeight(iconSize, vertical, tallWidgets);
        double along = 0;
        for (const WidgetSize size : cards)
            along += vertical || smallCards ? side : CardMeasures::width(size, side);
        sections.push_back(along + (cards.size() - 1) * DockSectionStyle::itemSpacing());
    }
    if (otherApps > 0)
        sections.push_back(row(otherApps, iconSize));
    if (tiles > 0)
        sections.push_back(row(tiles, iconSize));
    if (chip > 0)
        sections.push_back(chip);

    DockSectionStyle style;
    style.islands = islands;
    style.vertical = vertical;
    double total = islands ? 0 : 2 * DockSectionStyle::barMarginAlong();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        total += sections[i] + 2 * style.paddingAlong();
        // Every section after the mode controls starts with a divider, one point thick, in one
        // bar.
        if (i > 0 && !islands)
            total += 1 + DockSectionStyle::itemSpacing();
    }
    total += double(sections.size() - 1) * style.sectionSpacing();
    return total;
}

double DockFit::longest(double room)
{
    const double available = room - 2 * DockViewModel::outerMargin;
    // A room that is not finite, or no larger than the two margins, counts as unknown.
    return std::isfinite(available) && available > 0 ? available
                                                     : std::numeric_limits<double>::infinity();
}

int DockFit::iconSize(int base, double room) const
{
    const double available = longest(room);
    if (!std::isfinite(available))
        return base;
    // The bar grows with the icons, so the first size from the top that fits is the largest.
    const int smallest = (base + 1) / 2;
    // A base of 48 tries 48 down to 25 and then returns 24 without measuring it, so callers must
    // check the length themselves if it matters.
    for (int size = base; size > smallest; --size) {
        if (length(size) <= available)
            return size;
    }
    return smallest;
}

DockFit::Fitted DockFit::fitted(int base, double room) const
{
    DockFit reserved = *this;
    reserved.smallCards = false;
    reserved.chip = std::max(chip, chipRoom);
    const bool cardsCanShrink = !vertical
        && std::any_of(cards.cbegin(), cards.cend(),
                       [](WidgetSize card) { return card != WidgetSize::small; });
    DockFit own = *this;
    // `iconSize` returns a size that fits or the smallest one, so a length still over the limit
    // means that no size was enough. With an unknown room the limit is infinite and the cards keep
    // their sizes.
    own.smallCards = cardsCanShrink
        && reserved.length(reserved.iconSize(base, room)) > longest(room);
    return {own.iconSize(base, room), own.smallCards};
}

// Icons of 40 give 44 on a side dock, 62 with tall widgets and 47 otherwise.
int DockFit::cardHeight(int iconSize, bool vertical, bool tallWidgets)
{
    if (vertical)
        return iconSize + 4;
    if (tallWidgets)
        return int(std::round(1.55 * iconSize));
    return iconSize + 7;
}
