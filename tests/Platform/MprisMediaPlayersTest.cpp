/*
 * Puts more players on a private session bus than the watcher may follow, and checks that those
 * which play are followed all the same. The fake players answer property queries on the test's
 * event loop, which runs inside the QTRY macros. What the watcher reports is collected in a list
 * that the test searches by bus name. The three stages (one playing from the start, one starting
 * later, one quitting) share the same watcher and list, so they depend on their order.
 */
#include "Pelorin/Platform/Linux/MprisMediaPlayers.h"

#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The player's index follows directly, as in "org.mpris.MediaPlayer2.test7", so the test can turn
// a bus name back into an index.
const QString prefix = QStringLiteral("org.mpris.MediaPlayer2.test");

// A player on a connection of its own: it answers GetAll with its state and one title.
class Player final : public QDBusVirtualObject {
public:
    // The number makes the connection name unique. connectToBus would hand out the existing
    // connection for a name already in use, and all players would then share one.
    Player(const QString& address, int number, const QString& state)
        : m_number(number),
          m_state(state),
          m_bus(QDBusConnection::connectToBus(address, QStringLiteral("player%1").arg(number)))
    {
        // The object comes before the name: whoever sees the name appear can already query the
        // player.
        m_bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), this);
        m_bus.registerService(prefix + QString::number(number));
    }
    ~Player() override
    {
        // The connection closes once the last QDBusConnection referring to it is gone, here m_bus
        // right after this body. The daemon then releases the player's name, which is how others
        // learn that it quit.
        m_bus.unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    QVariantMap properties() const
    {
        return {{QStringLiteral("PlaybackStatus"), m_state},
                {QStringLiteral("Metadata"),
                 QVariantMap{
                     {QStringLiteral("xesam:title"), QStringLiteral("Song %1").arg(m_number)}}}};
    }
    // Tells the bus that it plays now.
    void play()
    {
        // Set before properties() is called below, so the signal carries the new state and a later
        // GetAll agrees with it.
        m_state = QStringLiteral("Playing");
        QDBusMessage changed = QDBusMessage::createSignal(
            QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
        // The signal's three arguments: the interface, the changed values, and the names of
        // properties that became invalid, here none.
        changed << QStringLiteral("org.mpris.MediaPlayer2.Player") << properties() << QStringList();
        m_bus.send(changed);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning true tells QtDBus that the message was handled. Other calls get an error
        // reply, so that their caller need not wait for a timeout.
        if (message.member() == QLatin1String("GetAll"))
            return connection.send(message.createReply(QVariant(properties())));
        return connection.send(message.createErrorReply(QDBusError::UnknownProperty, QString()));
    }

private:
    int m_number;
    QString m_state;
    QDBusConnection m_bus;
};

// Reports are only ever added to the list, so this stays true once a player was reported as
// playing, even if it stopped since. Reports spell the state in lower case, unlike the "Playing"
// sent over the bus.
bool playing(const QList<MediaPlayers::Report>& reports, const QString& player)
{
    for (const MediaPlayers::Report& report : reports) {
        if (report.player == player && report.state == QLatin1String("playing"))
            return true;
    }
    return false;
}

} // namespace

class MprisMediaPlayersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theOnePlayingAmongManyIsFollowed()
    {
        PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
        // Declared before the players and the watcher, so the daemon outlives them when the test
        // returns.
        PrivateSessionBus bus;
        const QString address = bus.start();
        QVERIFY(!address.isEmpty());

        // Many more players than are followed; only one of the last ones plays.
        const int count = MprisMediaPlayers::playerBound + 12;
        // This is index playerBound + 9: a watcher that simply took the first playerBound players
        // by number would miss it.
        const int playingOne = count - 3;
        std::vector<std::unique_ptr<Player>> players;
        for (int i = 0; i < count; ++i)
            players.push_back(
                std::make_unique<Player>(address, i, i == playingOne ? "Playing" : "Paused"));

        MprisMediaPlayers watcher(
            QDBusConnection::connectToBus(address, QStringLiteral("watcher")));
        QList<MediaPlayers::Report> reports;
        connect(&watcher, &MediaPlayers::reported, this,
                [&reports](const MediaPlayers::Report& report) { reports.append(report); });
        // Called after the connect above, so no report is missed.
        watcher.watch();
        QTRY_VERIFY_WITH_TIMEOUT(playing(reports, prefix + QString::number(playingOne)), 10000);
        QVERIFY(watcher.players().contains(prefix + QString::number(playingOne)));
        QVERIFY(watcher.players().size() <= MprisMediaPlayers::playerBound);

        // One that waits and starts playing later is followed too.
        int later = 0;
        // At most playerBound of playerBound + 12 players are followed, so the search finds a free
        // one. It cannot be playingOne, which is followed by now; the one found is therefore still
        // paused, and a playing report for it can only stem from play().
        while (later < count && watcher.players().contains(prefix + QString::number(later)))
            ++later;
        QVERIFY(later < count);
        players.at(later)->play();
        QTRY_VERIFY_WITH_TIMEOUT(playing(reports, prefix + QString::number(later)), 10000);
        QVERIFY(watcher.players().size() <= MprisMediaPlayers::playerBound);

        // A followed player that quits makes room for a waiting one.
        const QString first = watcher.players().constFirst();
        const qsizetype before = watcher.players().size();
        // Takes the index from the name, "…test7" giving 7, and destroys that player.
        players.at(first.mid(prefix.size()).toInt()).reset();
        QTRY_VERIFY(!watcher.players().contains(first));
        // Tells something only after the wait above: before the player is dropped the size equals
        // the old one anyway. Afterwards it means that another player took the place.
        QTRY_COMPARE(watcher.players().size(), before);
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    }
};

QTEST_GUILESS_MAIN(MprisMediaPlayersTest)
#include "MprisMediaPlayersTest.moc"
