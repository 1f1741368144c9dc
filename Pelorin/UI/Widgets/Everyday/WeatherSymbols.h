#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The symbol of a weather condition and the colours its layers take: the sun in the sun's
// colour, rain and storms in the rain's, snow in a pale blue, the rest in the ink.
class WeatherSymbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static const QColor sun;
    static const QColor rain;

    Q_INVOKABLE static QString symbol(int code, bool isDay);
    // Primary, secondary and tertiary colour of `symbol` drawn over `ink`.
    static QList<QColor> palette(const QString& symbol, const QColor& ink);
    Q_INVOKABLE static QVariantList paletteOf(const QString& symbol, const QColor& ink);

    // One drawn part of a symbol: the glyph of `glyph` at `size` (a fraction of the icon's size)
    // with its top left at `x`, `y`, of which only the band from `from` to `to` (fractions of
    // the glyph's height) shows, in the palette's colour number `color` (0 to 2).
    struct Layer {
        QString glyph;
        int color = 0;
        double x = 0;
        double y = 0;
        double size = 1;
        double from = 0;
        double to = 1;

        bool operator==(const Layer&) const = default;
    };
    // The parts of `symbol`, back to front: a sun or moon behind its cloud, a cloud above its
    // rain, snow, fog or lightning, each in its layer's colour.
    static QList<Layer> layers(const QString& symbol);
    // The same as maps for the view: { glyph, color, x, y, size, from, to }.
    Q_INVOKABLE static QVariantList layersOf(const QString& symbol);
};
