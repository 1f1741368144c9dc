#include "Pelorin/UI/Widgets/Everyday/WeatherSymbols.h"

#include "Pelorin/Core/Widgets/WeatherFeed.h"

const QColor WeatherSymbols::sun = QColor::fromRgbF(1.0f, 0.76f, 0.12f);
const QColor WeatherSymbols::rain = QColor::fromRgbF(0.30f, 0.65f, 1.00f);

namespace {

// White with 40 % of the rain colour, mixed by lightness so the blue stays soft.
QColor snow()
{
    const auto mix = [](double rain) { return float(1 + (rain - 1) * 0.4); };
    return QColor::fromRgbF(mix(WeatherSymbols::rain.redF()), mix(WeatherSymbols::rain.greenF()),
                            mix(WeatherSymbols::rain.blueF()));
}

} // namespace

QString WeatherSymbols::symbol(int code, bool isDay)
{
    return WeatherFeed::condition(code, isDay).symbol;
}

QList<QColor> WeatherSymbols::palette(const QString& symbol, const QColor& ink)
{
    const bool clearSun = symbol == QLatin1String("sun.max.fill");
    QColor secondary = ink;
    secondary.setAlphaF(ink.alphaF() * 0.6f);
    if (clearSun || symbol.contains(QLatin1String("sun")))
        secondary = sun;
    else if (symbol.contains(QLatin1String("rain")) || symbol.contains(QLatin1String("drizzle"))
             || symbol.contains(QLatin1String("sleet")) || symbol.contains(QLatin1String("bolt")))
        secondary = rain;
    else if (symbol.contains(QLatin1String("snow")))
        secondary = snow();
    return {clearSun ? sun : ink, secondary, rain};
}

QVariantList WeatherSymbols::paletteOf(const QString& symbol, const QColor& ink)
{
    QVariantList colors;
    for (const QColor& color : palette(symbol, ink))
        colors.append(color);
    return colors;
}
