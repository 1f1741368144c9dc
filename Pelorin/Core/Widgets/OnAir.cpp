/*
 * Turns change signals from the sound server and the cameras into properties, and mutes the
 * default microphone on request. Signals count only while active, so start reads both sources
 * afresh. A mute is settled in the sound server's reply, which stores the earlier switch state.
 * Toggling again, stopping and quitting all write that state back.
 */
#include "Pelorin/Core/Widgets/OnAir.h"

#include "Pelorin/Platform/SoundServer.h"

#include <QPointer>

OnAir::OnAir(SoundServer& sound, CameraUse& cameras, QObject* parent)
    : SwitchedFeed(parent), m_sound(sound), m_cameras(cameras)
{
    connect(&m_sound, &SoundServer::microphoneInUseChanged, this, [this] {
        if (isActive())
            readMicrophone();
    });
    connect(&m_sound, &SoundServer::availabilityChanged, this, [this] {
        if (isActive())
            readMicrophone();
    });
    connect(&m_cameras, &CameraUse::stateChanged, this, [this] {
        if (isActive())
            readCameras();
    });
}

OnAir::~OnAir() = default;

void OnAir::start()
{
    m_sound.setWatching(SoundServer::Watch::microphones, true);
    m_cameras.setWatching(true);
    readMicrophone();
    readCameras();
}

void OnAir::stop()
{
    m_cameras.setWatching(false);
    m_sound.setWatching(SoundServer::Watch::microphones, false);
    // With m_micMuted set, the toggle takes its unmute branch. A mute still waiting for its reply
    // isn't undone here but by that reply.
    if (m_micMuted)
        toggleMicMute();
}

void OnAir::readMicrophone()
{
    setIsAvailable(m_sound.isAvailable());
    setMicLive(m_sound.isMicrophoneInUse());
}

void OnAir::readCameras()
{
    // Read once, so both properties describe the same moment; noCamera makes both false.
    const CameraUse::State state = m_cameras.state();
    setCameraKnown(state != CameraUse::State::noCamera);
    setCameraLive(state == CameraUse::State::inUse);
}

void OnAir::toggleMicMute()
{
    if (m_micMuted) {
        setMicMuted(false);
        m_sound.setDefaultSourceMute(m_savedMute, nullptr);
        return;
    }
    if (m_isMuting)
        return;
    // Without this flag a second press would send another mute, whose reply would read the switch
    // as already on and overwrite the saved state.
    m_isMuting = true;
    const QPointer<OnAir> self(this);
    m_sound.setDefaultSourceMute(true, [self](std::optional<SoundServer::MuteChange> change) {
        if (!self)
            return;
        // Cleared before the checks, so a failed mute can be tried again.
        self->m_isMuting = false;
        // Only a switch that is now on counts; what it was before is what unmuting restores,
        // also when it was on already.
        if (!change || !change->after)
            return;
        self->m_savedMute = change->before;
        self->setMicMuted(true);
        // The widget went away while the mute was under way: undone at once.
        if (!self->isActive())
            self->toggleMicMute();
    });
}

void OnAir::restoreForQuit()
{
    if (!m_micMuted && !m_isMuting)
        return;
    // A mute under way finishes first, so what it read before is what comes back.
    if (m_isMuting)
        m_sound.finishPending(quitTimeoutMs);
    // Tested afresh, since the wait above may have run the reply that sets m_micMuted.
    if (m_micMuted) {
        setMicMuted(false);
        m_sound.setDefaultSourceMute(m_savedMute, nullptr);
    }
    m_sound.finishPending(quitTimeoutMs);
}

void OnAir::setMicLive(bool live)
{
    if (live == m_micLive)
        return;
    // Stored before the signal, so slots read the new value.
    m_micLive = live;
    Q_EMIT micLiveChanged();
}

void OnAir::setCameraLive(bool live)
{
    if (live == m_cameraLive)
        return;
    m_cameraLive = live;
    Q_EMIT cameraLiveChanged();
}

void OnAir::setMicMuted(bool muted)
{
    if (muted == m_micMuted)
        return;
    m_micMuted = muted;
    Q_EMIT micMutedChanged();
}

void OnAir::setIsAvailable(bool available)
{
    if (available == m_isAvailable)
        return;
    m_isAvailable = available;
    Q_EMIT isAvailableChanged();
}

void OnAir::setCameraKnown(bool known)
{
    if (known == m_cameraKnown)
        return;
    m_cameraKnown = known;
    Q_EMIT cameraKnownChanged();
}
