#include "Pelorin/Platform/Linux/PulseSoundServer.h"

#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

PELORIN_LOGGING_CATEGORY(lcSoundServer, "SoundServer")

namespace {

// How long one answer of the server may take, and how many entries of a list are looked at.
constexpr int answerTimeoutMs = 2000;
constexpr int listBound = 4096;
constexpr int retrySeconds = 10;

enum class Device { source, sink };

// The default devices and their mute switches, as a watch of the mutes last saw them.
struct Mutes {
    std::optional<QByteArray> sink;
    std::optional<bool> sinkMuted;
    std::optional<QByteArray> source;
    std::optional<bool> sourceMuted;
    bool operator==(const Mutes&) const = default;
};

} // namespace

// The connection: made, used and ended on the queue only; libpulse's own thread runs the
// callbacks, each under the loop's lock, which the queue holds while it waits.
struct PulseSoundServer::Shared {
    explicit Shared(PulseSoundServer* owner) : owner(owner) {}

    QPointer<PulseSoundServer> owner;
    SerialQueue queue{QStringLiteral("app.pelorin.soundserver")};

    // Replies due on the main thread, and the requests not carried out yet.
    std::mutex mutex;
    std::condition_variable settled;
    std::vector<std::function<void()>> due;
    int pending = 0;

    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool watchingMicrophones = false; // queue only
    bool watchingMutes = false;       // queue only
    std::optional<Mutes> mutes;       // queue only: as the last look saw them
    bool toldMissing = false;       // queue only: the log says a missing server once
    // Queue only: when a connection was last tried and no server answered.
    std::optional<std::chrono::steady_clock::time_point> missedAt;
    std::atomic_bool lookQueued{false};
    std::weak_ptr<Shared> self;

    // Runs `job` on the queue; what it returns runs on the main thread, in order.
    void request(std::function<std::function<void()>()> job)
    {
        {
            const std::lock_guard lock(mutex);
            ++pending;
        }
        queue.post([this, job = std::move(job)] { finish(job()); });
    }

    void finish(std::function<void()> reply)
    {
        {
            const std::lock_guard lock(mutex);
            if (reply)
                due.push_back(std::move(reply));
            --pending;
        }
        settled.notify_all();
        if (owner)
            QMetaObject::invokeMethod(owner.data(), &PulseSoundServer::deliver, Qt::QueuedConnection);
    }

    // --- on the queue ---

    // Waits under the loop's lock until `done` holds or the time is up.
    template <typename Done>
    bool waitUntil(Done done)
    {
        struct Alarm {
            pa_threaded_mainloop* loop;
            bool rang = false;
        } alarm{loop};
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
        timeval when{};
        pa_gettimeofday(&when);
        pa_timeval_add(&when, pa_usec_t(answerTimeoutMs) * PA_USEC_PER_MSEC);
        pa_time_event* event = api->time_new(
            api, &when,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
                auto* a = static_cast<Alarm*>(data);
                a->rang = true;
                pa_threaded_mainloop_signal(a->loop, 0);
            },
            &alarm);
        while (!done() && !alarm.rang)
            pa_threaded_mainloop_wait(loop);
        api->time_free(event);
        return done();
    }

    // Waits for an operation under the loop's lock; false when it did not finish in time.
    bool await(pa_operation* operation)
    {
        if (!operation)
            return false;
        const bool finished =
            waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        if (!finished)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return finished;
    }

    static void signal(void* data) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(data), 0); }

    bool isReady() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }

    void disconnect()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_lock(loop);
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_set_subscribe_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }

    // Connects when not connected; true when the server answers.
    bool connect()
    {
        if (loop && isReady())
            return true;
        disconnect();
        loop = pa_threaded_mainloop_new();
        if (!loop)
            return false;
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Pelorin");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "app.pelorin.Pelorin");
        context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), "Pelorin", properties);
        pa_proplist_free(properties);
        if (!context || pa_threaded_mainloop_start(loop) < 0) {
            if (context)
                pa_context_unref(context);
            context = nullptr;
            pa_threaded_mainloop_free(loop);
            loop = nullptr;
            return false;
        }
        pa_threaded_mainloop_lock(loop);
        pa_context_set_state_callback(context, [](pa_context*, void* data) { signal(data); }, loop);
        bool ready = false;
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            waitUntil([this] {
                const pa_context_state_t state = pa_context_get_state(context);
                return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
            });
            ready = isReady();
        }
        if (ready) {
            // From now on a state change means the server went away.
            pa_context_set_state_callback(context, &Shared::onState, this);
            pa_context_set_subscribe_callback(context, &Shared::onEvent, this);
        }
        pa_threaded_mainloop_unlock(loop);
        if (!ready) {
            if (!std::exchange(toldMissing, true))
                qCInfo(lcSoundServer) << "No sound server answers";
            disconnect();
            missedAt = std::chrono::steady_clock::now();
        } else {
            toldMissing = false;
            missedAt.reset();
        }
        return ready;
    }

    static void onState(pa_context* context, void* data)
    {
        auto* shared = static_cast<Shared*>(data);
        pa_threaded_mainloop_signal(shared->loop, 0);
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
            return;
        // Gone: the next look connects again, and tells that the server is missing.
        shared->queueLook();
    }

    static void onEvent(pa_context*, pa_subscription_event_type_t, uint32_t, void* data)
    {
        static_cast<Shared*>(data)->queueLook();
    }

    // A look at what is watched, once for any number of events before it runs.
    void queueLook()
    {
        if (lookQueued.exchange(true))
            return;
        const std::weak_ptr<Shared> weak = self;
        queue.post([weak] {
            if (const std::shared_ptr<Shared> shared = weak.lock()) {
                shared->lookQueued = false;
                shared->finishLook();
            }
        });
    }

    void finishLook()
    {
        {
            const std::lock_guard lock(mutex);
            ++pending;
        }
        finish(look());
    }

    // Subscribes to what is watched and tells whether the server answers, whether a microphone
    // records and whether a mute switch changed since the look before.
    std::function<void()> look()
    {
        const QPointer<PulseSoundServer> target = owner;
        if (!watchingMicrophones && !watchingMutes)
            return nullptr;
        if (!connect())
            return [target, microphones = watchingMicrophones] {
                if (target) {
                    target->setAvailable(false);
                    if (microphones)
                        target->setMicInUse(false);
                }
            };
        int mask = PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER;
        if (watchingMicrophones)
            mask |= PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT;
        if (watchingMutes)
            mask |= PA_SUBSCRIPTION_MASK_SINK;
        pa_threaded_mainloop_lock(loop);
        await(pa_context_subscribe(
            context, pa_subscription_mask_t(mask),
            [](pa_context*, int, void* data) { signal(data); }, loop));
        const std::optional<bool> live = watchingMicrophones ? microphoneInUse() : std::nullopt;
        bool muteChanged = false;
        if (watchingMutes) {
            const Mutes now = readMutes();
            // The first look only learns how they are: whoever watches read them already.
            muteChanged = mutes && *mutes != now;
            mutes = now;
        }
        pa_threaded_mainloop_unlock(loop);
        if (watchingMicrophones && !live && !muteChanged)
            return nullptr;
        return [target, live, muteChanged] {
            if (!target)
                return;
            target->setAvailable(true);
            if (live)
                target->setMicInUse(*live);
            if (muteChanged && target->m_watchingMutes)
                Q_EMIT target->muteChanged();
        };
    }

    // Under the lock: the default devices and their mute switches.
    Mutes readMutes()
    {
        Mutes now;
        now.sink = defaultName(Device::sink);
        now.source = defaultName(Device::source);
        if (now.sink)
            now.sinkMuted = muteOf(Device::sink, *now.sink);
        if (now.source)
            now.sourceMuted = muteOf(Device::source, *now.source);
        return now;
    }

    void unsubscribe()
    {
        if (!isReady())
            return;
        pa_threaded_mainloop_lock(loop);
        await(pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_NULL,
                                   [](pa_context*, int, void* data) { signal(data); }, loop));
        pa_threaded_mainloop_unlock(loop);
    }

    // Under the lock: a source output that is not corked, on a source that is not a monitor.
    std::optional<bool> microphoneInUse()
    {
        struct Lists {
            pa_threaded_mainloop* loop;
            QSet<uint32_t> monitors;
            QList<uint32_t> recording;
            int seen = 0;
        } lists{loop, {}, {}, 0};
        const bool sources = await(pa_context_get_source_info_list(
            context,
            [](pa_context*, const pa_source_info* info, int eol, void* data) {
                auto* l = static_cast<Lists*>(data);
                if (eol) {
                    pa_threaded_mainloop_signal(l->loop, 0);
                    return;
                }
                if (info && ++l->seen <= listBound && info->monitor_of_sink != PA_INVALID_INDEX)
                    l->monitors.insert(info->index);
            },
            &lists));
        lists.seen = 0;
        const bool outputs = await(pa_context_get_source_output_info_list(
            context,
            [](pa_context*, const pa_source_output_info* info, int eol, void* data) {
                auto* l = static_cast<Lists*>(data);
                if (eol) {
                    pa_threaded_mainloop_signal(l->loop, 0);
                    return;
                }
                if (info && ++l->seen <= listBound && !info->corked)
                    l->recording.append(info->source);
            },
            &lists));
        if (!sources || !outputs)
            return std::nullopt;
        return std::any_of(lists.recording.cbegin(), lists.recording.cend(),
                           [&](uint32_t source) { return !lists.monitors.contains(source); });
    }

    // Under the lock: the default device's name.
    std::optional<QByteArray> defaultName(Device device)
    {
        struct Answer {
            pa_threaded_mainloop* loop;
            Device device;
            std::optional<QByteArray> name;
        } answer{loop, device, std::nullopt};
        await(pa_context_get_server_info(
            context,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* a = static_cast<Answer*>(data);
                const char* name = !info ? nullptr
                                   : a->device == Device::source ? info->default_source_name
                                                                 : info->default_sink_name;
                if (name && *name)
                    a->name = QByteArray(name);
                pa_threaded_mainloop_signal(a->loop, 0);
            },
            &answer));
        return answer.name;
    }

    // Under the lock: the named device's mute switch.
    std::optional<bool> muteOf(Device device, const QByteArray& name)
    {
        struct Answer {
            pa_threaded_mainloop* loop;
            std::optional<bool> muted;
        } answer{loop, std::nullopt};
        if (device == Device::source) {
            await(pa_context_get_source_info_by_name(
                context, name.constData(),
                [](pa_context*, const pa_source_info* info, int eol, void* data) {
                    auto* a = static_cast<Answer*>(data);
                    if (info && !eol)
                        a->muted = info->mute != 0;
                    if (eol)
                        pa_threaded_mainloop_signal(a->loop, 0);
                },
                &answer));
        } else {
            await(pa_context_get_sink_info_by_name(
                context, name.constData(),
                [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                    auto* a = static_cast<Answer*>(data);
                    if (info && !eol)
                        a->muted = info->mute != 0;
                    if (eol)
                        pa_threaded_mainloop_signal(a->loop, 0);
                },
                &answer));
        }
        return answer.muted;
    }

    // A read polled every few seconds doesn't set up a connection (a loop thread and a socket)
    // again and again while no server is there: within `retrySeconds` of a miss it answers
    // "none" at once; after that it tries again. Changes always try.
    bool missedLately() const
    {
        return !loop && missedAt
            && std::chrono::steady_clock::now() - *missedAt < std::chrono::seconds(retrySeconds);
    }

    std::optional<bool> readMute(Device device)
    {
        if (missedLately() || !connect())
            return std::nullopt;
        pa_threaded_mainloop_lock(loop);
        std::optional<bool> muted;
        if (const std::optional<QByteArray> name = defaultName(device))
            muted = muteOf(device, *name);
        pa_threaded_mainloop_unlock(loop);
        return muted;
    }

    std::optional<MuteChange> writeMute(Device device, bool muted)
    {
        if (!connect())
            return std::nullopt;
        pa_threaded_mainloop_lock(loop);
        std::optional<MuteChange> change;
        if (const std::optional<QByteArray> name = defaultName(device)) {
            const std::optional<bool> before = muteOf(device, *name);
            struct Answer {
                pa_threaded_mainloop* loop;
                bool ok = false;
            } answer{loop};
            const auto done = [](pa_context*, int success, void* data) {
                auto* a = static_cast<Answer*>(data);
                a->ok = success != 0;
                pa_threaded_mainloop_signal(a->loop, 0);
            };
            const bool sent =
                before
                && await(device == Device::source
                             ? pa_context_set_source_mute_by_name(context, name->constData(), muted, done, &answer)
                             : pa_context_set_sink_mute_by_name(context, name->constData(), muted, done, &answer))
                && answer.ok;
            const std::optional<bool> after = sent ? muteOf(device, *name) : std::nullopt;
            if (before && after)
                change = MuteChange{*before, *after};
        }
        pa_threaded_mainloop_unlock(loop);
        return change;
    }
};

PulseSoundServer::PulseSoundServer(QObject* parent)
    : SoundServer(parent), m_shared(std::make_shared<Shared>(this)), m_retry(new QTimer(this))
{
    m_shared->self = m_shared;
    m_retry->setInterval(retrySeconds * 1000);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &PulseSoundServer::lookAgain);
}

PulseSoundServer::~PulseSoundServer()
{
    Shared* shared = m_shared.get();
    shared->queue.post([shared] { shared->disconnect(); });
    shared->queue.waitForIdle();
}

void PulseSoundServer::setWatching(Watch what, bool watching)
{
    bool& flag = what == Watch::microphones ? m_watchingMicrophones : m_watchingMutes;
    if (watching == flag)
        return;
    flag = watching;
    Shared* shared = m_shared.get();
    const bool microphones = m_watchingMicrophones;
    const bool mutes = m_watchingMutes;
    shared->queue.post([shared, microphones, mutes] {
        shared->watchingMicrophones = microphones;
        shared->watchingMutes = mutes;
        if (!mutes)
            shared->mutes.reset();
        if (!microphones && !mutes)
            shared->unsubscribe();
    });
    if (!isWatching()) {
        m_retry->stop();
        return;
    }
    // Subscribes to what is watched now, and looks.
    shared->queueLook();
}

void PulseSoundServer::lookAgain()
{
    if (isWatching())
        m_shared->queueLook();
}

namespace {

// Reads or sets the mute of the default source or sink on the server's thread; the reply comes
// on the main thread.
void readMuteOf(PulseSoundServer::Shared* shared, Device device, SoundServer::MuteReply reply)
{
    shared->request([shared, device, reply = std::move(reply)]() -> std::function<void()> {
        const std::optional<bool> muted = shared->readMute(device);
        return [reply, muted] {
            if (reply)
                reply(muted);
        };
    });
}

void writeMuteOf(PulseSoundServer::Shared* shared, Device device, bool muted,
                 SoundServer::MuteChangeReply reply)
{
    shared->request([shared, device, muted, reply = std::move(reply)]() -> std::function<void()> {
        const std::optional<SoundServer::MuteChange> change = shared->writeMute(device, muted);
        return [reply, change] {
            if (reply)
                reply(change);
        };
    });
}

} // namespace

void PulseSoundServer::defaultSourceMute(MuteReply reply)
{
    readMuteOf(m_shared.get(), Device::source, std::move(reply));
}

void PulseSoundServer::setDefaultSourceMute(bool muted, MuteChangeReply reply)
{
    writeMuteOf(m_shared.get(), Device::source, muted, std::move(reply));
}

void PulseSoundServer::defaultSinkMute(MuteReply reply)
{
    readMuteOf(m_shared.get(), Device::sink, std::move(reply));
}

void PulseSoundServer::setDefaultSinkMute(bool muted, MuteChangeReply reply)
{
    writeMuteOf(m_shared.get(), Device::sink, muted, std::move(reply));
}

void PulseSoundServer::finishPending(int timeoutMs)
{
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->settled.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return m_shared->pending == 0; });
    }
    deliver();
}

void PulseSoundServer::deliver()
{
    std::vector<std::function<void()>> due;
    {
        const std::lock_guard lock(m_shared->mutex);
        due.swap(m_shared->due);
    }
    for (const std::function<void()>& reply : due)
        reply();
}

void PulseSoundServer::setAvailable(bool available)
{
    if (!available && isWatching())
        m_retry->start();
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT availabilityChanged();
}

void PulseSoundServer::setMicInUse(bool inUse)
{
    if (inUse == m_micInUse)
        return;
    m_micInUse = inUse;
    Q_EMIT microphoneInUseChanged();
}
