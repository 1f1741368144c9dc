#pragma once

#include "Pelorin/Platform/Linux/SoundServerBackend.h"

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;

// A connection to the sound server through libpulse's threaded main loop: its own thread runs the
// callbacks, each under the loop's lock, which the calling worker holds while it waits, at most
// 2 s for each answer.
class PulseConnection final : public SoundServerBackend::Connection {
public:
    explicit PulseConnection(std::function<void()> event);
    ~PulseConnection() override;

    bool connect() override;
    bool isOpen() const override { return m_loop != nullptr; }
    void disconnect() override;
    void subscribe(bool microphones, bool mutes) override;
    std::optional<bool> microphoneInUse() override;
    SoundServerBackend::Mutes mutes() override;
    std::optional<bool> mute(SoundServerBackend::Device device) override;
    std::optional<SoundServer::MuteChange> setMute(SoundServerBackend::Device device, bool muted) override;

private:
    template <typename Done>
    bool waitUntil(Done done);
    bool await(pa_operation* operation);
    bool isReady() const;
    static void signal(void* data);
    static void onState(pa_context* context, void* data);
    // Under the lock.
    std::optional<bool> readMicrophoneInUse();
    std::optional<QByteArray> defaultName(SoundServerBackend::Device device);
    std::optional<bool> muteOf(SoundServerBackend::Device device, const QByteArray& name);

    // Runs on the loop's thread.
    std::function<void()> m_event;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};
