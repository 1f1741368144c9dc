#pragma once

#include "Pelorin/Core/Widgets/SwitchedFeed.h"

#include "Pelorin/Platform/CameraUse.h"

#include <optional>

class SoundServer;

// The on-air control: whether some program records from a microphone or uses a camera, and a
// one-click mute of the microphone (the default microphone's mute switch in the sound server).
// Watches only while a widget shows it (`isActive`): the sound server tells of recordings as they
// start and stop, the cameras of programs that start and stop using them. Main thread only.
class OnAir final : public SwitchedFeed {
    Q_OBJECT
    Q_PROPERTY(bool micLive READ micLive NOTIFY micLiveChanged)
    Q_PROPERTY(bool cameraLive READ cameraLive NOTIFY cameraLiveChanged)
    Q_PROPERTY(bool micMuted READ micMuted NOTIFY micMutedChanged)
    // A sound server answers; without one nothing can be told or muted.
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)
    // There is a camera to look at; without one, whether a camera is in use can't be told.
    Q_PROPERTY(bool cameraKnown READ cameraKnown NOTIFY cameraKnownChanged)

public:
    // How long quitting waits for the sound server.
    static constexpr int quitTimeoutMs = 2000;

    OnAir(SoundServer& sound, CameraUse& cameras, QObject* parent = nullptr);
    ~OnAir() override;

    bool micLive() const { return m_micLive; }
    bool cameraLive() const { return m_cameraLive; }
    bool micMuted() const { return m_micMuted; }
    bool isAvailable() const { return m_isAvailable; }
    bool cameraKnown() const { return m_cameraKnown; }
    // A mute was asked for and has not answered yet.
    bool isMuting() const { return m_isMuting; }

    // Mutes when not muted, unmutes when muted; ignored while a mute is under way.
    Q_INVOKABLE void toggleMicMute();

    // Gives the microphone back the mute state it had before this control muted it, also when a
    // mute is still under way (that mute is finished first). Returns once the sound server has
    // done it, or after a bounded wait; does nothing when nothing was muted.
    void restoreForQuit();

Q_SIGNALS:
    void micLiveChanged();
    void cameraLiveChanged();
    void micMutedChanged();
    void isAvailableChanged();
    void cameraKnownChanged();

protected:
    void start() override;
    void stop() override;

private:
    void readMicrophone();
    void readCameras();
    void setMicLive(bool live);
    void setCameraLive(bool live);
    void setMicMuted(bool muted);
    void setIsAvailable(bool available);
    void setCameraKnown(bool known);

    SoundServer& m_sound;
    CameraUse& m_cameras;
    bool m_micLive = false;
    bool m_cameraLive = false;
    bool m_micMuted = false;
    bool m_isAvailable = true;
    bool m_cameraKnown = true;
    bool m_isMuting = false;
    // The microphone's mute switch before this control muted it.
    bool m_savedMute = false;
};
