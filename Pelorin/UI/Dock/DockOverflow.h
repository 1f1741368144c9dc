#pragma once

#include <QList>
#include <QString>

#include <limits>

// What a row that scrolls along the edge tells about itself at its two ends: how many of its
// items lie wholly or partly past each end, whether that end shows a sign (a fade, and a button
// that pages the row on), where a page takes the row, and what the sign says to people and to
// assistive tools. Lengths are along the edge, in the row's own coordinates.
struct DockOverflow {
    enum class Kind { app, card, other };
    struct Item {
        double start = 0;
        double end = 0;
        Kind kind = Kind::other;
        bool operator==(const Item&) const = default;
    };
    enum class End { start, end };

    // How long the sign is along the edge; a page leaves the item it covered in sight.
    static constexpr double signLength = 36;

    QList<Item> items;
    // The row's whole length, and how much of it the bar shows.
    double length = 0;
    double shown = std::numeric_limits<double>::infinity();
    // How far the row is moved back.
    double offset = 0;
    bool vertical = false;

    bool overflows() const;
    // The items not wholly in sight past `end`.
    int hidden(End end) const;
    // Whether `end` shows its sign: the row goes on past it.
    bool showsSign(End end) const;
    // The offset one page on toward `end`: the first item cut there comes in beside the sign at
    // the other end, and the row moves at least half of what it shows.
    double page(End end) const;
    // The sign's short text ("+3") and its name for assistive tools ("3 more cards").
    QString countText(End end) const;
    QString accessibleName(End end) const;
    // The chevron that points along the row toward `end`.
    QString symbol(End end) const;

    // The most the row's last item may take when it gives way before the row scrolls: its own
    // length less what the row, at its items' own lengths, is longer than `shown`. Infinite
    // while the row fits, and where even the item at its shortest (`lastLeast`) leaves the row
    // too long: the row scrolls then, and shows the item whole at its end.
    static double roomForLast(double length, double shown, double lastLength, double lastLeast);

private:
    double most() const;
    QList<Item> hiddenItems(End end) const;
};
