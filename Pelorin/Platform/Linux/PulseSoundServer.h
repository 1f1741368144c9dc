#pragma once

#include "Pelorin/Platform/SoundServer.h"

#include <QStringList>

#include <memory>

class QTimer;

// The sound server through libpulse: PulseAudio, or PipeWire's pulse server. One connection,
// made when first needed (never by starting a server), through the sound server module
// (pelorin-soundserver.so, see SoundServerBackend) that the first request loads; without the
// module no server answers, and the log says why once. Every request runs on the serial queue
// "app.pelorin.soundserver" and waits there, bounded, for the server's answers. While watched,
// the server's own change events (source outputs for the microphones; sinks, sources and the
// server's defaults for the mutes) tell when to look again; if the server goes away, it is looked
// for again every 10 s until it is back or the watches end.
class PulseSoundServer final : public SoundServer {
    Q_OBJECT
public:
    // `modulePaths`: where the module may be, tried in order.
    explicit PulseSoundServer(QStringList modulePaths = defaultModulePaths(), QObject* parent = nullptr);
    ~PulseSoundServer() override;

    static QStringList defaultModulePaths();

    void setWatching(Watch what, bool watching) override;
    bool isAvailable() const override { return m_available; }
    bool isMicrophoneInUse() const override { return m_micInUse; }

    void defaultSourceMute(MuteReply reply) override;
    void setDefaultSourceMute(bool muted, MuteChangeReply reply) override;
    void defaultSinkMute(MuteReply reply) override;
    void setDefaultSinkMute(bool muted, MuteChangeReply reply) override;

    void finishPending(int timeoutMs) override;

    struct Shared;

private:
    void deliver();
    void setAvailable(bool available);
    void setMicInUse(bool inUse);
    void lookAgain();
    bool isWatching() const { return m_watchingMicrophones || m_watchingMutes; }

    std::shared_ptr<Shared> m_shared;
    QTimer* m_retry;
    bool m_watchingMicrophones = false;
    bool m_watchingMutes = false;
    bool m_available = true;
    bool m_micInUse = false;
};
