#include "Pelorin/Platform/Linux/LogindSystemWake.h"

#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QPointer>

PELORIN_LOGGING_CATEGORY(lcSystemWake, "SystemWake")

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSystemWake::LogindSystemWake(QObject* parent)
    : LogindSystemWake([] { return QDBusConnection::systemBus(); }, parent)
{
}

LogindSystemWake::LogindSystemWake(std::function<QDBusConnection()> connect, QObject* parent)
    : SystemWake(parent), m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.wake")))
{
    const QPointer<LogindSystemWake> self(this);
    const std::shared_ptr<std::atomic_bool> watching = m_watching;
    // The receiver lives on the main thread, so the bus delivers the signal there. Naming the
    // service makes Qt ask the bus for its owner with a blocking call: fine on this queue, and
    // only logind's own signal is heard.
    m_queue->post([self, watching, connect = std::move(connect)] {
        QDBusConnection bus = connect();
        if (!bus.isConnected()) {
            qCInfo(lcSystemWake) << "No system bus; waking from sleep is not noticed";
            return;
        }
        if (!self)
            return;
        const bool listening = bus.connect(logindService, logindPath, managerInterface,
                                           QStringLiteral("PrepareForSleep"), self.data(),
                                           SLOT(onPrepareForSleep(QDBusMessage)));
        if (!listening) {
            qCInfo(lcSystemWake) << "Can't listen to logind; waking from sleep is not noticed";
            return;
        }
        watching->store(true);
    });
}

LogindSystemWake::~LogindSystemWake()
{
    // The queue finishes its job first; the guarded receiver is gone by then.
    m_queue.reset();
}

void LogindSystemWake::onPrepareForSleep(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 1 || arguments.at(0).metaType() != QMetaType::fromType<bool>())
        return;
    if (!arguments.at(0).toBool())
        Q_EMIT woke();
}
