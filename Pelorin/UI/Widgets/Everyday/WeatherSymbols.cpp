/*
 * Maps a weather symbol's name to a palette of three colours and to a stack of glyph parts, each
 * of which picks its colour by index into that palette. palette() and layers() both decide by the
 * name alone and must agree: a change to the colour number of a part needs a look at what
 * palette() puts there. paletteOf() and layersOf() repack the same results as variants for QML.
 */
#include "Pelorin/UI/Widgets/Everyday/WeatherSymbols.h"

#include "Pelorin/Core/Widgets/WeatherFeed.h"

const QColor WeatherSymbols::sun = QColor::fromRgbF(1.0f, 0.76f, 0.12f);
const QColor WeatherSymbols::rain = QColor::fromRgbF(0.30f, 0.65f, 1.00f);

namespace {

// White with 40 % of the rain colour, mixed by lightness so the blue stays soft.
QColor snow()
{
    // Moves each channel 40 % of the way from white to the rain colour: red 0.30 gives 1 - 0.70 *
    // 0.4 = 0.72, green 0.65 gives 0.86, and blue stays 1.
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
    // Scales the ink's own alpha instead of replacing it, so a translucent ink stays in
    // proportion: 0.5 becomes 0.3.
    secondary.setAlphaF(ink.alphaF() * 0.6f);
    // The sun is tested before the rain because "cloud.sun.rain.fill" holds both words: its
    // secondary colour must go to the sun, while the rain takes the third.
    if (clearSun || symbol.contains(QLatin1String("sun")))
        secondary = sun;
    else if (symbol.contains(QLatin1String("rain")) || symbol.contains(QLatin1String("drizzle"))
             || symbol.contains(QLatin1String("sleet")) || symbol.contains(QLatin1String("bolt")))
        secondary = rain;
    else if (symbol.contains(QLatin1String("snow")))
        secondary = snow();
    // The clear sun is drawn whole in colour 0, so for it alone the primary is the sun's colour
    // instead of the ink.
    return {clearSun ? sun : ink, secondary, rain};
}

QVariantList WeatherSymbols::paletteOf(const QString& symbol, const QColor& ink)
{
    QVariantList colors;
    for (const QColor& color : palette(symbol, ink))
        colors.append(color);
    return colors;
}

QList<WeatherSymbols::Layer> WeatherSymbols::layers(const QString& symbol)
{
    // Where the symbol's cloud ends and what falls from it begins, in the glyph's height.
    constexpr double cloudBottom = 0.62;
    const auto whole = [](const QString& glyph, int color) { return Layer{glyph, color}; };
    // The sun or moon peeking out at the top left, behind the cloud.
    const auto behind = [](const QString& glyph, int color) {
        return Layer{glyph, color, 0, 0, 0.6};
    };
    // A cloud over what falls from it: the same glyph shown as two bands.
    const auto cloudAndFall = [&](const QString& glyph, double x, double y, double size) {
        // Both bands share place and size and meet at `cloudBottom`, so together they make up the
        // full glyph without a gap or an overlap.
        return QList<Layer>{{glyph, 0, x, y, size, 0, cloudBottom},
                            {glyph, 1, x, y, size, cloudBottom, 1}};
    };

    // List order is drawing order, so the cloud comes last and covers part of the sun. Its offset
    // 0.18 plus its size 0.82 reaches exactly the icon's right edge.
    if (symbol == QLatin1String("cloud.sun.fill"))
        return {behind(QStringLiteral("sun.max.fill"), 1),
                Layer{QStringLiteral("cloud.fill"), 0, 0.18, 0.22, 0.82}};
    if (symbol == QLatin1String("cloud.moon.fill"))
        return {behind(QStringLiteral("moon"), 1),
                Layer{QStringLiteral("cloud.fill"), 0, 0.18, 0.22, 0.82}};
    if (symbol == QLatin1String("cloud.sun.rain.fill")
        || symbol == QLatin1String("cloud.moon.rain.fill")) {
        const bool sunny = symbol.contains(QLatin1String("sun"));
        QList<Layer> parts{
            behind(sunny ? QStringLiteral("sun.max.fill") : QStringLiteral("moon"), 1)};
        parts += cloudAndFall(QStringLiteral("cloud.rain.fill"), 0.18, 0.18, 0.82);
        // cloudAndFall() gives the falling band colour 1, which the sun or moon already uses here,
        // so the last part moves to colour 2. Back to front the colours are then 1, 0, 2.
        parts.last().color = 2;
        return parts;
    }
    // Must follow the sun and moon cases, whose names also start with "cloud.". A plain
    // "cloud.fill" has nothing falling from it and is drawn whole.
    if (symbol.startsWith(QLatin1String("cloud.")) && symbol != QLatin1String("cloud.fill"))
        return cloudAndFall(symbol, 0, 0, 1);
    if (symbol == QLatin1String("snowflake"))
        return cloudAndFall(symbol, 0, 0, 1);
    return {whole(symbol, 0)};
}

QVariantList WeatherSymbols::layersOf(const QString& symbol)
{
    QVariantList list;
    for (const Layer& layer : layers(symbol))
        list.append(QVariantMap{{QStringLiteral("glyph"), layer.glyph},
                                {QStringLiteral("color"), layer.color},
                                {QStringLiteral("x"), layer.x},
                                {QStringLiteral("y"), layer.y},
                                {QStringLiteral("size"), layer.size},
                                {QStringLiteral("from"), layer.from},
                                {QStringLiteral("to"), layer.to}});
    return list;
}
