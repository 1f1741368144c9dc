/*
 * Works out, from the items' places and the row's offset, what is out of sight at each end and
 * where a page leads. `overflows` is the gate: while it is false, nothing is hidden, no sign shows
 * and a page leads to 0. The count, its text and the accessible name all draw on `hiddenItems`, so
 * they agree. The offset is only read here; moving the row is up to the caller.
 */
#include "Pelorin/UI/Dock/DockOverflow.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Half a pixel either way is in sight: the row is placed on whole pixels.
constexpr double slack = 0.5;

} // namespace

double DockOverflow::most() const
{
    return overflows() ? length - shown : 0;
}

bool DockOverflow::overflows() const
{
    return std::isfinite(shown) && length > shown + slack;
}

QList<DockOverflow::Item> DockOverflow::hiddenItems(End end) const
{
    QList<Item> hidden;
    if (!overflows())
        return hidden;
    for (const Item& item : items) {
        if (end == End::start ? item.start < offset - slack : item.end > offset + shown + slack)
            hidden.append(item);
    }
    return hidden;
}

int DockOverflow::hidden(End end) const
{
    return int(hiddenItems(end).size());
}

bool DockOverflow::showsSign(End end) const
{
    if (!overflows())
        return false;
    return end == End::start ? offset > slack : offset < most() - slack;
}

double DockOverflow::page(End end) const
{
    if (!overflows())
        return 0;
    const double least = shown / 2;
    double to = offset;
    if (end == End::end) {
        // The first item cut at the end comes in just past the sign at the start.
        for (const Item& item : items) {
            // An item under the sign counts as cut. With 300 shown at offset 0, an item from 250
            // to 298 ends past 264.5, so the row goes to 250 - 36 = 214. Both searches need
            // `items` in order along the row.
            if (item.end > offset + shown - signLength + slack) {
                to = item.start - signLength;
                break;
            }
        }
        // An item too long for the view can ask for no move at all, or one backward; half the view
        // keeps each page going forward.
        to = std::max(to, offset + least);
    } else {
        // The last item cut at the start comes in just before the sign at the end.
        for (auto item = items.crbegin(); item != items.crend(); ++item) {
            if (item->start < offset + signLength - slack) {
                to = item->end - shown + signLength;
                break;
            }
        }
        to = std::min(to, offset - least);
    }
    // Clamping comes after rounding, so the last page lands exactly on `most()` even when that is
    // not a whole number.
    return std::clamp(std::round(to), 0.0, most());
}

QString DockOverflow::countText(End end) const
{
    const int count = hidden(end);
    return count > 0 ? QStringLiteral("+%1").arg(count) : QString();
}

QString DockOverflow::accessibleName(End end) const
{
    const QList<Item> past = hiddenItems(end);
    const int count = int(past.size());
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("DockOverflow", text);
    };
    // `all_of` is true for an empty list, so without this return nothing hidden would be named as
    // cards.
    if (count == 0)
        return end == End::end ? tr("Show more") : tr("Show earlier");
    const auto all = [&past](Kind kind) {
        return std::all_of(past.cbegin(), past.cend(),
                           [kind](const Item& item) { return item.kind == kind; });
    };
    const bool one = count == 1;
    QString text;
    if (end == End::end) {
        text = all(Kind::card) ? (one ? tr("1 more card") : tr("%1 more cards"))
            : all(Kind::app)   ? (one ? tr("1 more app") : tr("%1 more apps"))
                               : (one ? tr("1 more item") : tr("%1 more items"));
    } else {
        text = all(Kind::card) ? (one ? tr("1 earlier card") : tr("%1 earlier cards"))
            : all(Kind::app)   ? (one ? tr("1 earlier app") : tr("%1 earlier apps"))
                               : (one ? tr("1 earlier item") : tr("%1 earlier items"));
    }
    return one ? text : text.arg(count);
}

QString DockOverflow::symbol(End end) const
{
    if (vertical)
        return end == End::end ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up");
    return end == End::end ? QStringLiteral("chevron.right") : QStringLiteral("chevron.left");
}

double DockOverflow::roomForLast(double length, double shown, double lastLength, double lastLeast)
{
    // A row of 500 with 470 shown is 30 too long, so a last item of 100 may take 70; if its least
    // is 80, the result is infinite. Rounding down keeps the row from ending up longer than
    // `shown`.
    const double room = std::floor(lastLength - (length - shown));
    if (!std::isfinite(shown) || length <= shown + slack || room < lastLeast)
        return std::numeric_limits<double>::infinity();
    return room;
}
