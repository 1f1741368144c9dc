/*
 * Reads, saves and removes keys through a store that lives in a separately loaded module. Each
 * request first starts a Call with its own timer, then hands whenLoaded() a step that talks to the
 * store. The first request has a worker open the module, and steps gather in m_waiting until
 * loaded() runs them; later ones run directly. The outcome of the load is kept, good or bad, so it
 * is tried once per object. The store's answer and the timer compete for the same Call, and the
 * first to arrive takes the reply.
 */
#include "Pelorin/Platform/Linux/SecretServiceKeychain.h"

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/Linux/ModuleLoader.h"
#include "Pelorin/Platform/Linux/SecretStore.h"
#include "Pelorin/Platform/Log.h"

#include <QObject>
#include <QStringDecoder>

#include <optional>
#include <type_traits>
#include <utility>

namespace {

PELORIN_LOGGING_CATEGORY(lcKeychain, "Keychain")

const QString moduleName = QStringLiteral("pelorin-keychain.so");

// One call in flight: answered once, by the store or by the time-out, whichever comes first.
template <typename Reply>
struct Call {
    // Empty once the call is answered, which is what turns a later answer into a no-op.
    Reply reply;
    Clock::Handle timeout;

    template <typename... Args>
    void answer(Args&&... args)
    {
        if (!reply)
            return;
        // A moved-from reply needn't be empty, so it is cleared explicitly, and before done()
        // runs, so that an answer arriving from within done() finds nothing left.
        Reply done = std::move(reply);
        reply = nullptr;
        timeout.reset();
        done(std::forward<Args>(args)...);
    }

    void fail()
    {
        // A read's reply takes a key besides the status, so a failed read passes an empty one.
        if constexpr (std::is_same_v<Reply, Keychain::ReadReply>)
            answer(Keychain::Status::unavailable, QString());
        else
            answer(Keychain::Status::unavailable);
    }
};

// A call whose time runs from now: the timer holds it weakly, the store's answer until it comes.
template <typename Reply>
std::shared_ptr<Call<Reply>> start(Reply reply, Clock& clock, double timeout)
{
    // Waiting for the module counts too: with 25 seconds allowed, a load of 10 leaves the store
    // 15.
    auto call = std::make_shared<Call<Reply>>();
    call->reply = std::move(reply);
    // A shared pointer here would let the timer keep alive the very call that holds its handle.
    call->timeout = clock.after(timeout, [weak = std::weak_ptr<Call<Reply>>(call)] {
        if (auto pending = weak.lock())
            pending->fail();
    });
    return call;
}

// The key as text; nothing when the stored bytes aren't UTF-8.
std::optional<QString> decodeKey(const QByteArray& data)
{
    // Stateless makes a sequence cut short at the end count as an error instead of being held back
    // for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work only when converted to QString; with auto here, hasError() would be
    // asked too early.
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(Clock& clock, double timeoutSeconds,
                                             QStringList modulePaths)
    : m_clock(clock),
      m_timeout(timeoutSeconds),
      m_paths(std::move(modulePaths)),
      m_queue(QStringLiteral("app.pelorin.Keychain")),
      m_context(std::make_unique<QObject>())
{
}

// Defined where QObject is a complete type, as deleting m_context requires. Being declared last,
// m_context is destroyed first, before the queue.
SecretServiceKeychain::~SecretServiceKeychain() = default;

QString SecretServiceKeychain::serviceName()
{
    return QStringLiteral("app.pelorin.Pelorin.widgets");
}

QStringList SecretServiceKeychain::defaultPaths()
{
#ifdef PELORIN_KEYCHAIN_MODULE_BUILD_PATH
    return ModuleLoader::defaultPaths(moduleName,
                                      QStringLiteral(PELORIN_KEYCHAIN_MODULE_BUILD_PATH));
#else
    return ModuleLoader::defaultPaths(moduleName, {});
#endif
}

void SecretServiceKeychain::whenLoaded(Step step)
{
    if (m_store || m_missing) {
        step(m_store);
        return;
    }
    // Queued before the check, so that the request that starts the load waits like those that find
    // it running.
    m_waiting.append(std::move(step));
    if (m_loading)
        return;
    m_loading = true;
    struct Opened {
        QString path;
        QString problem;
    };
    // The worker gets its own copy of the paths and doesn't touch this object.
    m_queue.run<Opened>(
        [paths = m_paths] {
            Opened result;
            result.path = ModuleLoader::open(paths, &result.problem);
            return result;
        },
        m_context.get(), [this](const Opened& result) { loaded(result.path, result.problem); });
}

void SecretServiceKeychain::loaded(const QString& path, const QString& problem)
{
    QString why = problem;
    if (!path.isEmpty()) {
        const ModuleLoader::Loaded module = ModuleLoader::instance(path);
        // The cast gives null both for no object and for one of another interface; the message
        // below tells them apart.
        m_store = qobject_cast<SecretStore*>(module.instance);
        if (!m_store)
            why = module.instance ? QStringLiteral("not the keychain module") : module.problem;
    }
    // Settled before the steps run, so that a request made from within one passes straight through
    // whenLoaded() instead of waiting for a load that is over.
    m_loading = false;
    m_missing = !m_store;
    if (m_missing)
        qCWarning(lcKeychain).noquote()
            << "The keyring can't be reached: its module can't be loaded:" << Log::priv(why);
    // In the order asked; a step may ask again, after these.
    const QList<Step> waiting = std::exchange(m_waiting, {});
    for (const Step& step : waiting)
        step(m_store);
}

void SecretServiceKeychain::read(const QString& account, ReadReply reply)
{
    auto call = start(std::move(reply), m_clock, m_timeout);
    whenLoaded([this, account, call](SecretStore* store) {
        if (!store)
            return call->fail();
        store->read(serviceName(), account, m_context.get(),
                    [call](Status status, const QByteArray& data) {
                        std::optional<QString> key;
                        if (status == Status::ok) {
                            key = decodeKey(data);
                            // Bytes that can't be decoded are reported as if no key were stored.
                            if (!key)
                                status = Status::notFound;
                        }
                        call->answer(status, key.value_or(QString()));
                    });
    });
}

void SecretServiceKeychain::save(const QString& key, const QString& account, WriteReply reply)
{
    auto call = start(std::move(reply), m_clock, m_timeout);
    whenLoaded([this, key, account, call](SecretStore* store) {
        if (!store)
            return call->fail();
        // The store takes the account before the key, save() the key before the account; both are
        // strings, so the compiler wouldn't notice a swap.
        store->write(serviceName(), account, key, m_context.get(),
                     [call](Status status, const QByteArray&) {
                         // A write has no "not found": anything but success failed.
                         call->answer(status == Status::ok ? Status::ok : Status::unavailable);
                     });
    });
}

void SecretServiceKeychain::remove(const QString& account, WriteReply reply)
{
    auto call = start(std::move(reply), m_clock, m_timeout);
    whenLoaded([this, account, call](SecretStore* store) {
        if (!store)
            return call->fail();
        // Unlike a save, a removal passes the status on unchanged, so the caller can tell "not
        // found" from "unavailable".
        store->remove(serviceName(), account, m_context.get(),
                      [call](Status status, const QByteArray&) { call->answer(status); });
    });
}
