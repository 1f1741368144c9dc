/*
 * Runs the listener against real client sockets in a fresh private folder for each test and data
 * row. The tests cover where it agrees to listen, the mode and lifetime of the socket file, the
 * bytes and closes that pass over a connection, and a process that has run out of descriptors.
 * Where the accepted side matters, a Server gathers the connections the listener signals. A
 * client's connect can succeed before that signal comes, so the tests wait on the Server's list
 * while the event loop runs.
 */
#include "Pelorin/Platform/Linux/UnixSocketListener.h"
#include "Pelorin/Platform/Linux/ProcProcessInfo.h"
#include "Pelorin/Platform/LocalConnection.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Collects the connections a listener hands over, and what each receives.
struct Server {
    Server()
    {
        QObject::connect(
            &listener, &LocalListener::connected, &listener, [this](LocalConnection* connection) {
                // As children of the listener, connections that are still there when it is
                // destroyed are deleted with it.
                connection->setParent(&listener);
                connections.append(connection);
                QObject::connect(connection, &LocalConnection::received, &listener,
                                 [this](const QByteArray& bytes) {
                                     received += bytes;
                                     largestReceive = qMax(largestReceive, bytes.size());
                                 });
            });
    }

    UnixSocketListener listener;
    // An entry turns null when its connection is deleted, but it stays in the list, so the size
    // counts connections ever handed over, not those still open.
    QList<QPointer<LocalConnection>> connections;
    QByteArray received;
    // The most bytes that came in a single received signal, to be held against
    // LocalConnection::maxReceive.
    qsizetype largestReceive = 0;
};

} // namespace

class UnixSocketListenerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void folderMustBePrivate_data();
    void folderMustBePrivate();
    void socketIsForTheOwnerOnly();
    void theSocketGoesWithTheListener();
    void exchangesBytesWithAPeer();
    void eitherSideMayEndTheConnection();
    void outOfDescriptorsEndsWaitingConnections();

private:
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_folder;
};

void UnixSocketListenerTest::init()
{
    // Assigning a new folder deletes the one from the previous test or row, so no socket or
    // changed mode carries over.
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_folder = m_temp->filePath(QStringLiteral("Pelorin"));
    QVERIFY(QDir().mkdir(m_folder));
    // The mode mkdir gives depends on the umask, so it is set outright; the rows below start from
    // a folder that is known to be private.
    QVERIFY(::chmod(QFile::encodeName(m_folder).constData(), 0700) == 0);
}

void UnixSocketListenerTest::folderMustBePrivate_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("listens");

    // The empty change matches no branch in the test, so the folder stays at 0700 with nothing in
    // it.
    QTest::newRow("private") << QString() << true;
    QTest::newRow("a socket left behind") << QStringLiteral("stale") << true;
    QTest::newRow("a socket someone listens on") << QStringLiteral("taken") << false;
    QTest::newRow("a file in its place") << QStringLiteral("file") << false;
    QTest::newRow("readable by others") << QStringLiteral("0755") << false;
    QTest::newRow("open to the group") << QStringLiteral("0710") << false;
    QTest::newRow("a link to a private folder") << QStringLiteral("link") << false;
    QTest::newRow("missing") << QStringLiteral("missing") << false;
    QTest::newRow("another user's") << QStringLiteral("chown") << false;
    QTest::newRow("path too long for a socket") << QStringLiteral("long") << false;
}

void UnixSocketListenerTest::folderMustBePrivate()
{
    QFETCH(QString, change);
    QFETCH(bool, listens);

    QString folder = m_folder;
    QString path = folder + QStringLiteral("/bridge.sock");
    const QByteArray encoded = QFile::encodeName(folder);
    // A socket bound at `path` that listens or was left by a run that ended.
    const auto bound = [&path](bool listening) {
        // Closing a bound socket doesn't remove its file, which is how the "stale" row gets a
        // socket that nobody listens on. In that case the descriptor returned is already closed,
        // and only its sign may be used.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray file = QFile::encodeName(path);
        // No terminator is copied; the zeroed address supplies it. The path must therefore be
        // shorter than sun_path.
        std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
        const bool ok = fd >= 0
                        && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                        && (!listening || ::listen(fd, 4) == 0);
        if (!listening && fd >= 0)
            ::close(fd);
        return ok ? fd : -1;
    };
    int other = -1;
    // Keeps the "taken" socket listening until the test function returns, and closes it even when
    // a check fails and returns early.
    const auto closeOther = qScopeGuard([&other] {
        if (other >= 0)
            ::close(other);
    });
    if (change == QLatin1String("stale")) {
        QVERIFY(bound(false) >= 0);
    } else if (change == QLatin1String("taken")) {
        other = bound(true);
        QVERIFY(other >= 0);
    } else if (change == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (change.startsWith(QLatin1Char('0'))) {
        // Base 8 makes the text a mode as chmod writes it: "0710" gives the owner everything and
        // the group only search permission.
        QVERIFY(::chmod(encoded.constData(), mode_t(change.toUInt(nullptr, 8))) == 0);
    } else if (change == QLatin1String("link")) {
        // The link points at the folder that is accepted in the "private" row, so the link itself
        // is the only thing left to refuse.
        folder = m_temp->filePath(QStringLiteral("Link"));
        QVERIFY(QFile::link(m_folder, folder));
        path = folder + QStringLiteral("/bridge.sock");
    } else if (change == QLatin1String("missing")) {
        path = m_temp->filePath(QStringLiteral("Nowhere/bridge.sock"));
    } else if (change == QLatin1String("chown")) {
        if (::geteuid() != 0)
            QSKIP("Giving a folder to another user needs root");
        QVERIFY(::chown(encoded.constData(), 65534, 65534) == 0);
    } else if (change == QLatin1String("long")) {
        // On Linux sun_path holds 108 bytes, so 120 characters for the name alone are too many,
        // however short the temporary folder's path is.
        path = folder + QLatin1Char('/') + QString(120, u'x');
    }

    // Taken before the listener touches the path. lstat looks at the entry itself and doesn't
    // follow a link.
    struct stat before {};
    const bool existed = ::lstat(QFile::encodeName(path).constData(), &before) == 0;
    Server server;
    QCOMPARE(server.listener.listen(path), listens);
    if (!listens) {
        // What lay there is left as it was.
        struct stat after {};
        // In the "taken" and "file" rows the same inode must still be there, so the entry was not
        // removed and made anew. In the other refused rows nothing existed, and nothing may have
        // been created.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after) == 0, existed);
        if (existed)
            QCOMPARE(after.st_ino, before.st_ino);
        return;
    }
    // A true result from listen() is not enough: a client has to get through. For the "stale" row
    // this shows that a live socket took the place of the dead one.
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
    QTRY_COMPARE(server.connections.size(), 1);
}

void UnixSocketListenerTest::socketIsForTheOwnerOnly()
{
    const QString path = m_folder + QStringLiteral("/bridge.sock");
    UnixSocketListener listener;
    QVERIFY(listener.listen(path));
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    QCOMPARE(info.st_mode & 0777, mode_t(0600));

    // Listening again replaces the socket.
    QVERIFY(listener.listen(path));
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
}

// A clean quit leaves no socket behind; a listener that ends after another took the path over
// leaves the other's socket alone.
void UnixSocketListenerTest::theSocketGoesWithTheListener()
{
    const QString path = m_folder + QStringLiteral("/bridge.sock");
    const QByteArray file = QFile::encodeName(path);
    struct stat info {};
    {
        // The inner scope destroys the listener while the test goes on, so the path can be looked
        // at afterwards.
        UnixSocketListener listener;
        QVERIFY(listener.listen(path));
        QCOMPARE(::lstat(file.constData(), &info), 0);
    }
    QCOMPARE(::lstat(file.constData(), &info), -1);
    QCOMPARE(errno, ENOENT);

    auto first = std::make_unique<UnixSocketListener>();
    QVERIFY(first->listen(path));
    // The first listener is still alive here. Without the unlink the second would find a socket
    // someone listens on and refuse, as in the "taken" row above.
    QVERIFY(::unlink(file.constData()) == 0); // as if removed by hand, then
    UnixSocketListener second;
    QVERIFY(second.listen(path));
    // The first listener's path now names the second one's socket. Removing it by name alone would
    // make the connect below fail.
    first.reset();
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
}

void UnixSocketListenerTest::exchangesBytesWithAPeer()
{
    const QString path = m_folder + QStringLiteral("/bridge.sock");
    Server server;
    QVERIFY(server.listener.listen(path));
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
    QTRY_COMPARE(server.connections.size(), 1);
    LocalConnection* connection = server.connections.first();

    const std::optional<LocalConnection::Peer> peer = connection->peer();
    QVERIFY(peer);
    // Client and listener live in the same process, so the peer's process and user are the test's
    // own.
    QCOMPARE(peer->pid, QCoreApplication::applicationPid());
    QCOMPARE(peer->uid, ProcProcessInfo().userID());

    // More than one receive's worth each way, arriving whole and in order.
    QByteArray upstream(300 * 1024, '\0');
    // A repeating alphabet makes lost or reordered pieces show up in the comparison, which a block
    // of equal bytes would not.
    for (qsizetype i = 0; i < upstream.size(); ++i)
        upstream[i] = char('a' + i % 26);
    client.write(upstream);
    QTRY_COMPARE(server.received.size(), upstream.size());
    QCOMPARE(server.received, upstream);
    // The 307200 bytes may come in any number of signals, but none may carry more than the limit.
    QVERIFY(server.largestReceive <= LocalConnection::maxReceive);

    const QByteArray downstream = upstream + "\n" + upstream;
    connection->write(downstream);
    QByteArray got;
    // The macro evaluates this expression again on each try. Each time it appends just what has
    // newly arrived, so repeated evaluation neither loses nor doubles bytes.
    QTRY_VERIFY((got += client.readAll()).size() == downstream.size());
    QCOMPARE(got, downstream);
}

void UnixSocketListenerTest::eitherSideMayEndTheConnection()
{
    const QString path = m_folder + QStringLiteral("/bridge.sock");
    Server server;
    QVERIFY(server.listener.listen(path));
    QLocalSocket leaving;
    QLocalSocket staying;
    leaving.connectToServer(path);
    staying.connectToServer(path);
    QVERIFY(leaving.waitForConnected(5000) && staying.waitForConnected(5000));
    QTRY_COMPARE(server.connections.size(), 2);

    // Relies on connections being handed over in the order the clients connected: entry 0 belongs
    // to the leaving client, entry 1 to the staying one.
    QSignalSpy firstClosed(server.connections[0].data(), &LocalConnection::closed);
    leaving.disconnectFromServer();
    QTRY_COMPARE(firstClosed.size(), 1);

    LocalConnection* second = server.connections[1];
    QSignalSpy secondClosed(second, &LocalConnection::closed);
    QSignalSpy clientGone(&staying, &QLocalSocket::disconnected);
    // A second close and a write after closing must do no harm: closed may be signalled only once.
    second->close();
    second->close();
    second->write("ignored");
    QTRY_COMPARE(clientGone.size(), 1);
    QTRY_COMPARE(secondClosed.size(), 1);
    // Gives a late, second closed signal the chance to arrive before the counts are checked again.
    QCoreApplication::processEvents();
    QCOMPARE(firstClosed.size(), 1);
    QCOMPARE(secondClosed.size(), 1);
}

void UnixSocketListenerTest::outOfDescriptorsEndsWaitingConnections()
{
    const QString path = m_folder + QStringLiteral("/bridge.sock");
    Server server;
    QVERIFY(server.listener.listen(path));

    // A plain client, so that nothing else in this process needs a descriptor meanwhile.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(client >= 0);
    // The kernel completes this connect through the listen queue. The event loop has not run
    // since, so the listener has not accepted the connection yet.
    QCOMPARE(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // Use up every descriptor number below a limit, then allow no more.
    std::vector<int> fillers;
    // open() returns the lowest free number, so the first one above client proves that all lower
    // numbers are in use. With client at 12 and open() giving 13, 13 is closed again and becomes
    // the limit: numbers 0 to 12 are allowed and none is free.
    int limit = -1;
    while (limit < 0) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        if (fd > client) {
            ::close(fd);
            limit = fd;
        } else {
            fillers.push_back(fd);
        }
    }
    rlimit before{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit lowered = before;
    // Only the soft limit is lowered. With the hard limit unchanged, the process may raise it
    // again without privileges.
    lowered.rlim_cur = rlim_t(limit);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // Declared right after the limit drops, so that a failed check, which returns early, still
    // gives later tests their descriptors back.
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_NOFILE, &before);
        for (int fd : fillers)
            ::close(fd);
        ::close(client);
    });

    // The waiting connection can't be taken; it is ended rather than left to wake the loop over
    // and over.
    QTRY_VERIFY([client] {
        // recv gives 0 once the other end has closed and -1 while nothing has happened.
        // MSG_DONTWAIT keeps the test from blocking, so the event loop can run between tries and
        // let the listener act.
        char byte;
        return ::recv(client, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
    }());
    QVERIFY(server.connections.isEmpty());

    // With descriptors again, connections are taken as before.
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &before), 0);
    // This client needs a descriptor for itself and the listener one for the accepted side, so it
    // can only come after the limit is restored.
    QLocalSocket next;
    next.connectToServer(path);
    QVERIFY(next.waitForConnected(5000));
    QTRY_COMPARE(server.connections.size(), 1);
}

QTEST_GUILESS_MAIN(UnixSocketListenerTest)
#include "UnixSocketListenerTest.moc"
