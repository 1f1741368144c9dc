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
};
