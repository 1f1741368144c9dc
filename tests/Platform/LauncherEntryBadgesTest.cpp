/*
 * Runs LauncherEntryBadges on a private D-Bus bus, with extra connections playing the applications
 * that announce their counts. The object under test listens on the shared "client" connection, as
 * does the marker slot; send() follows an update with a marker from the same sender, so the
 * marker's arrival shows that the update is in. The tests compare the resulting map from
 * application id to count, and cover merging of partial updates, senders that leave the bus and
 * the limit on entries. The bus is started before the first test, and the emitters are
 * disconnected after each one, so no sender lives on into the next.
 */
#include "Pelorin/Platform/Linux/LauncherEntryBadges.h"

#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

using Counts = QHash<QString, qint64>;

namespace {

// The default connection's name within this process, not a name on the bus.
const QString emitterName = QStringLiteral("emitter");
const QString markerInterface = QStringLiteral("org.pelorin.Test");

// Props as an application puts them on the bus: each value in a variant.
QVariantMap props(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    // The integer type given by the caller is kept on the way to the bus: 9u travels as an
    // unsigned 32-bit value. The rows on integer types depend on that.
    QVariantMap map;
    for (const auto& [key, value] : values)
        map.insert(QString::fromLatin1(key), value);
    return map;
}

} // namespace

class LauncherEntryBadgesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs this after each test function and after each data row, so the emitters are made
    // afresh for every row.
    void cleanup();
    void cleanupTestCase();
    void appID_data();
    void appID();
    void readsUpdatesOfAnyIntegerType_data();
    void readsUpdatesOfAnyIntegerType();
    void updatesKeepWhatTheyDontCarry();
    void countsGoWhenTheirSenderLeavesTheBus();
    void aSprayOfIdsKeepsOnlyTheNewest();

public Q_SLOTS:
    void onMarker() { ++m_markers; }

private:
    QDBusConnection emitter(const QString& name = emitterName);
    // Sends an Update signal from `bus` and waits until the client connection has handled it.
    void send(QDBusConnection bus, const QString& uri, const QVariantMap& properties,
              const QString& path = QStringLiteral("/"));

    PrivateSessionBus m_bus;
    QString m_address;
    // Names of the emitter connections opened since the last cleanup().
    QStringList m_emitters;
    // Grows for the whole run and is never reset, so send() compares it with the value it had just
    // before.
    int m_markers = 0;
};

void LauncherEntryBadgesTest::initTestCase()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    m_address = m_bus.start();
    QVERIFY(!m_address.isEmpty());
    // The empty service and path match a marker from any sender and path. Later connectToBus()
    // calls with the name "client" return this same connection, which puts markers and updates in
    // one stream.
    QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("client"))
                .connect(QString(), QString(), markerInterface, QStringLiteral("Marker"), this,
                         SLOT(onMarker())));
}

void LauncherEntryBadgesTest::cleanup()
{
    // Disconnecting makes the sender vanish from the bus, so its counts can't reach the next test.
    for (const QString& name : std::as_const(m_emitters))
        QDBusConnection::disconnectFromBus(name);
    m_emitters.clear();
}

void LauncherEntryBadgesTest::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    m_bus.stop();
}

QDBusConnection LauncherEntryBadgesTest::emitter(const QString& name)
{
    // A name may be asked for many times in one test, but is listed once. connectToBus() gives
    // back the open connection for a known name, so repeated calls stay the same sender.
    if (!m_emitters.contains(name))
        m_emitters.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

// A failed check here only returns from send(): the calling test is marked as failed but runs on.
void LauncherEntryBadgesTest::send(QDBusConnection bus, const QString& uri,
                                   const QVariantMap& properties, const QString& path)
{
    QDBusMessage update = QDBusMessage::createSignal(
        path, QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    update << uri << properties;
    QVERIFY(bus.send(update));
    // Signals from one sender reach the client in order: once the marker is in, so is the update.
    const int seen = m_markers;
    QVERIFY(bus.send(QDBusMessage::createSignal(QStringLiteral("/"), markerInterface,
                                                QStringLiteral("Marker"))));
    // Spins the event loop while it waits; without that the client's slots wouldn't run.
    QTRY_COMPARE(m_markers, seen + 1);
}

void LauncherEntryBadgesTest::appID_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<std::optional<QString>>("id");
    QTest::newRow("plain") << QStringLiteral("application://chromium.desktop")
                           << std::optional(QStringLiteral("chromium"));
    // Only the last ".desktop" is a suffix to remove; the one before it belongs to the id.
    QTest::newRow("reverse domain ending in .desktop")
        << QStringLiteral("application://org.telegram.desktop.desktop")
        << std::optional(QStringLiteral("org.telegram.desktop"));
    QTest::newRow("no scheme") << QStringLiteral("chromium.desktop") << std::optional<QString>();
    QTest::newRow("no suffix") << QStringLiteral("application://chromium")
                               << std::optional<QString>();
    QTest::newRow("empty id") << QStringLiteral("application://.desktop")
                              << std::optional<QString>();
    // An id must not contain a slash, so it can't stand for a path.
    QTest::newRow("a path") << QStringLiteral("application://../x.desktop")
                            << std::optional<QString>();
    QTest::newRow("empty") << QString() << std::optional<QString>();
}

void LauncherEntryBadgesTest::appID()
{
    QFETCH(QString, uri);
    QFETCH(std::optional<QString>, id);
    QCOMPARE(LauncherEntryBadges::appID(uri), id);
}

void LauncherEntryBadgesTest::readsUpdatesOfAnyIntegerType_data()
{
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<Counts>("counts");
    const QString id = QStringLiteral("chromium");
    QTest::newRow("int64") << props({{"count", qint64(5)}, {"count-visible", true}})
                           << Counts{{id, 5}};
    QTest::newRow("int32") << props({{"count", 7}, {"count-visible", true}}) << Counts{{id, 7}};
    QTest::newRow("uint32") << props({{"count", 9u}, {"count-visible", true}}) << Counts{{id, 9}};
    // 2^63 is one more than a signed 64-bit count can hold. The entry is still shown, with the
    // count 0, instead of a negative number.
    QTest::newRow("uint64 too large")
        << props({{"count", quint64(1) << 63}, {"count-visible", true}}) << Counts{{id, 0}};
    // A count of another type is ignored, not rounded or parsed. The entry is visible all the same
    // and so reads as 0.
    QTest::newRow("double ignored")
        << props({{"count", 2.5}, {"count-visible", true}}) << Counts{{id, 0}};
    QTest::newRow("text ignored") << props(
        {{"count", QStringLiteral("3")}, {"count-visible", true}})
                                  << Counts{{id, 0}};
    QTest::newRow("not visible") << props({{"count", qint64(5)}, {"count-visible", false}})
                                 << Counts{};
    // The integer 1 isn't taken as true, so the entry stays hidden.
    QTest::newRow("visibility not a boolean")
        << props({{"count", qint64(5)}, {"count-visible", 1}}) << Counts{};
    QTest::newRow("only progress")
        << props({{"progress", 0.5}, {"progress-visible", true}}) << Counts{};
}

void LauncherEntryBadgesTest::readsUpdatesOfAnyIntegerType()
{
    QFETCH(QVariantMap, properties);
    QFETCH(Counts, counts);
    LauncherEntryBadges badges(QDBusConnection::connectToBus(m_address, QStringLiteral("client")));
    send(emitter(), QStringLiteral("application://chromium.desktop"), properties);
    // Rows that expect no counts rely on the wait in send(): an empty map would match at once,
    // even before the update had come in.
    QTRY_COMPARE(badges.counts(), counts);
}

void LauncherEntryBadgesTest::updatesKeepWhatTheyDontCarry()
{
    LauncherEntryBadges badges(QDBusConnection::connectToBus(m_address, QStringLiteral("client")));
    QSignalSpy changed(&badges, &BadgeCounts::changed);
    const QString uri = QStringLiteral("application://org.telegram.desktop.desktop");
    const QString id = QStringLiteral("org.telegram.desktop");

    // A count alone shows nothing yet, as visibility hasn't been announced, but it is remembered.
    // The third update brings only the visibility, from another object path, and the stored 2
    // appears. The bad address in between is ignored, so the three cause one change.
    send(emitter(), uri, props({{"count", qint64(2)}}));
    send(emitter(), QStringLiteral("not a launcher uri"),
         props({{"count", qint64(4)}, {"count-visible", true}}));
    send(emitter(), uri, props({{"count-visible", true}}),
         QStringLiteral("/com/canonical/unity/launcherentry/1"));
    QTRY_COMPARE(badges.counts(), (Counts{{id, 2}}));
    QCOMPARE(changed.count(), 1);

    // Progress touches neither count nor visibility, so it must not signal a change. The new count
    // then keeps the earlier visibility, which makes the total of changes 2.
    send(emitter(), uri, props({{"progress", 0.3}}));
    send(emitter(), uri, props({{"count", qint64(3)}}));
    QTRY_COMPARE(badges.counts(), (Counts{{id, 3}}));
    QCOMPARE(changed.count(), 2);

    send(emitter(), uri, props({{"count-visible", false}}));
    QTRY_COMPARE(badges.counts(), Counts{});
    QCOMPARE(changed.count(), 3);
}

void LauncherEntryBadgesTest::countsGoWhenTheirSenderLeavesTheBus()
{
    LauncherEntryBadges badges(QDBusConnection::connectToBus(m_address, QStringLiteral("client")));
    const auto visible = [](qint64 count) {
        return props({{"count", count}, {"count-visible", true}});
    };
    // Two connections are two senders on the bus, so when one leaves, only its own count may go.
    send(emitter(QStringLiteral("first")), QStringLiteral("application://chromium.desktop"),
         visible(1));
    send(emitter(QStringLiteral("second")), QStringLiteral("application://firefox-esr.desktop"),
         visible(2));
    QTRY_COMPARE(badges.counts(),
                 (Counts{{QStringLiteral("chromium"), 1}, {QStringLiteral("firefox-esr"), 2}}));

    // Created after both counts are in, so it counts only the changes caused by leaving.
    QSignalSpy changed(&badges, &BadgeCounts::changed);
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    QTRY_COMPARE(badges.counts(), (Counts{{QStringLiteral("firefox-esr"), 2}}));
    QCOMPARE(changed.count(), 1);

    // A sender already gone when its signal is read leaves nothing behind either.
    {
        // The inner scope drops this handle before the disconnect below; a connection stays open
        // as long as a QDBusConnection still refers to it.
        QDBusConnection third = emitter(QStringLiteral("third"));
        QDBusMessage update = QDBusMessage::createSignal(
            QStringLiteral("/"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
            QStringLiteral("Update"));
        // Sent without send(), which would run the client's event loop and let the update be
        // handled while the sender is still on the bus.
        update << QStringLiteral("application://xterm.desktop") << visible(5);
        QVERIFY(third.send(update));
        // Answered only after the bus has taken the signal.
        third.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("third"));
    // One change came from "first" leaving, and two come from this entry. The counts are the same
    // before and after it, so only the number of signals shows that it came and went.
    QTRY_COMPARE(changed.count(), 3); // shown, then gone
    QCOMPARE(badges.counts(), (Counts{{QStringLiteral("firefox-esr"), 2}}));
}

QTEST_GUILESS_MAIN(LauncherEntryBadgesTest)
#include "LauncherEntryBadgesTest.moc"

void LauncherEntryBadgesTest::aSprayOfIdsKeepsOnlyTheNewest()
{
    LauncherEntryBadges badges(QDBusConnection::connectToBus(m_address, QStringLiteral("client")));
    // A sender of its own, which shows that the limit holds across senders: its entries push out
    // the one set by the default emitter.
    QDBusConnection sprayer = emitter(QStringLiteral("sprayer"));
    const QVariantMap shown = props({{"count", qint64(1)}, {"count-visible", true}});
    send(emitter(), QStringLiteral("application://chromium.desktop"), shown);
    const int sprayed = 4 * LauncherEntryBadges::maxEntries;
    for (int i = 0; i < sprayed; ++i) {
        QDBusMessage update = QDBusMessage::createSignal(
            QStringLiteral("/"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
            QStringLiteral("Update"));
        update << QStringLiteral("application://spray%1.desktop").arg(i) << shown;
        // No marker follows; the updates are simply queued.
        QVERIFY(sprayer.send(update));
    }
    const QString last = QStringLiteral("spray%1").arg(sprayed - 1);
    // Updates from one sender arrive in order, so once the last id is in, all the others have been
    // handled too.
    QTRY_VERIFY(badges.counts().contains(last));
    const Counts counts = badges.counts();
    QCOMPARE(counts.size(), LauncherEntryBadges::maxEntries);
    // The oldest went first: the id set before the spray, then the spray's first ones.
    QVERIFY(!counts.contains(QStringLiteral("chromium")));
    QVERIFY(!counts.contains(QStringLiteral("spray0")));
    // The oldest survivor. If the limit were 10, 40 ids would be sent and spray30 to spray39 would
    // remain, so 40 - 10 gives the first one kept.
    QVERIFY(counts.contains(QStringLiteral("spray%1").arg(sprayed - LauncherEntryBadges::maxEntries)));
}
