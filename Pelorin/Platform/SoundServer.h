#pragma once

#include <QObject>

#include <functional>
#include <optional>

// The desktop's sound server: whether some program records from a microphone, and the mute
// switch of the default microphone and of the default speakers. Requests answer on the main
// thread, in the order they were made; a request the server can't carry out (no server, no
// default device) answers none.
class SoundServer : public QObject {
    Q_OBJECT
public:
    // A mute switch just before and just after a request set it.
    struct MuteChange {
        bool before = false;
        bool after = false;
        bool operator==(const MuteChange&) const = default;
    };
    using MuteReply = std::function<void(std::optional<bool>)>;
    using MuteChangeReply = std::function<void(std::optional<MuteChange>)>;

    // What is listened to; each is watched on its own, for whoever needs it.
    enum class Watch {
        // `isMicrophoneInUse`.
        microphones,
        // `muteChanged`.
        mutes,
    };

    using QObject::QObject;

    // While anything is watched, `isAvailable` follows the server as it comes and goes, and what
    // is watched follows the server as it changes; unwatched, the values keep what they were and
    // nothing is listened to.
    virtual void setWatching(Watch what, bool watching) = 0;
    // A sound server answers; true until one was looked for and not found.
    virtual bool isAvailable() const = 0;
    // Some program records from a microphone (not from a monitor of the speakers).
    virtual bool isMicrophoneInUse() const = 0;

    // The default microphone's mute switch.
    virtual void defaultSourceMute(MuteReply reply) = 0;
    virtual void setDefaultSourceMute(bool muted, MuteChangeReply reply) = 0;
    // The default speakers' mute switch.
    virtual void defaultSinkMute(MuteReply reply) = 0;
    virtual void setDefaultSinkMute(bool muted, MuteChangeReply reply) = 0;

    // Waits, at most `timeoutMs`, until every request made so far has been carried out, then
    // runs the replies that are due, now, on the calling thread. For quitting.
    virtual void finishPending(int timeoutMs) = 0;

Q_SIGNALS:
    void availabilityChanged();
    void microphoneInUseChanged();
    // While mutes are watched: the default microphone's or speakers' mute switch changed, or
    // another device became the default one.
    void muteChanged();
};
