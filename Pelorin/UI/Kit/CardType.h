#pragma once

// The height that card faces and the shared card parts size their text from. Below 40 points text
// shrinks with the card, down to the smallest size still read at a glance; above, a step grows
// once its fraction of the height passes its base.
struct CardType {
    // The smallest text a card draws, in pixels: a face with no room for more shows less text,
    // never smaller text.
    static constexpr double floor = 9;

    double height = 40;

    // max(base × min(height ÷ 40, 1), fraction × height, floor), in points.
    double size(double base, double fraction) const;
    // The line a text of `size` takes (its size with the leading fonts put around it).
    static double lineHeight(double size);

    bool operator==(const CardType&) const = default;
};
