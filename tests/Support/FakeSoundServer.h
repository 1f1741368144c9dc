#pragma once

#include "Pelorin/Platform/SoundServer.h"

#include <QList>

// A sound server that a test scripts. Its state is set through the setters (which tell as the
// real one does); requests wait until `settle()` (or `finishPending`) carries them out against
// the switches below, in order.
class FakeSoundServer final : public SoundServer {
    Q_OBJECT
public:
    void setWatching(Watch what, bool on) override
    {
        (what == Watch::microphones ? watchingMicrophones : watchingMutes) = on;
    }
    bool isAvailable() const override { return m_available; }
    bool isMicrophoneInUse() const override { return m_micInUse; }

    void defaultSourceMute(MuteReply reply) override;
    void setDefaultSourceMute(bool muted, MuteChangeReply reply) override;
    void defaultSinkMute(MuteReply reply) override;
    void setDefaultSinkMute(bool muted, MuteChangeReply reply) override;
    void finishPending(int timeoutMs) override;

    void setAvailable(bool available);
    void setMicrophoneInUse(bool inUse);
    // Another program sets the speakers' or the microphone's mute switch; told while watched.
    void muteFromOutside(bool source, bool muted);
    // Carries out every request made so far.
    void settle();
    int pendingCount() const { return int(m_pending.size()); }

    bool watchingMicrophones = false;
    bool watchingMutes = false;
    // The default devices' switches; none: no default device (requests answer none).
    std::optional<bool> sourceMuted = false;
    std::optional<bool> sinkMuted = false;
    // Mute requests carried out, in order: (source?, muted).
    QList<QPair<bool, bool>> writes;
    int finishCalls = 0;

private:
    void answer(std::optional<bool>& device, bool source, bool muted, const MuteChangeReply& reply);

    bool m_available = true;
    bool m_micInUse = false;
    QList<std::function<void()>> m_pending;
};
