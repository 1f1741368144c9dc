#include "Pelorin/Platform/Linux/SecretServiceKeychain.h"

#include "Pelorin/Platform/Clock.h"

#include <QObject>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace {

// One call in flight: answered once, by the job or by the time-out, whichever comes first.
template <typename Reply>
struct Call {
    Reply reply;
    Clock::Handle timeout;

    template <typename... Args>
    void answer(Args&&... args)
    {
        if (!reply)
            return;
        Reply done = std::move(reply);
        reply = nullptr;
        timeout.reset();
        done(std::forward<Args>(args)...);
    }
};

Keychain::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return Keychain::Status::ok;
    case QKeychain::EntryNotFound:
        return Keychain::Status::notFound;
    default:
        return Keychain::Status::unavailable;
    }
}

// The key as text; nothing when the stored bytes aren't UTF-8.
std::optional<QString> decodeKey(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Starts `job` and answers `call` from its end, or with "unavailable" after `timeout` seconds.
template <typename Reply, typename OnFinished>
void run(QKeychain::Job* job, const std::shared_ptr<Call<Reply>>& call, Clock& clock,
         double timeout, QObject* context, OnFinished onFinished)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    // The timer holds the call weakly; the job's connection holds it until the job ends or this
    // keychain goes.
    call->timeout = clock.after(timeout, [weak = std::weak_ptr<Call<Reply>>(call)] {
        if (auto pending = weak.lock()) {
            if constexpr (std::is_same_v<Reply, Keychain::ReadReply>)
                pending->answer(Keychain::Status::unavailable, QString());
            else
                pending->answer(Keychain::Status::unavailable);
        }
    });
    QObject::connect(
        job, &QKeychain::Job::finished, context,
        [call, onFinished](QKeychain::Job* finished) { onFinished(*call, *finished); });
    job->start();
}

} // namespace

SecretServiceKeychain::SecretServiceKeychain(Clock& clock, double timeoutSeconds)
    : m_clock(clock), m_timeout(timeoutSeconds), m_context(std::make_unique<QObject>())
{
}

SecretServiceKeychain::~SecretServiceKeychain() = default;

QString SecretServiceKeychain::serviceName()
{
    return QStringLiteral("app.pelorin.Pelorin.widgets");
}

void SecretServiceKeychain::read(const QString& account, ReadReply reply)
{
    auto* job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(account);
    auto call = std::make_shared<Call<ReadReply>>();
    call->reply = std::move(reply);
    run(job, call, m_clock, m_timeout, m_context.get(),
        [](Call<ReadReply>& pending, QKeychain::Job& finished) {
            Status status = statusOf(finished);
            std::optional<QString> key;
            if (status == Status::ok) {
                key = decodeKey(static_cast<QKeychain::ReadPasswordJob&>(finished).binaryData());
                if (!key)
                    status = Status::notFound;
            }
            pending.answer(status, key.value_or(QString()));
        });
}

void SecretServiceKeychain::save(const QString& key, const QString& account, WriteReply reply)
{
    auto* job = new QKeychain::WritePasswordJob(serviceName());
    job->setKey(account);
    job->setTextData(key);
    auto call = std::make_shared<Call<WriteReply>>();
    call->reply = std::move(reply);
    run(job, call, m_clock, m_timeout, m_context.get(),
        [](Call<WriteReply>& pending, QKeychain::Job& finished) {
            // A write has no "not found": anything but success failed.
            const Status status = statusOf(finished);
            pending.answer(status == Status::ok ? Status::ok : Status::unavailable);
        });
}

void SecretServiceKeychain::remove(const QString& account, WriteReply reply)
{
    auto* job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(account);
    auto call = std::make_shared<Call<WriteReply>>();
    call->reply = std::move(reply);
    run(job, call, m_clock, m_timeout, m_context.get(),
        [](Call<WriteReply>& pending, QKeychain::Job& finished) {
            pending.answer(statusOf(finished));
        });
}
