#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The numbers of the dock items' arrival and departure on a mode switch: the old mode's app
// buttons and widget cards shrink, fade and sink toward the screen edge, the new ones rise out
// of it one after another. The views play the motion; these are its delays, distances and
// directions. Other running apps, the stack tiles and the mode controls take no part.
class DockArrival : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Item { app, widget };
    Q_ENUM(Item)

    static constexpr double hiddenScale = 0.6;
    static constexpr double stagger = 0.018; // seconds between two arrivals
    static constexpr int staggeredItems = 10;
    static constexpr double springResponse = 0.36;
    static constexpr double springDamping = 0.74;
    static constexpr double fadeInSeconds = 0.18; // arrival with less motion
    static constexpr double departSeconds = 0.12;
    static constexpr double fadeOutSeconds = 0.1; // departure with less motion

    using QObject::QObject;

    // When an item starts to arrive, after the first one: 18 ms per place, all from the eleventh
    // on together; at once with less motion.
    Q_INVOKABLE static double arrivalDelay(int index, bool reduceMotion);
    // When a leaving item starts: app buttons 5 ms per place up to the seventh, widgets at once.
    Q_INVOKABLE static double departureDelay(DockArrival::Item item, int index);
    // How far a hidden item sits toward the screen edge, and how far a leaving one sinks.
    Q_INVOKABLE static double travel(DockArrival::Item item, double iconSize);
    Q_INVOKABLE static double departureOffset(DockArrival::Item item, double iconSize);
    // The offset of `distance` toward the screen edge of a dock at `position` ("bottom", "left",
    // "right"): down, left or right.
    Q_INVOKABLE static QPointF towardEdge(const QString& position, double distance);
    // The point of an item (0 to 1 of its width and height) that scales stay anchored at: the
    // centre of its side facing the screen edge.
    Q_INVOKABLE static QPointF anchor(const QString& position);
    // The identity of a mode section item: a switch gives every item a new one, so it arrives
    // again even when both modes hold it.
    static QString identity(const QString& modeID, const QString& key);
};
