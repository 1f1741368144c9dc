#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the on-air card and its popover show, from the model's state.
class OnAirFace : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The on-air red of the card and the popover.
    Q_PROPERTY(QColor red READ red CONSTANT)

public:
    using QObject::QObject;

    static QColor red() { return QColor::fromRgbF(1.0f, 0.27f, 0.3f); }

    // "Mic and camera on", "Mic on", "Camera on" or "All quiet".
    Q_INVOKABLE static QString status(bool micLive, bool cameraLive);
    // What the state means for the user: muted first, then who uses what.
    Q_INVOKABLE static QString detail(bool micLive, bool cameraLive, bool micMuted);
    // The card's tooltip: the status and the detail.
    Q_INVOKABLE static QString help(bool micLive, bool cameraLive, bool micMuted);
    Q_INVOKABLE static QString micSymbol(bool micLive, bool micMuted);
    Q_INVOKABLE static QString cameraSymbol(bool cameraLive);
    Q_INVOKABLE static QString muteSymbol(bool micMuted);
    Q_INVOKABLE static QString muteHelp(bool micMuted);
    Q_INVOKABLE static QString muteButton(bool micMuted);
    Q_INVOKABLE static QString muteButtonSymbol(bool micMuted);
    // A device row's state: "In use", "Off", or for a camera that can't be seen "Can't tell".
    Q_INVOKABLE static QString rowState(bool on, bool known = true);
    // Without a sound server: the card's line and the popover's explanation.
    Q_INVOKABLE static QString unavailableAction();
    Q_INVOKABLE static QString unavailableMessage();
    // Why the camera row can't tell.
    Q_INVOKABLE static QString noCameraMessage();
};
