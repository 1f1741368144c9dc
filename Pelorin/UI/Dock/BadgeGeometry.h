#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// The sizes of the badge over an app icon's top-trailing corner, all from its height h: the
// larger of 0.36 × the icon's side and 14. The text is 0.62 h, padded 0.28 h on each side, in a
// capsule at least h wide (one digit makes a circle), moved 0.3 h right and 0.2 h up so that it
// straddles the corner.
class BadgeGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double minimumHeight = 14;

    using QObject::QObject;

    Q_INVOKABLE static double height(double iconSize);
    Q_INVOKABLE static double fontSize(double iconSize);
    Q_INVOKABLE static double sidePadding(double iconSize);
    // The capsule's width around a text `textWidth` wide: never cut, never below h.
    Q_INVOKABLE static double width(double iconSize, double textWidth);
    // How far the badge moves from where its host puts it: right and up (negative y).
    Q_INVOKABLE static QPointF offset(double iconSize);
};
