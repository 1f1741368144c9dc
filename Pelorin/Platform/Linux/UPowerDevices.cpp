/*
 * Reads the power devices over D-Bus without blocking on the answers, and passes on signals that
 * something changed. A read first asks for the device paths, then for the properties of each path
 * at once, and replies when the last answer or error is in. Watching hooks the service's own
 * signals, while the devices' property changes are hooked by the next read, which is when their
 * paths are known. Both share the connection that bus() keeps, and read() hands copies of it to
 * its callbacks.
 */
#include "Pelorin/Platform/Linux/UPowerDevices.h"

#include "Pelorin/Platform/Log.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

#include <memory>

PELORIN_LOGGING_CATEGORY(lcPowerDevices, "PowerDevices")

namespace {

// The same name serves as the bus name and as the interface of the service's main object.
const QString service = QStringLiteral("org.freedesktop.UPower");
const QString servicePath = QStringLiteral("/org/freedesktop/UPower");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// A call the service doesn't answer in this time is given up.
constexpr int callTimeoutMs = 5000;
// Devices looked at, at most, and the longest name kept.
constexpr int deviceLimit = 64;
constexpr int nameLimit = 120;

// UPower's device states: 1 charging, 5 pending charge.
bool charging(uint state)
{
    return state == 1 || state == 5;
}

// Properties the service leaves out fall back to defaults: no type gives "unknown", no state
// counts as not charging, and a missing IsPresent counts as present.
PowerDevices::Device deviceFrom(const QString& path, const QVariantMap& properties)
{
    PowerDevices::Device device;
    device.type = UPowerDevices::typeName(properties.value(QStringLiteral("Type")).toUInt());
    device.model = properties.value(QStringLiteral("Model")).toString().left(nameLimit);
    device.serial = properties.value(QStringLiteral("Serial")).toString().left(nameLimit);
    // A device without a serial number is identified by its object path, so that two such devices
    // can still be told apart.
    if (device.serial.isEmpty())
        device.serial = path.left(nameLimit);
    const QVariant percentage = properties.value(QStringLiteral("Percentage"));
    // Keeps a level that wasn't reported distinct from a real level of 0, since both read as 0 in
    // the next field.
    device.hasLevel = percentage.isValid();
    device.percentage = percentage.toDouble();
    device.isPowerSupply = properties.value(QStringLiteral("PowerSupply")).toBool();
    device.isPresent = properties.value(QStringLiteral("IsPresent"), true).toBool();
    device.isCharging = charging(properties.value(QStringLiteral("State")).toUInt());
    return device;
}

// One reading: the answers for the devices gathered until the last one is in.
struct Reading {
    // One slot for each path, in the order of the enumeration; a slot stays empty when its device
    // answered with an error.
    QList<std::optional<PowerDevices::Device>> devices;
    // Answers still to come, failed ones included; the reply goes out when this reaches 0.
    int pending = 0;
    QPointer<QObject> context;
    PowerDevices::Reply reply;

    // Closes the gaps left by failed devices and replies once. With three devices of which the
    // second failed, slots 0 and 2 make a list of two. Nothing is called when the context is gone.
    void finish()
    {
        if (!context)
            return;
        QList<PowerDevices::Device> found;
        for (const std::optional<PowerDevices::Device>& device : std::as_const(devices)) {
            if (device)
                found.append(*device);
        }
        reply(found);
    }
};

} // namespace

UPowerDevices::UPowerDevices(QObject* parent)
    : UPowerDevices([] { return QDBusConnection::systemBus(); }, parent)
{
}

UPowerDevices::UPowerDevices(std::function<QDBusConnection()> connect, QObject* parent)
    : PowerDevices(parent), m_connect(std::move(connect))
{
}

UPowerDevices::~UPowerDevices()
{
    // Unhooks the signals if they are hooked. Watching implies that a bus was already obtained, so
    // this doesn't open a connection.
    watch(false);
}

std::optional<QDBusConnection> UPowerDevices::bus()
{
    // Only a working connection is kept; after a failure the next call tries again.
    if (!m_bus) {
        const QDBusConnection connection = m_connect();
        if (!connection.isConnected()) {
            qCDebug(lcPowerDevices) << "No system bus";
            return std::nullopt;
        }
        m_bus = connection;
    }
    return m_bus;
}

// Type 0 and numbers above 28 become "unknown", so a kind of device not listed here still gets a
// usable name.
QString UPowerDevices::typeName(uint type)
{
    switch (type) {
    case 1:
        return QStringLiteral("line-power");
    case 2:
        return QStringLiteral("battery");
    case 3:
        return QStringLiteral("ups");
    case 4:
        return QStringLiteral("monitor");
    case 5:
        return QStringLiteral("mouse");
    case 6:
        return QStringLiteral("keyboard");
    case 7:
        return QStringLiteral("pda");
    case 8:
        return QStringLiteral("phone");
    case 9:
        return QStringLiteral("media-player");
    case 10:
        return QStringLiteral("tablet");
    case 11:
        return QStringLiteral("computer");
    case 12:
        return QStringLiteral("gamepad");
    case 13:
        return QStringLiteral("pen");
    case 14:
        return QStringLiteral("trackpad");
    case 15:
        return QStringLiteral("modem");
    case 16:
        return QStringLiteral("network");
    case 17:
        return QStringLiteral("headset");
    case 18:
        return QStringLiteral("speakers");
    case 19:
        return QStringLiteral("headphones");
    case 20:
        return QStringLiteral("video");
    case 21:
        return QStringLiteral("audio");
    case 22:
        return QStringLiteral("remote-control");
    case 23:
        return QStringLiteral("printer");
    case 24:
        return QStringLiteral("scanner");
    case 25:
        return QStringLiteral("camera");
    case 26:
        return QStringLiteral("wearable");
    case 27:
        return QStringLiteral("toy");
    case 28:
        return QStringLiteral("bluetooth-device");
    default:
        return QStringLiteral("unknown");
    }
}

void UPowerDevices::read(QObject* context, Reply reply)
{
    const std::optional<QDBusConnection> connection = bus();
    if (!connection) {
        // Queued, so that the reply doesn't run inside read(), just as when the service answers.
        // No value means the service couldn't be asked, while an empty list means it has no
        // devices.
        QMetaObject::invokeMethod(
            context, [reply = std::move(reply)] { reply(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(service, servicePath, service,
                                                             QStringLiteral("EnumerateDevices"));
    // The watcher belongs to the context, so deleting the context also drops the pending reply.
    auto* watcher = new QDBusPendingCallWatcher(connection->asyncCall(call, callTimeoutMs), context);
    // This object may be deleted before the answer comes while the context lives on. The read then
    // still completes on the copied connection, and only the following of devices is skipped.
    const QPointer<UPowerDevices> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, context,
            [self, bus = *connection, context, reply = std::move(reply)](QDBusPendingCallWatcher* w) mutable {
        w->deleteLater();
        const QDBusPendingReply<QList<QDBusObjectPath>> answer = *w;
        if (answer.isError()) {
            qCDebug(lcPowerDevices) << "Power service unavailable:" << answer.error().name();
            reply(std::nullopt);
            return;
        }
        const QList<QDBusObjectPath> paths = answer.value().mid(0, deviceLimit);
        if (self) {
            QStringList names;
            for (const QDBusObjectPath& path : paths)
                names.append(path.path());
            // Hooked before the properties are asked for, so that a change arriving during the
            // read is still signalled.
            self->follow(names);
        }
        auto reading = std::make_shared<Reading>();
        reading->devices.resize(paths.size());
        reading->pending = int(paths.size());
        reading->context = context;
        reading->reply = std::move(reply);
        // Without devices no answer would ever bring the count down to 0, so the empty list is
        // sent here.
        if (paths.isEmpty()) {
            reading->finish();
            return;
        }
        // The calls are sent without waiting for one another and may be answered in any order; the
        // captured index puts each result in its own slot.
        for (int i = 0; i < paths.size(); ++i) {
            const QString path = paths.at(i).path();
            QDBusMessage get = QDBusMessage::createMethodCall(service, path, propertiesInterface,
                                                              QStringLiteral("GetAll"));
            get << deviceInterface;
            auto* each = new QDBusPendingCallWatcher(bus.asyncCall(get, callTimeoutMs), context);
            QObject::connect(each, &QDBusPendingCallWatcher::finished, context,
                             [reading, i, path](QDBusPendingCallWatcher* e) {
                e->deleteLater();
                const QDBusPendingReply<QVariantMap> properties = *e;
                // A device that doesn't answer is left out; the others still count.
                if (!properties.isError())
                    reading->devices[i] = deviceFrom(path, properties.value());
                // Counted for errors too; otherwise a single silent device would hold back the
                // whole reply.
                if (--reading->pending == 0)
                    reading->finish();
            });
        }
    });
}

void UPowerDevices::watch(bool on)
{
    // Repeated calls with the same value do nothing, so the signals are hooked and unhooked in
    // pairs.
    if (on == m_watching)
        return;
    const std::optional<QDBusConnection> connection = bus();
    if (!connection)
        return;
    // Set only once there is a bus: a failed start leaves watching off, and a later call can try
    // again.
    m_watching = on;
    QDBusConnection b = *connection;
    // Matched by interface and member, not by service name: naming the service makes Qt ask the
    // bus for its owner with a blocking call.
    const auto hook = [&](const QString& path, const QString& interface, const QString& name) {
        if (on)
            b.connect(QString(), path, interface, name, this, SLOT(onSignal(QDBusMessage)));
        else
            b.disconnect(QString(), path, interface, name, this, SLOT(onSignal(QDBusMessage)));
    };
    // A device that is added only raises changed() here; its own property changes are heard after
    // the next read has followed its path.
    hook(servicePath, service, QStringLiteral("DeviceAdded"));
    hook(servicePath, service, QStringLiteral("DeviceRemoved"));
    if (!on)
        unfollowAll();
}

void UPowerDevices::follow(const QStringList& paths)
{
    if (!m_watching || !m_bus)
        return;
    for (const QString& path : paths) {
        // Every read passes all the paths it found, so those already hooked are skipped.
        if (m_followed.contains(path))
            continue;
        m_bus->connect(QString(), path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                       SLOT(onSignal(QDBusMessage)));
        m_followed.append(path);
    }
}

void UPowerDevices::unfollowAll()
{
    // Disconnecting takes the same path, interface, member and slot as connecting did; they have
    // to stay alike in both places.
    if (m_bus) {
        for (const QString& path : std::as_const(m_followed))
            m_bus->disconnect(QString(), path, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                              SLOT(onSignal(QDBusMessage)));
    }
    m_followed.clear();
}

void UPowerDevices::onSignal(const QDBusMessage& message)
{
    // The first argument names the interface whose properties changed, and changes to the object's
    // other interfaces are ignored. Signals for devices added or removed go straight through.
    if (message.member() == QLatin1String("PropertiesChanged")) {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.isEmpty() || arguments.first().toString() != deviceInterface)
            return;
    }
    Q_EMIT changed();
}
