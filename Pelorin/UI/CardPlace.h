#pragma once

#include "Pelorin/UI/DockParts.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A place that holds widget cards: the dock bar, the desktop widgets, the settings gallery. Every
// card standing there reads and acts on the long-lived parts the place is given.
class CardPlace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A place is made by the application")

public:
    using QObject::QObject;

    virtual const DockParts& parts() const = 0;
};
