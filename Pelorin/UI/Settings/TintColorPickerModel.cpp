/*
 * Keeps one colour in two forms, opaque RGB and hue, saturation and brightness, and changes both
 * together. Moves in the square and on the strip go through showHsv, which derives the colour; hex
 * text and colours set from outside go through setColor, which derives the HSV. Both paths emit
 * changed, and picked follows only when a user's change gives a different colour.
 */
#include "Pelorin/UI/Settings/TintColorPickerModel.h"

#include <algorithm>
#include <cmath>

namespace {

double clamped(double value)
{
    // NaN is caught first because std::clamp would hand it back unchanged.
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

// A hue moved past either end of the strip comes round from the other.
double wrapped(double hue)
{
    // 1.25 gives 0.25, -0.1 gives 0.9 and a whole 1 gives 0.
    return std::isfinite(hue) ? hue - std::floor(hue) : 0.0;
}

} // namespace

TintColorPickerModel::TintColorPickerModel(QObject* parent) : QObject(parent) {}

TintColorPickerModel::Hsv TintColorPickerModel::toHsv(const QColor& color, const Hsv& previous)
{
    const QColor rgb = color.toRgb();
    const double r = rgb.redF();
    const double g = rgb.greenF();
    const double b = rgb.blueF();
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    Hsv hsv;
    hsv.brightness = max;
    // Black has no saturation or hue of its own, and the division by max below would be by zero.
    if (max <= 0) {
        hsv.saturation = previous.saturation;
        hsv.hue = previous.hue;
        return hsv;
    }
    hsv.saturation = delta / max;
    if (delta <= 0) {
        hsv.hue = previous.hue;
        return hsv;
    }
    // Position on the colour circle in sixths, counted from red. Red 1, green 0, blue 0.5 gives
    // -0.5, which wraps to a hue of about 0.917.
    double sixths = 0;
    if (max == r)
        sixths = (g - b) / delta;
    else if (max == g)
        sixths = 2 + (b - r) / delta;
    else
        sixths = 4 + (r - g) / delta;
    hsv.hue = wrapped(sixths / 6);
    return hsv;
}

QColor TintColorPickerModel::fromHsv(const Hsv& hsv)
{
    const double s = clamped(hsv.saturation);
    const double v = clamped(hsv.brightness);
    const double sixths = wrapped(hsv.hue) * 6;
    // A tiny negative hue can round to exactly 1 when wrapped, which makes sixths 6; the remainder
    // brings that back to sector 0, inside the table.
    const int sector = int(std::floor(sixths)) % 6;
    const double f = sixths - std::floor(sixths);
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    // The hue's sixth of the circle: which channel is full, which empty, which in between.
    const double channels[6][3] = {{v, t, p}, {q, v, p}, {p, v, t},
                                   {p, q, v}, {t, p, v}, {v, p, q}};
    const double* rgb = channels[sector];
    return QColor::fromRgbF(float(rgb[0]), float(rgb[1]), float(rgb[2]));
}

QPointF TintColorPickerModel::squarePoint(const Hsv& hsv)
{
    return {clamped(hsv.saturation), 1 - clamped(hsv.brightness)};
}

TintColorPickerModel::Hsv TintColorPickerModel::fromSquarePoint(double hue, QPointF point)
{
    return {hue, clamped(point.x()), 1 - clamped(point.y())};
}

std::optional<QColor> TintColorPickerModel::parseHex(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    // toUInt in base 16 would also take a 0x prefix, so text such as 0x12ab has to be turned away
    // here.
    for (const QChar c : digits)
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return std::nullopt;
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
}

QString TintColorPickerModel::hexText(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return QString::asprintf("#%02x%02x%02x", rgb.red(), rgb.green(), rgb.blue());
}

QColor TintColorPickerModel::hueColor() const
{
    return fromHsv({m_hsv.hue, 1, 1});
}

void TintColorPickerModel::setColor(const QColor& color)
{
    if (!color.isValid())
        return;
    QColor opaque = color.toRgb();
    opaque.setAlphaF(1);
    m_color = opaque;
    m_hsv = toHsv(opaque, m_hsv);
    Q_EMIT changed();
}

void TintColorPickerModel::showHsv(const Hsv& hsv)
{
    // Colours are compared, not HSV: a new hue on a grey moves the strip and emits changed, but is
    // no pick.
    const QRgba64 before = m_color.rgba64();
    m_hsv = hsv;
    m_color = fromHsv(hsv);
    Q_EMIT changed();
    if (m_color.rgba64() != before)
        Q_EMIT picked(m_color);
}

void TintColorPickerModel::pickInSquare(double x, double y)
{
    showHsv(fromSquarePoint(m_hsv.hue, {x, y}));
}

void TintColorPickerModel::pickHue(double place)
{
    // Clamped, not wrapped, so that the strip's far end stays at 1 instead of jumping to 0.
    showHsv({clamped(place), m_hsv.saturation, m_hsv.brightness});
}

void TintColorPickerModel::moveInSquare(int dx, int dy)
{
    const QPointF point = squarePoint(m_hsv);
    pickInSquare(point.x() + dx * keyStep, point.y() + dy * keyStep);
}

void TintColorPickerModel::moveHue(int steps)
{
    // From 0.995 one step gives 1.005, wrapped to 0.005; a hue of exactly 1 is left there.
    double hue = m_hsv.hue + steps * keyStep;
    if (hue < 0 || hue > 1)
        hue = wrapped(hue);
    showHsv({hue, m_hsv.saturation, m_hsv.brightness});
}

bool TintColorPickerModel::pickHex(const QString& text)
{
    const std::optional<QColor> parsed = parseHex(text);
    if (!parsed)
        return false;
    const QRgba64 before = m_color.rgba64();
    setColor(*parsed);
    if (m_color.rgba64() != before)
        Q_EMIT picked(m_color);
    return true;
}
