#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the batteries card and its details show of the device list (each device as the model
// gives it: { name, symbol, percent, isCharging, id }).
class BatteriesFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static const QColor amber;
    static const QColor green;
    static const QColor red;
    static const QColor headerTint;

    // Red at 20 % or less, else amber while charging, else green.
    Q_INVOKABLE static QColor deviceColor(int percent, bool isCharging);
    // "Batteries" without devices, else each name and percent joined with " · ".
    Q_INVOKABLE static QString help(const QVariantList& devices);
    // The index of the device with the lowest level (the first of equals); -1 without devices.
    Q_INVOKABLE static int lowest(const QVariantList& devices);
    // "80%", with " · charging" while it charges.
    Q_INVOKABLE static QString status(int percent, bool isCharging);
    // "Left 80% · Right 75% · Case 40%": each part's name and level, in order; empty for none.
    Q_INVOKABLE static QString partsLine(const QVariantList& parts);
    Q_INVOKABLE static QColor tint() { return headerTint; }
};
