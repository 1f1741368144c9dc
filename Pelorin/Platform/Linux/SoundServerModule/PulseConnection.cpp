/*
 * Asks the sound server about microphones and mute switches, and sets the switches, by turning
 * libpulse's asynchronous calls into blocking ones. A query takes the loop's lock, sends its
 * request and waits; the wait releases the lock so that the loop's thread can run the callback,
 * which fills an answer on the caller's stack and signals. Until connect has succeeded the queries
 * return empty values, because they check isReady first. Subscribed events and the loss of the
 * server reach the owner through m_event, on the loop's thread.
 */
#include "Pelorin/Platform/Linux/SoundServerModule/PulseConnection.h"

#include <QList>
#include <QSet>

#include <pulse/pulseaudio.h>

#include <algorithm>

using Device = SoundServerBackend::Device;

namespace {

// How long one answer of the server may take, and how many entries of a list are looked at.
constexpr int answerTimeoutMs = 2000;
constexpr int listBound = 4096;

} // namespace

PulseConnection::PulseConnection(std::function<void()> event) : m_event(std::move(event)) {}

PulseConnection::~PulseConnection()
{
    // Ends the loop's thread while the members its callbacks use still exist.
    disconnect();
}

// Waits under the loop's lock until `done` holds or the time is up.
template <typename Done>
bool PulseConnection::waitUntil(Done done)
{
    // The timer's callback points into this stack frame, so the timer must be freed before the
    // function returns.
    struct Alarm {
        pa_threaded_mainloop* loop;
        bool rang = false;
    } alarm{m_loop};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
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
    // Waiting gives up the lock and takes it again on waking. Any signal on the loop wakes it, so
    // the condition is tested again each time; the alarm's own signal ends the wait when no other
    // comes.
    while (!done() && !alarm.rang)
        pa_threaded_mainloop_wait(m_loop);
    api->time_free(event);
    // Asked once more because an answer that came together with the alarm still counts.
    return done();
}

// Waits for an operation under the loop's lock; false when it did not finish in time.
bool PulseConnection::await(pa_operation* operation)
{
    if (!operation)
        return false;
    // A cancelled operation counts as finished too, so true doesn't mean that the server agreed;
    // callers take that from the answer their callback filled.
    const bool finished =
        waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    // Once cancelled, the operation no longer runs its callback, whose data may point to a stack
    // frame that is about to go.
    if (!finished)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return finished;
}

void PulseConnection::signal(void* data)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(data), 0);
}

// Turns false when the server goes away, although isOpen stays true until disconnect.
bool PulseConnection::isReady() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

void PulseConnection::disconnect()
{
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    if (m_context) {
        // The callbacks go first: pa_context_disconnect changes the state, which would otherwise
        // run onState and report a loss to the owner.
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    // Stopping joins the loop's thread, which needs the lock to finish, so the lock is released
    // before; the loop may be freed only after the thread has ended.
    pa_threaded_mainloop_unlock(m_loop);
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

bool PulseConnection::connect()
{
    if (m_loop && isReady())
        return true;
    // A context that failed can't be connected again, so whatever is left of an earlier connection
    // is torn down and built anew.
    disconnect();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return false;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Pelorin");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "app.pelorin.Pelorin");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Pelorin", properties);
    pa_proplist_free(properties);
    // The loop's thread isn't running on this path, so the pieces are released directly, without
    // lock or stop.
    if (!m_context || pa_threaded_mainloop_start(m_loop) < 0) {
        if (m_context)
            pa_context_unref(m_context);
        m_context = nullptr;
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return false;
    }
    pa_threaded_mainloop_lock(m_loop);
    // While connecting, a state change only wakes this thread; a failed try is told by the return
    // value and not through m_event.
    pa_context_set_state_callback(m_context, [](pa_context*, void* data) { signal(data); }, m_loop);
    bool ready = false;
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // A failed or terminated context ends the wait at once instead of using up the 2 s.
        waitUntil([this] {
            const pa_context_state_t state = pa_context_get_state(m_context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        ready = isReady();
    }
    if (ready) {
        // From now on a state change means the server went away.
        pa_context_set_state_callback(m_context, &PulseConnection::onState, this);
        // The event's kind and index are dropped: the owner learns only that something changed and
        // has to ask for the new state.
        pa_context_set_subscribe_callback(
            m_context,
            [](pa_context*, pa_subscription_event_type_t, uint32_t, void* data) {
                auto* connection = static_cast<PulseConnection*>(data);
                if (connection->m_event)
                    connection->m_event();
            },
            this);
    }
    // Released before a possible disconnect, which joins the loop's thread.
    pa_threaded_mainloop_unlock(m_loop);
    if (!ready)
        disconnect();
    return ready;
}

void PulseConnection::onState(pa_context* context, void* data)
{
    auto* connection = static_cast<PulseConnection*>(data);
    // Wakes a worker in waitUntil, whose request may never be answered now.
    pa_threaded_mainloop_signal(connection->m_loop, 0);
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        return;
    // Gone: the next look connects again, and tells that the server is missing.
    if (connection->m_event)
        connection->m_event();
}

void PulseConnection::subscribe(bool microphones, bool mutes)
{
    if (!isReady())
        return;
    // A subscription replaces the one before, so the mask holds everything wanted. A change of
    // default device arrives as a server event, which both kinds of watching need. Mutes alone
    // gives source, server and sink; microphones alone gives source, server and source output.
    int mask = PA_SUBSCRIPTION_MASK_NULL;
    if (microphones || mutes)
        mask = PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER;
    if (microphones)
        mask |= PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT;
    if (mutes)
        mask |= PA_SUBSCRIPTION_MASK_SINK;
    pa_threaded_mainloop_lock(m_loop);
    await(pa_context_subscribe(m_context, pa_subscription_mask_t(mask),
                               [](pa_context*, int, void* data) { signal(data); }, m_loop));
    pa_threaded_mainloop_unlock(m_loop);
}

std::optional<bool> PulseConnection::microphoneInUse()
{
    if (!isReady())
        return std::nullopt;
    pa_threaded_mainloop_lock(m_loop);
    const std::optional<bool> live = readMicrophoneInUse();
    pa_threaded_mainloop_unlock(m_loop);
    return live;
}

// Fields stay empty where the server gave no answer, so a missing default sink doesn't hide the
// source's state. Up to four requests run in turn, each with its own 2 s limit.
SoundServerBackend::Mutes PulseConnection::mutes()
{
    SoundServerBackend::Mutes now;
    if (!isReady())
        return now;
    pa_threaded_mainloop_lock(m_loop);
    now.sink = defaultName(Device::sink);
    now.source = defaultName(Device::source);
    if (now.sink)
        now.sinkMuted = muteOf(Device::sink, *now.sink);
    if (now.source)
        now.sourceMuted = muteOf(Device::source, *now.source);
    pa_threaded_mainloop_unlock(m_loop);
    return now;
}

std::optional<bool> PulseConnection::mute(Device device)
{
    if (!isReady())
        return std::nullopt;
    pa_threaded_mainloop_lock(m_loop);
    std::optional<bool> muted;
    if (const std::optional<QByteArray> name = defaultName(device))
        muted = muteOf(device, *name);
    pa_threaded_mainloop_unlock(m_loop);
    return muted;
}

// Reads the switch, sets it and reads it again under one name, so a default device that changes
// meanwhile can't mix the states of two devices. Muting a device that was on gives {false, true}.
// An empty result doesn't prove that the switch is unchanged: the last reading may have failed
// after the setting worked.
std::optional<SoundServer::MuteChange> PulseConnection::setMute(Device device, bool muted)
{
    if (!isReady())
        return std::nullopt;
    pa_threaded_mainloop_lock(m_loop);
    std::optional<SoundServer::MuteChange> change;
    if (const std::optional<QByteArray> name = defaultName(device)) {
        const std::optional<bool> before = muteOf(device, *name);
        struct Answer {
            pa_threaded_mainloop* loop;
            bool ok = false;
        } answer{m_loop};
        const auto done = [](pa_context*, int success, void* data) {
            auto* a = static_cast<Answer*>(data);
            a->ok = success != 0;
            pa_threaded_mainloop_signal(a->loop, 0);
        };
        const bool sent =
            before
            && await(device == Device::source
                         ? pa_context_set_source_mute_by_name(m_context, name->constData(), muted, done, &answer)
                         : pa_context_set_sink_mute_by_name(m_context, name->constData(), muted, done, &answer))
            && answer.ok;
        const std::optional<bool> after = sent ? muteOf(device, *name) : std::nullopt;
        if (before && after)
            change = SoundServer::MuteChange{*before, *after};
    }
    pa_threaded_mainloop_unlock(m_loop);
    return change;
}

// Under the lock: a source output that is not corked, on a source that is not a monitor.
std::optional<bool> PulseConnection::readMicrophoneInUse()
{
    struct Lists {
        pa_threaded_mainloop* loop;
        QSet<uint32_t> monitors;
        QList<uint32_t> recording;
        int seen = 0;
    } lists{m_loop, {}, {}, 0};
    const bool sources = await(pa_context_get_source_info_list(
        m_context,
        [](pa_context*, const pa_source_info* info, int eol, void* data) {
            auto* l = static_cast<Lists*>(data);
            // The callback runs once for an entry and a last time with eol set and no entry; only
            // that last call may wake the worker.
            if (eol) {
                pa_threaded_mainloop_signal(l->loop, 0);
                return;
            }
            if (info && ++l->seen <= listBound && info->monitor_of_sink != PA_INVALID_INDEX)
                l->monitors.insert(info->index);
        },
        &lists));
    // The bound of 4096 holds for each list by itself.
    lists.seen = 0;
    const bool outputs = await(pa_context_get_source_output_info_list(
        m_context,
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
    // With monitors {1}, recording {1, 3} gives true because of source 3, while {1} alone or an
    // empty list gives false.
    return std::any_of(lists.recording.cbegin(), lists.recording.cend(),
                       [&](uint32_t source) { return !lists.monitors.contains(source); });
}

// Under the lock: the default device's name.
std::optional<QByteArray> PulseConnection::defaultName(Device device)
{
    struct Answer {
        pa_threaded_mainloop* loop;
        Device device;
        std::optional<QByteArray> name;
    } answer{m_loop, device, std::nullopt};
    // The result of await isn't needed: the name stays empty unless the callback stored one, and
    // an empty name from the server counts as no default device.
    await(pa_context_get_server_info(
        m_context,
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

namespace {

struct MuteAnswer {
    pa_threaded_mainloop* loop;
    std::optional<bool> muted;
};

// A source's or a sink's details, of which only the mute switch is kept.
template<typename Info>
void takeMute(pa_context*, const Info* info, int eol, void* data)
{
    // The entry's call stores the switch and the closing call wakes the worker. If no entry comes,
    // as for a name the server doesn't know, muted stays empty.
    auto* a = static_cast<MuteAnswer*>(data);
    if (info && !eol)
        a->muted = info->mute != 0;
    if (eol)
        pa_threaded_mainloop_signal(a->loop, 0);
}

} // namespace

// Under the lock: the named device's mute switch.
std::optional<bool> PulseConnection::muteOf(Device device, const QByteArray& name)
{
    MuteAnswer answer{m_loop, std::nullopt};
    if (device == Device::source)
        await(pa_context_get_source_info_by_name(m_context, name.constData(),
                                                 takeMute<pa_source_info>, &answer));
    else
        await(pa_context_get_sink_info_by_name(m_context, name.constData(),
                                               takeMute<pa_sink_info>, &answer));
    return answer.muted;
}
