/*
 * Turns each mute request into a closure in one queue, which settle() runs in the order of the
 * calls. The closures look at the switches when they run, so a query queued behind a change sees
 * its result. Availability and microphone use change at once, outside the queue.
 */
#include "Support/FakeSoundServer.h"

void FakeSoundServer::defaultSourceMute(MuteReply reply)
{
    m_pending.append([this, reply] {
        if (reply)
            reply(sourceMuted);
    });
}

void FakeSoundServer::setDefaultSourceMute(bool muted, MuteChangeReply reply)
{
    m_pending.append([this, muted, reply] { answer(sourceMuted, true, muted, reply); });
}

void FakeSoundServer::defaultSinkMute(MuteReply reply)
{
    m_pending.append([this, reply] {
        if (reply)
            reply(sinkMuted);
    });
}

void FakeSoundServer::setDefaultSinkMute(bool muted, MuteChangeReply reply)
{
    m_pending.append([this, muted, reply] { answer(sinkMuted, false, muted, reply); });
}

void FakeSoundServer::answer(std::optional<bool>& device, bool source, bool muted, const MuteChangeReply& reply)
{
    std::optional<MuteChange> change;
    // Without a server or a device nothing is written, and the reply gets none.
    if (m_available && device) {
        writes.append({source, muted});
        // Built before the switch is overwritten, to hold the old value and the new: muting an
        // unmuted device gives {false, true}. No muteChanged() follows a change made by request.
        change = MuteChange{*device, muted};
        device = muted;
    }
    if (reply)
        reply(change);
}

void FakeSoundServer::finishPending(int)
{
    // The timeout is ignored, as the queue can be emptied at once.
    ++finishCalls;
    settle();
}

void FakeSoundServer::settle()
{
    // Each request leaves the queue before it runs, so one that a reply adds is carried out in
    // this same loop.
    while (!m_pending.isEmpty())
        m_pending.takeFirst()();
}

void FakeSoundServer::setAvailable(bool available)
{
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged();
}

void FakeSoundServer::setMicrophoneInUse(bool inUse)
{
    if (inUse == m_micInUse)
        return;
    m_micInUse = inUse;
    Q_EMIT microphoneInUseChanged();
}

void FakeSoundServer::muteFromOutside(bool source, bool muted)
{
    std::optional<bool>& device = source ? sourceMuted : sinkMuted;
    if (device == muted)
        return;
    // The switch changes even when nobody watches; only the signal depends on watching.
    device = muted;
    if (watchingMutes)
        Q_EMIT muteChanged();
}
