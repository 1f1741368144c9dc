#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The numbers the shared card parts draw by, for the views: text sizes from the card height,
// bar and ring fills, the liquid's surface, the chart's paths, and the perceptual colour mix.
class CardKit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The text size of a step (base, fraction) on a card `height` points tall.
    Q_INVOKABLE static double typeSize(double height, double base, double fraction);
    // A text size no smaller than the smallest text a card draws.
    Q_INVOKABLE static double textSize(double size);
    // The line a text of `size` takes on a face.
    Q_INVOKABLE static double lineHeight(double size);
    // Whether a face of `size` (a stored size name) on a card `height` points tall has room for
    // lines of text of `sizes` stacked, and `extra` points of bars and gaps between them; else it
    // shows its main line alone.
    Q_INVOKABLE static bool fits(const QString& size, double height, const QVariantList& sizes,
                                 double extra = 0);
    // The filled width of a progress bar: the fraction clamped to 0…1 (anything not a number: 0).
    Q_INVOKABLE static double barFill(double fraction, double width);
    // How much of a progress ring is drawn: 0.001 (a dot) up to 1.
    Q_INVOKABLE static double ringTrim(double ring);
    // The liquid's outline in a `width` × `height` rectangle, as an SVG path.
    Q_INVOKABLE static QString liquidPath(double width, double height, double level, double phase,
                                          double amplitude);
    // The same with its corners rounded by `radius`: a liquid filling a whole card.
    Q_INVOKABLE static QString liquidTilePath(double width, double height, double radius,
                                              double level, double phase, double amplitude);
    // A rectangle with corners rounded by `radius` (as a canvas's `roundedRect` draws it), as an
    // SVG path: a card's tile and the edges of its border.
    Q_INVOKABLE static QString roundedRectPath(double x, double y, double width, double height,
                                               double radius);
    // A glyph standing as a watermark on a `width` × `height` tile with corners rounded by
    // `radius`: set in the bold `family` at `pixelSize`, centred on (`centerX`, `centerY`),
    // turned by `degrees` (clockwise), and cut to the tile; as an SVG path.
    Q_INVOKABLE static QString watermarkPath(const QString& glyph, const QString& family,
                                             double pixelSize, double centerX, double centerY,
                                             double degrees, double width, double height,
                                             double radius);
    // The chart's line and area for `values` in a `width` × `height` chart; empty for fewer than
    // two values. The last point is the dot's centre.
    Q_INVOKABLE static QString chartLine(const QVariantList& values, double width, double height);
    Q_INVOKABLE static QString chartArea(const QVariantList& values, double width, double height);
    Q_INVOKABLE static QPointF chartLast(const QVariantList& values, double width, double height);
    // A kind's catalogue entries, by its stored name; empty for an unknown name.
    Q_INVOKABLE static QString title(const QString& kind);
    Q_INVOKABLE static QString shortTitle(const QString& kind);
    Q_INVOKABLE static QString symbol(const QString& kind);
    Q_INVOKABLE static QString detail(const QString& kind);
    // `color` moved toward `other` by `fraction` in the perceptual colour space.
    Q_INVOKABLE static QColor mix(const QColor& color, const QColor& other, double fraction);
};
