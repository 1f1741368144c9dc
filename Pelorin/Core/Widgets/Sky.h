#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The small astronomy of the sky widget: the moon's phase of an instant, the sunrise and sunset
// of the local day at a place, and the next full moon. Pure functions of their arguments: no
// clock, no place, no time zone of the computer's.
class Sky {
public:
    Sky() = delete;

    struct Sun {
        QDateTime rise;
        QDateTime set;

        bool operator==(const Sun&) const = default;
    };

    struct Moon {
        // A symbol name of the glyph table.
        QString symbol;
        QString name;
        // The lit share of the disc, 0 to 1.
        double lit = 0;
    };

    // A new moon, 2000-01-06 18:14 UTC, in seconds since 1970.
    static constexpr double referenceNewMoon = 947182440;
    // The mean synodic month, in days.
    static constexpr double synodicMonth = 29.530588853;

    // The phase of the moon at `instant`, from the mean month: each of the eight phases holds for
    // the eighth of the month centred on its own point.
    static Moon moon(const QDateTime& instant);
    // Sunrise and sunset of the local mean solar day at the place's longitude that contains
    // `instant`, by the sunrise equation (standard altitude -0.833°); none in polar day and
    // polar night. Degrees north and east.
    static std::optional<Sun> sun(const QDateTime& instant, double latitude, double longitude);
    // The next full moon of the mean month after `instant`: later by more than nothing and at
    // most one synodic month.
    static QDateTime nextFullMoon(const QDateTime& instant);
};
