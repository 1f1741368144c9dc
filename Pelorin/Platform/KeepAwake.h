#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Holds the screen on while the user is idle: the desktop's screen saver is asked to stay off
// until the hold is released or the program ends.
class KeepAwake {
public:
    // Answers with the hold's token, or none when the desktop refused or didn't answer.
    using Reply = std::function<void(std::optional<quint64> hold)>;

    virtual ~KeepAwake() = default;

    // Asks for a hold named `reason`; answers once on `context`'s thread, never once it is gone.
    virtual void hold(const QString& reason, QObject* context, Reply reply) = 0;
    // Lets go of a hold given by `hold`; an unknown token does nothing.
    virtual void release(quint64 hold) = 0;
};
