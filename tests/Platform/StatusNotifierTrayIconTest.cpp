// The icon as a status notifier item on a private bus, with a watcher of the test's own on
// another connection that plays the host's part: it takes the registration, reads the item's
// properties, calls it and hears its signals.

#include "Pelorin/Platform/Linux/StatusNotifierTrayIcon.h"
#include "Pelorin/Platform/Linux/LinuxTrayIcon.h"
#include "Pelorin/Platform/Linux/StatusNotifierItem.h"

#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString itemPath = QStringLiteral("/StatusNotifierItem");
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

} // namespace

// The watcher: it keeps the names that registered and says a host is there.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
public:
    bool isHostRegistered() const { return true; }
    QStringList registered;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) { registered.append(service); }
};

class StatusNotifierTrayIconTest : public QObject {
    Q_OBJECT

Q_SIGNALS:
    // The item's NewIcon, as the host heard it.
    void newIcon();

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void registersAndServesTheHost();
    void registersAgainWithANewWatcher();
    void followsTheWatcherBetweenTrays();

private:
    // A connection that owns the watcher's name and serves `watcher`.
    QDBusConnection startWatcher(const QString& connectionName, FakeWatcher& watcher);
    QDBusConnection connect(const QString& name)
    {
        return QDBusConnection::connectToBus(m_address, name);
    }

    PrivateSessionBus m_bus;
    QString m_address;
    QStringList m_connections;
};

void StatusNotifierTrayIconTest::initTestCase()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    m_address = m_bus.start();
    QVERIFY(!m_address.isEmpty());
}

void StatusNotifierTrayIconTest::cleanupTestCase()
{
    m_bus.stop();
}

void StatusNotifierTrayIconTest::cleanup()
{
    for (const QString& name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    m_connections.clear();
}

QDBusConnection StatusNotifierTrayIconTest::startWatcher(const QString& connectionName,
                                                         FakeWatcher& watcher)
{
    m_connections.append(connectionName);
    QDBusConnection bus = connect(connectionName);
    bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
    bus.registerService(watcherService);
    return bus;
}

void StatusNotifierTrayIconTest::registersAndServesTheHost()
{
    FakeWatcher watcher;
    QDBusConnection host = startWatcher(QStringLiteral("host"), watcher);
    m_connections.append(QStringLiteral("item"));
    StatusNotifierTrayIcon tray(connect(QStringLiteral("item")));
    QTRY_COMPARE(tray.isWatcherPresent(), std::optional<bool>(true));
    QTRY_VERIFY(tray.hostExists());

    // Two sizes; the smaller has an opaque red pixel and a clear one at its top left.
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(Qt::transparent);
    small.setPixel(0, 0, qRgba(255, 0, 0, 255));
    QImage large(32, 32, QImage::Format_ARGB32);
    large.fill(Qt::blue);
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(small));
    icon.addPixmap(QPixmap::fromImage(large));
    tray.setIcon(icon);
    tray.setToolTip(QStringLiteral("Work"));
    tray.show();
    QTRY_VERIFY(tray.isRegistered());
    QCOMPARE(watcher.registered, QStringList{tray.serviceName()});

    QDBusMessage getAll = QDBusMessage::createMethodCall(
        tray.serviceName(), itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("GetAll"));
    getAll << itemInterface;
    QDBusPendingCall pending = host.asyncCall(getAll);
    QTRY_VERIFY(pending.isFinished());
    const QDBusMessage reply = pending.reply();
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QVariantMap properties =
        qdbus_cast<QVariantMap>(reply.arguments().value(0).value<QDBusArgument>());
    QCOMPARE(properties.value(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
    QCOMPARE(properties.value(QStringLiteral("Category")).toString(),
             QStringLiteral("ApplicationStatus"));
    QVERIFY(!properties.value(QStringLiteral("Id")).toString().isEmpty());
    QVERIFY(properties.contains(QStringLiteral("Title")));
    QCOMPARE(properties.value(QStringLiteral("ItemIsMenu")), QVariant(false));
    // No menu of its own: hosts call ContextMenu.
    QVERIFY(!properties.contains(QStringLiteral("Menu")));
    const auto pixmaps = qdbus_cast<StatusNotifierItem::Pixmaps>(
        properties.value(QStringLiteral("IconPixmap")).value<QDBusArgument>());
    QCOMPARE(pixmaps.size(), 2);
    const auto found = std::find_if(pixmaps.begin(), pixmaps.end(),
                                    [](const auto& pixmap) { return pixmap.width == 16; });
    QVERIFY(found != pixmaps.end());
    QCOMPARE(found->height, 16);
    QCOMPARE(found->data.size(), 16 * 16 * 4);
    // Alpha first, then red, green and blue, whatever the machine's byte order.
    QCOMPARE(found->data.left(8), QByteArray::fromHex("ffff000000000000"));
    const auto toolTip = qdbus_cast<StatusNotifierItem::ToolTip>(
        properties.value(QStringLiteral("ToolTip")).value<QDBusArgument>());
    QCOMPARE(toolTip.title, QStringLiteral("Work"));

    // The host's calls, and the signal that tells it to read the icon again.
    QSignalSpy activated(&tray, &TrayIcon::activated);
    QSignalSpy menuRequested(&tray, &TrayIcon::menuRequested);
    QSignalSpy newIcon(this, SIGNAL(newIcon()));
    QVERIFY(host.connect(tray.serviceName(), itemPath, itemInterface, QStringLiteral("NewIcon"),
                         this, SIGNAL(newIcon())));
    const auto call = [&](const QString& method, int x, int y) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(tray.serviceName(), itemPath, itemInterface, method);
        message << x << y;
        host.asyncCall(message);
    };
    call(QStringLiteral("Activate"), 10, 20);
    call(QStringLiteral("ContextMenu"), 30, 40);
    call(QStringLiteral("SecondaryActivate"), 50, 60);
    QTRY_COMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toPoint(), QPoint(10, 20));
    QTRY_COMPARE(menuRequested.count(), 1);
    QCOMPARE(menuRequested.at(0).at(0).toPoint(), QPoint(30, 40));
    tray.setIcon(icon);
    QTRY_COMPARE(newIcon.count(), 1);

    // Hidden, the item leaves the bus, and hosts drop it.
    tray.hide();
    QVERIFY(!tray.isRegistered());
    QTRY_VERIFY(!host.interface()->isServiceRegistered(tray.serviceName()).value());
}

void StatusNotifierTrayIconTest::registersAgainWithANewWatcher()
{
    m_connections.append(QStringLiteral("item 2"));
    StatusNotifierTrayIcon tray(connect(QStringLiteral("item 2")));
    QTRY_COMPARE(tray.isWatcherPresent(), std::optional<bool>(false));
    QVERIFY(!tray.hostExists());
    tray.show();

    // A watcher that comes later, then one that takes its place, each hear of the item.
    FakeWatcher first;
    startWatcher(QStringLiteral("watcher 1"), first);
    QTRY_COMPARE(first.registered, QStringList{tray.serviceName()});
    QTRY_VERIFY(tray.hostExists());
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher 1"));
    FakeWatcher second;
    startWatcher(QStringLiteral("watcher 2"), second);
    QTRY_COMPARE(second.registered, QStringList{tray.serviceName()});
    QTRY_VERIFY(tray.isRegistered());
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher 2"));
    QTRY_VERIFY(!tray.hostExists());
    QTRY_VERIFY(!tray.isRegistered());
}

void StatusNotifierTrayIconTest::followsTheWatcherBetweenTrays()
{
    // Without an X display of its own, the X11 tray is there but never finds a host.
    m_connections.append(QStringLiteral("item 3"));
    LinuxTrayIcon tray(connect(QStringLiteral("item 3")), nullptr);
    tray.show();
    QTRY_VERIFY(tray.current());
    QVERIFY(!qobject_cast<StatusNotifierTrayIcon*>(tray.current()));
    QVERIFY(!tray.hostExists());

    FakeWatcher watcher;
    startWatcher(QStringLiteral("watcher 3"), watcher);
    QTRY_VERIFY(qobject_cast<StatusNotifierTrayIcon*>(tray.current()));
    QTRY_COMPARE(watcher.registered.size(), 1);
    QTRY_VERIFY(tray.hostExists());
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher 3"));
    QTRY_VERIFY(!qobject_cast<StatusNotifierTrayIcon*>(tray.current()));
}

QTEST_MAIN(StatusNotifierTrayIconTest)
#include "StatusNotifierTrayIconTest.moc"
