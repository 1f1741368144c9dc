#pragma once

#include <QObject>

#include <functional>

// Whether some program uses a camera, looked at on request (the system can't tell of changes).
class CameraUse {
public:
    enum class State {
        // No camera to look at: whether one is in use can't be told.
        noCamera,
        idle,
        inUse,
    };

    virtual ~CameraUse() = default;

    // Looks off the main thread and answers on `context`'s thread; never once `context` is gone.
    virtual void check(QObject* context, std::function<void(State)> reply) = 0;
};
