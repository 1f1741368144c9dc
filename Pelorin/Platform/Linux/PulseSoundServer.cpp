#include "Pelorin/Platform/Linux/PulseSoundServer.h"

#include "Pelorin/Platform/Linux/ModuleLoader.h"
#include "Pelorin/Platform/Linux/SoundServerBackend.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

PELORIN_LOGGING_CATEGORY(lcSoundServer, "SoundServer")

namespace {

const QString moduleName = QStringLiteral("pelorin-soundserver.so");
constexpr int retrySeconds = 10;

using Device = SoundServerBackend::Device;
using Mutes = SoundServerBackend::Mutes;

} // namespace

// What the queue and the main thread share. The connection, from the module that the first job
// loads, is made, used and ended on the queue only.
struct PulseSoundServer::Shared {
    Shared(PulseSoundServer* owner, QStringList paths) : owner(owner), paths(std::move(paths)) {}

    QPointer<PulseSoundServer> owner;
    SerialQueue queue{QStringLiteral("app.pelorin.soundserver")};

    // Replies due on the main thread, and the requests not carried out yet.
    std::mutex mutex;
    std::condition_variable settled;
    std::vector<std::function<void()>> due;
    int pending = 0;

    QStringList paths;
    bool loaded = false;                                      // queue only
    std::unique_ptr<SoundServerBackend::Connection> server; // queue only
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

    // The module's connection, made by the first job; nullptr when the module is missing.
    SoundServerBackend::Connection* connection()
    {
        if (std::exchange(loaded, true))
            return server.get();
        QString problem;
        auto* backend = ModuleLoader::loadAs<SoundServerBackend>(
            paths, QStringLiteral("sound server"), &problem);
        if (!backend) {
            qCWarning(lcSoundServer).noquote()
                << "The sound server is out of reach: its module can't be loaded:"
                << Log::priv(problem);
            return nullptr;
        }
        // The server's events come on its own thread; the connection ends before this does.
        server = backend->connection([this] { queueLook(); });
        return server.get();
    }

    void disconnect()
    {
        if (server)
            server->disconnect();
    }

    // Connects when not connected; true when the server answers.
    bool connect()
    {
        SoundServerBackend::Connection* connection = this->connection();
        const bool ready = connection && connection->connect();
        if (!ready) {
            if (!std::exchange(toldMissing, true))
                qCInfo(lcSoundServer) << "No sound server answers";
            missedAt = std::chrono::steady_clock::now();
        } else {
            toldMissing = false;
            missedAt.reset();
        }
        return ready;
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
        server->subscribe(watchingMicrophones, watchingMutes);
        const std::optional<bool> live =
            watchingMicrophones ? server->microphoneInUse() : std::nullopt;
        bool muteChanged = false;
        if (watchingMutes) {
            const Mutes now = server->mutes();
            // The first look only learns how they are: whoever watches read them already.
            muteChanged = mutes && *mutes != now;
            mutes = now;
        }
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

    void unsubscribe()
    {
        if (server)
            server->subscribe(false, false);
    }

    // A read polled every few seconds doesn't set up a connection (a loop thread and a socket)
    // again and again while no server is there: within `retrySeconds` of a miss it answers
    // "none" at once; after that it tries again. Changes always try.
    bool missedLately() const
    {
        return !(server && server->isOpen()) && missedAt
            && std::chrono::steady_clock::now() - *missedAt < std::chrono::seconds(retrySeconds);
    }

    std::optional<bool> readMute(Device device)
    {
        if (missedLately() || !connect())
            return std::nullopt;
        return server->mute(device);
    }

    std::optional<MuteChange> writeMute(Device device, bool muted)
    {
        if (!connect())
            return std::nullopt;
        return server->setMute(device, muted);
    }
};

PulseSoundServer::PulseSoundServer(QStringList modulePaths, QObject* parent)
    : SoundServer(parent), m_shared(std::make_shared<Shared>(this, std::move(modulePaths))),
      m_retry(new QTimer(this))
{
    m_shared->self = m_shared;
    m_retry->setInterval(retrySeconds * 1000);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &PulseSoundServer::lookAgain);
}

PulseSoundServer::~PulseSoundServer()
{
    Shared* shared = m_shared.get();
    shared->queue.post([shared] { shared->server.reset(); });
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

QStringList PulseSoundServer::defaultModulePaths()
{
#ifdef PELORIN_SOUNDSERVER_MODULE_BUILD_PATH
    return ModuleLoader::defaultPaths(moduleName, QStringLiteral(PELORIN_SOUNDSERVER_MODULE_BUILD_PATH));
#else
    return ModuleLoader::defaultPaths(moduleName, {});
#endif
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
