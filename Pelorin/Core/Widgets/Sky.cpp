/*
 * Works out moon phases and sun times by plain arithmetic on instants counted in UTC. The moon's
 * phase and the next full moon both start from the days since the last mean new moon; sunrise and
 * sunset go through Julian days to a transit time, then half the daylight to either side of it.
 * Nothing is kept between calls.
 */
#include "Pelorin/Core/Widgets/Sky.h"

#include <array>
#include <cmath>

namespace {

constexpr double secondsPerDay = 86400;
constexpr double pi = 3.141592653589793;
// Julian days begin at noon, so midnight of 1970-01-01 UTC falls on a half and noon of 2000-01-01
// on a whole number; the rounding in sun relies on this.
constexpr double julianDate1970 = 2440587.5;
constexpr double julianDate2000 = 2451545.0;
// sin(23.4397°), the obliquity of the ecliptic.
constexpr double sinObliquity = 0.39778370349342274;
// sin(-0.833°): the upper limb on the horizon, with refraction.
constexpr double sinSunAltitude = -0.014538080502496949;

struct Phase {
    const char* symbol;
    const char* name;
};

// Indexed by eighths of the month counted from new moon, so the order matters.
constexpr std::array<Phase, 8> phases{{
    {"moonphase.new.moon", "New moon"},
    {"moonphase.waxing.crescent", "Waxing crescent"},
    {"moonphase.first.quarter", "First quarter"},
    {"moonphase.waxing.gibbous", "Waxing gibbous"},
    {"moonphase.full.moon", "Full moon"},
    {"moonphase.waning.gibbous", "Waning gibbous"},
    {"moonphase.last.quarter", "Last quarter"},
    {"moonphase.waning.crescent", "Waning crescent"},
}};

double radians(double degrees)
{
    return degrees * pi / 180;
}

double degrees(double radians)
{
    return radians * 180 / pi;
}

double seconds(const QDateTime& instant)
{
    return double(instant.toMSecsSinceEpoch()) / 1000;
}

QDateTime instantAt(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)), Qt::UTC);
}

// The age of the mean moon at `instant`, in days: 0 up to one synodic month.
double moonAge(const QDateTime& instant)
{
    const double days = (seconds(instant) - Sky::referenceNewMoon) / secondsPerDay;
    double age = std::fmod(days, Sky::synodicMonth);
    // fmod keeps the sign of its input: one day before the reference gives -1, which becomes about
    // 28.53.
    if (age < 0)
        age += Sky::synodicMonth;
    return age;
}

} // namespace

Sky::Moon Sky::moon(const QDateTime& instant)
{
    const double fraction = moonAge(instant) / synodicMonth;
    // A fraction of 0.95 gives 7.6, rounded to 8; the remainder brings it back to 0, the new moon.
    const int index = int(std::round(fraction * 8)) % 8;
    const Phase& phase = phases[size_t(index)];
    return Moon{QString::fromLatin1(phase.symbol), QString::fromLatin1(phase.name),
                (1 - std::cos(2 * pi * fraction)) * 0.5};
}

std::optional<Sky::Sun> Sky::sun(const QDateTime& instant, double latitude, double longitude)
{
    double x = seconds(instant) / secondsPerDay + julianDate1970 - julianDate2000 + 0.0008;
    x = x + longitude / 360;
    // Rounding in local mean time picks the noon of the local day; the shift is then undone. At
    // 90° east that noon lies 0.25 day before the UTC one.
    const double day = std::round(x) - longitude / 360;
    const double meanAnomaly = std::fmod(357.5291 + 0.98560028 * day, 360);
    const double m = radians(meanAnomaly);
    const double centre = 1.9148 * std::sin(m) + 0.02 * std::sin(2 * m) + 0.0003 * std::sin(3 * m);
    const double eclipticLongitude = std::fmod(meanAnomaly + centre + 180 + 102.9372, 360);
    const double transit = day + julianDate2000 + 0.0053 * std::sin(m)
        - 0.0069 * std::sin(2 * radians(eclipticLongitude));
    const double declination = std::asin(std::sin(radians(eclipticLongitude)) * sinObliquity);
    const double phi = radians(latitude);
    const double c = (sinSunAltitude - std::sin(phi) * std::sin(declination))
        / (std::cos(phi) * std::cos(declination));
    // The sun stays above or below the horizon all day.
    if (std::isnan(c) || std::fabs(c) > 1)
        return std::nullopt;
    // With c = 0 the angle is 90°, so 0.25 day on each side of transit: twelve hours of sun.
    const double halfDay = degrees(std::acos(c)) / 360;
    const double rise = (transit - halfDay - julianDate1970) * secondsPerDay;
    const double set = (transit + halfDay - julianDate1970) * secondsPerDay;
    if (!std::isfinite(rise) || !std::isfinite(set))
        return std::nullopt;
    return Sun{instantAt(rise), instantAt(set)};
}

QDateTime Sky::nextFullMoon(const QDateTime& instant)
{
    const double half = 14.7652944265;
    const double age = moonAge(instant);
    // At age 10 the wait is about 4.77 days; at age 20 this month's full moon has passed, and it
    // is about 24.30.
    const double wait = age < half ? half - age : synodicMonth + half - age;
    // Whole milliseconds: at least one, so the full moon always lies ahead.
    const qint64 msecs = std::max<qint64>(1, std::llround(wait * secondsPerDay * 1000));
    return instant.toUTC().addMSecs(msecs);
}
