#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the system card and its details show of the sampler's figures: colours, symbols and texts.
class SystemFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static const QColor batteryGreen;
    static const QColor chargingAmber;
    static const QColor memoryViolet;
    static const QColor red;

    // Green, amber while charging, red at 20 % or less away from the adapter.
    Q_INVOKABLE static QColor batteryColor(int percent, bool isCharging, bool onPower);
    Q_INVOKABLE static QString batterySymbol(bool isCharging);
    // A gauge's level from a percent; a missing one is 0. Not clamped.
    Q_INVOKABLE static double level(const QVariant& percent);
    // A gauge's figure: the bare number, or an en dash while unknown.
    Q_INVOKABLE static QString gaugeText(const QVariant& percent);
    // The details' rows.
    Q_INVOKABLE static QString batteryLine(int percent, bool isCharging, bool onPower);
    Q_INVOKABLE static QString loadLine(const QVariant& percent);
    Q_INVOKABLE static QString usedLine(const QVariant& percent);
    Q_INVOKABLE static QColor memoryColor() { return memoryViolet; }
    // Said when "Open System Monitor" finds none installed.
    Q_INVOKABLE static QString noMonitorText();
    // The still liquid filled to `level` across a `width` × `height` tile with corners of
    // `radius`, cut to the tile's rounded outline, as an SVG path.
    Q_INVOKABLE static QString cardLiquid(double width, double height, double level, double radius);
};
