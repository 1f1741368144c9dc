#pragma once

#include <QObject>

// Whether some program uses a camera. While watched, `state` follows the cameras as programs
// start and stop using them, and as cameras come and go; unwatched, it keeps its last value and
// nothing is listened to or looked at.
class CameraUse : public QObject {
    Q_OBJECT
public:
    enum class State {
        // No camera to look at: whether one is in use can't be told.
        noCamera,
        idle,
        inUse,
    };

    using QObject::QObject;

    virtual void setWatching(bool watching) = 0;
    // `idle` until the first look after watching began has answered.
    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged();
};
