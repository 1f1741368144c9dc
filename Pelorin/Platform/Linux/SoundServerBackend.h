#pragma once

#include "Pelorin/Platform/SoundServer.h"

#include <QByteArray>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <optional>

// What speaks to the sound server through libpulse. It lives in a module of its own
// (pelorin-soundserver.so) that PulseSoundServer loads when the sound server is first needed, so
// that a dock without a card that watches microphones or mutes maps no audio library.
class SoundServerBackend {
public:
    enum class Device { source, sink };

    // The default devices and their mute switches.
    struct Mutes {
        std::optional<QByteArray> sink;
        std::optional<bool> sinkMuted;
        std::optional<QByteArray> source;
        std::optional<bool> sourceMuted;
        bool operator==(const Mutes&) const = default;
    };

    // One connection to the server, never made by starting a server. Every call blocks, bounded,
    // until the server answers: call them from one worker, one at a time.
    class Connection {
    public:
        virtual ~Connection() = default;
        // Connects when not connected; true when the server answers. A try that fails lets go of
        // everything it set up.
        virtual bool connect() = 0;
        // A connection is held (it may have been lost since).
        virtual bool isOpen() const = 0;
        virtual void disconnect() = 0;
        // Subscribes to the events of what is watched; with nothing watched, to none.
        virtual void subscribe(bool microphones, bool mutes) = 0;
        // Some program records from a microphone (not from a monitor of the speakers); none when
        // the server didn't tell.
        virtual std::optional<bool> microphoneInUse() = 0;
        virtual Mutes mutes() = 0;
        // The default device's mute switch.
        virtual std::optional<bool> mute(Device device) = 0;
        // Sets the default device's mute switch: how it was just before and just after.
        virtual std::optional<SoundServer::MuteChange> setMute(Device device, bool muted) = 0;
    };

    virtual ~SoundServerBackend() = default;

    // A connection, not made yet; `event` runs on the server's thread when a subscribed event
    // comes or the server goes away.
    virtual std::unique_ptr<Connection> connection(std::function<void()> event) = 0;
};

#define SoundServerBackend_iid "app.pelorin.Pelorin.SoundServerBackend/1"
Q_DECLARE_INTERFACE(SoundServerBackend, SoundServerBackend_iid)
