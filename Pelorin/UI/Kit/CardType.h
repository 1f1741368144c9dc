#pragma once

// The height that card faces and the shared card parts size their text from. Below 40 points text
// shrinks with the card; above, a step grows once its fraction of the height passes its base.
struct CardType {
    double height = 40;

    // max(base × min(height ÷ 40, 1), fraction × height), in points.
    double size(double base, double fraction) const;

    bool operator==(const CardType&) const = default;
};
