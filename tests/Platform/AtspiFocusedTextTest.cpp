#include "Pelorin/Platform/Linux/AtspiFocusedText.h"
#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

const QString launcherConnection = QStringLiteral("launcher");

} // namespace

// The launcher of the accessibility bus as far as its switches go: it names the bus (the test's
// own bus stands in for it) and keeps `IsEnabled` and `ScreenReaderEnabled`, telling of every
// `IsEnabled` written. It answers on a thread of its own, so that it answers while the object
// under test waits for its worker on the test's thread.
class FakeLauncher final : public QDBusVirtualObject {
    Q_OBJECT
public:
    FakeLauncher(const QString& address, bool enabled) : m_address(address), m_enabled(enabled) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        QMutexLocker lock(&m_mutex);
        if (message.member() == QLatin1String("GetAddress")) {
            connection.send(message.createReply(m_address));
        } else if (message.member() == QLatin1String("Get") && arguments.size() == 2) {
            const bool value = arguments.at(1).toString() == QLatin1String("IsEnabled")
                ? m_enabled
                : m_screenReader;
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        } else if (message.member() == QLatin1String("Set") && arguments.size() == 3
                   && arguments.at(1).toString() == QLatin1String("IsEnabled")) {
            m_enabled = arguments.at(2).value<QDBusVariant>().variant().toBool();
            m_written.append(m_enabled);
            connection.send(message.createReply());
        } else {
            return false;
        }
        return true;
    }

    void setScreenReader(bool on)
    {
        QMutexLocker lock(&m_mutex);
        m_screenReader = on;
    }
    bool enabled() const
    {
        QMutexLocker lock(&m_mutex);
        return m_enabled;
    }
    QList<bool> written() const
    {
        QMutexLocker lock(&m_mutex);
        return m_written;
    }

private:
    mutable QMutex m_mutex;
    const QString m_address;
    bool m_enabled;
    bool m_screenReader = false;
    QList<bool> m_written;
};

// The session's accessibility switch: on while the focused text is watched or stood by for when it
// was off, and back off once neither is wanted or the object goes; left alone when it was on
// already, and left on when a screen reader came on meanwhile. A marker file tells the next run
// that a run ended with the switch on that it had turned on.
class AtspiFocusedTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
        m_address = m_bus.start();
        QVERIFY(!m_address.isEmpty());
        m_launcherThread.start();
    }

    void cleanup()
    {
        QDBusConnection bus(launcherConnection);
        bus.unregisterObject(QStringLiteral("/org/a11y/bus"));
        bus.unregisterService(QStringLiteral("org.a11y.Bus"));
        QDBusConnection::disconnectFromBus(launcherConnection);
        m_launcher.reset();
    }

    void cleanupTestCase()
    {
        m_launcherThread.quit();
        m_launcherThread.wait();
        m_bus.stop();
    }

    void turnsTheSwitchOnWhileWatching_data()
    {
        QTest::addColumn<bool>("wasOn");
        QTest::addColumn<bool>("screenReaderLater");
        QTest::addColumn<bool>("destroyed");
        QTest::addColumn<QList<bool>>("written");
        QTest::addColumn<bool>("onAfter");
        QTest::newRow("off: on, then back off")
            << false << false << false << QList<bool>{true, false} << false;
        QTest::newRow("off: back off as the object goes")
            << false << false << true << QList<bool>{true, false} << false;
        QTest::newRow("on already: left alone") << true << false << false << QList<bool>{} << true;
        QTest::newRow("on already, object goes: left alone")
            << true << false << true << QList<bool>{} << true;
        QTest::newRow("a screen reader came on meanwhile: left on")
            << false << true << false << QList<bool>{true} << true;
    }
    void turnsTheSwitchOnWhileWatching()
    {
        QFETCH(bool, wasOn);
        QFETCH(bool, screenReaderLater);
        QFETCH(bool, destroyed);
        QFETCH(QList<bool>, written);
        QFETCH(bool, onAfter);
        startLauncher(wasOn);

        QTemporaryDir data;
        const QString marker = data.filePath(AtspiFocusedText::markerName);
        auto text = std::make_unique<AtspiFocusedText>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("client")), marker);
        QSignalSpy changed(text.get(), &FocusedText::changed);
        text->setWatching(true);
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(text->isAvailable());
        QCOMPARE(m_launcher->enabled(), true);
        QCOMPARE(m_launcher->written(), wasOn ? QList<bool>{} : QList<bool>{true});
        QCOMPARE(QFile::exists(marker), !wasOn);

        if (screenReaderLater)
            m_launcher->setScreenReader(true);
        if (destroyed) {
            text.reset();
        } else {
            text->setWatching(false);
            QTRY_COMPARE(changed.count(), 2);
        }
        QCOMPARE(m_launcher->written(), written);
        QCOMPARE(m_launcher->enabled(), onAfter);
        QVERIFY(!QFile::exists(marker));
        text.reset();
        QCOMPARE(m_launcher->written(), written);
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // Standing by keeps the switch on across any number of watches: it is written once, and put
    // back once neither is wanted.
    void standingByKeepsTheSwitchSteady()
    {
        startLauncher(false);
        QTemporaryDir data;
        const QString marker = data.filePath(AtspiFocusedText::markerName);
        auto text = std::make_unique<AtspiFocusedText>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("client")), marker);
        QSignalSpy changed(text.get(), &FocusedText::changed);
        text->setStandingBy(true);
        QTRY_COMPARE(m_launcher->written(), QList<bool>{true});
        QVERIFY(QFile::exists(marker));
        for (int pass = 1; pass <= 3; ++pass) {
            text->setWatching(true);
            QTRY_COMPARE(changed.count(), 2 * pass - 1);
            text->setWatching(false);
            QTRY_COMPARE(changed.count(), 2 * pass);
        }
        QCOMPARE(m_launcher->written(), QList<bool>{true});
        text->setStandingBy(false);
        QTRY_COMPARE(m_launcher->written(), (QList<bool>{true, false}));
        QTRY_VERIFY(!QFile::exists(marker));
        text.reset();
        QCOMPARE(m_launcher->written(), (QList<bool>{true, false}));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

    // A run that ended without putting the switch back left its marker: the next run puts the
    // switch back as soon as it says it doesn't want it, or keeps it on as its own while it does.
    void putsBackTheSwitchAnEndedRunLeftOn_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<bool>("standingBy");
        QTest::addColumn<QList<bool>>("writtenAtStart");
        QTest::addColumn<QList<bool>>("writtenAtEnd");
        QTest::newRow("on, not wanted: put back at once")
            << true << false << QList<bool>{false} << QList<bool>{false};
        QTest::newRow("on, wanted: kept, put back as the object goes")
            << true << true << QList<bool>{} << QList<bool>{false};
        QTest::newRow("turned off since: the marker goes, nothing is written")
            << false << false << QList<bool>{} << QList<bool>{};
    }
    void putsBackTheSwitchAnEndedRunLeftOn()
    {
        QFETCH(bool, switchOn);
        QFETCH(bool, standingBy);
        QFETCH(QList<bool>, writtenAtStart);
        QFETCH(QList<bool>, writtenAtEnd);
        startLauncher(switchOn);
        QTemporaryDir data;
        const QString marker = data.filePath(AtspiFocusedText::markerName);
        {
            QFile file(marker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        auto text = std::make_unique<AtspiFocusedText>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("client")), marker);
        text->setStandingBy(standingBy);
        QTRY_COMPARE(m_launcher->written(), writtenAtStart);
        QTRY_COMPARE(QFile::exists(marker), standingBy);
        text.reset();
        QCOMPARE(m_launcher->written(), writtenAtEnd);
        QVERIFY(!QFile::exists(marker));
        QCOMPARE(m_launcher->enabled(), false);
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    }

private:
    void startLauncher(bool enabled)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, launcherConnection);
        QVERIFY(bus.isConnected());
        m_launcher = std::make_unique<FakeLauncher>(m_address, enabled);
        m_launcher->moveToThread(&m_launcherThread);
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/org/a11y/bus"), m_launcher.get()));
        QVERIFY(bus.registerService(QStringLiteral("org.a11y.Bus")));
    }

    PrivateSessionBus m_bus;
    QString m_address;
    QThread m_launcherThread;
    std::unique_ptr<FakeLauncher> m_launcher;
};

QTEST_GUILESS_MAIN(AtspiFocusedTextTest)
#include "AtspiFocusedTextTest.moc"
