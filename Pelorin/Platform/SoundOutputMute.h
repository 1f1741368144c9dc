#pragma once

#include <QObject>

#include <optional>

// The mute of the sound output that programs play to (the sound server's default output).
class SoundOutputMute : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the output is muted, as last heard from the sound server; none without one.
    virtual std::optional<bool> isMuted() const = 0;
    // Asks the sound server to mute or unmute the output; `changed` follows when it took.
    virtual void setMuted(bool muted) = 0;

Q_SIGNALS:
    // The mute, or whether there is a sound server, may have changed.
    void changed();
};
