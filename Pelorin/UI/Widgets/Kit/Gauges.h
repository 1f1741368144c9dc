#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The figures the two gauges of the card faces draw by: the ring's arc and the progress line's
// fill and percentage.
class Gauges : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // How much of the ring the arc covers: the progress held to 0.001 (a dot at the top) … 1; a
    // progress that is not a number fills the ring.
    Q_INVOKABLE static double ringTrim(double progress);
    // A fraction as a whole percentage, truncated toward zero: 0.996 → "99%", 1.2 → "120%".
    // "—" for what is not a finite fraction.
    Q_INVOKABLE static QString percent(double progress);
    // The width of the progress line's fill over a bar `barWidth` wide: the progress's share of
    // it, never under 4 points (a short capsule at the start). Not held to the bar.
    Q_INVOKABLE static double lineFill(double progress, double barWidth);
};
