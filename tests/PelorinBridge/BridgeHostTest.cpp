/*
 * Runs the bridge executable as a child process and checks what passes between its standard
 * streams and a Unix socket held by a LineServer. init() makes a fresh folder and listening
 * socket, start() points the child at them through its environment, and cleanup() ends a child
 * that is still running. The test plays both neighbours: it writes length-prefixed frames to the
 * child's input as the browser does, and exchanges newline-ended lines on the socket as Pelorin
 * does. A relaying test has to start the host, accept its connection and read its hello line
 * before it can look for forwarded messages.
 */
#include "LineServer.h"

#include "PelorinBridge/CallerOrigin.h"
#include "PelorinBridge/Limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

namespace {

// Puts the length in the machine's own byte order, as native messaging expects: on a little-endian
// machine header(8) is the bytes 8, 0, 0, 0. The constructor copies them, so the result outlives
// the parameter.
QByteArray header(std::uint32_t length)
{
    return QByteArray(reinterpret_cast<const char*>(&length), sizeof length);
}

QByteArray frame(const QByteArray& body)
{
    return header(std::uint32_t(body.size())) + body;
}

// The size is passed along with the data, so the conversion doesn't depend on a terminating zero.
const QString origin =
    QString::fromLatin1(CallerOrigin::allowed().data(), qsizetype(CallerOrigin::allowed().size()));

} // namespace

// The pelorin-bridge program as a browser runs it, against a stand-in for Pelorin's socket.
class BridgeHostTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void refusesOtherCallers_data();
    void refusesOtherCallers();
    void relaysBothWays();
    void endsWithItsInput_data();
    void endsWithItsInput();

private:
    void start(const QStringList& arguments);
    // Waits for the host to end by itself and checks that it ended quietly.
    void expectQuietExit();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<LineServer> m_server;
    std::unique_ptr<QProcess> m_host;
};

void BridgeHostTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Binding a socket creates the file but not its parent folder, so the folder has to exist
    // before listen().
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Pelorin")));
    m_server =
        std::make_unique<LineServer>(m_folder->filePath(QStringLiteral("Pelorin/bridge.sock")));
    QVERIFY(m_server->listen());
}

void BridgeHostTest::cleanup()
{
    // A test can end before it has started a host. For one that is still running, waiting after
    // kill() makes sure it is gone before its socket and folder are removed.
    if (m_host) {
        m_host->kill();
        m_host->waitForFinished();
    }
    m_host.reset();
    m_server.reset();
    m_folder.reset();
}

void BridgeHostTest::start(const QStringList& arguments)
{
    m_host = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the data folder differs from the test's own environment; it leads the host to
    // Pelorin/bridge.sock inside the temporary folder.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder->path());
    m_host->setProcessEnvironment(environment);
    m_host->start(QStringLiteral(PELORIN_BRIDGE_PATH), arguments);
    QVERIFY(m_host->waitForStarted());
}

void BridgeHostTest::expectQuietExit()
{
    QVERIFY(m_host->waitForFinished(10000));
    // The exit status comes first because the exit code means something only after a normal exit.
    QCOMPARE(m_host->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_host->exitCode(), 0);
    QCOMPARE(m_host->readAllStandardError(), QByteArray());
}

void BridgeHostTest::refusesOtherCallers_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no caller") << QStringList{};
    QTest::newRow("another extension")
        << QStringList{QStringLiteral("chrome-extension://abcdefghijklmnopabcdefghijklmnop/")};
    // This row and the next differ from the allowed origin by one character at the end, so a
    // prefix comparison in either direction would let one of them through.
    QTest::newRow("origin without its slash") << QStringList{origin.chopped(1)};
    QTest::newRow("origin with more after it") << QStringList{origin + QStringLiteral("x")};
    QTest::newRow("origin not first") << QStringList{QStringLiteral("--x"), origin};
}

void BridgeHostTest::refusesOtherCallers()
{
    QFETCH(QStringList, arguments);

    start(arguments);
    // The host must end on its own, with its input still open.
    expectQuietExit();
    QCOMPARE(m_host->readAllStandardOutput(), QByteArray());
    // A connection stays in the listener's queue even after its client has gone, so this also
    // catches a host that connected briefly before it ended.
    QVERIFY(!m_server->hasPendingClient());
}

void BridgeHostTest::relaysBothWays()
{
    start({origin});
    QVERIFY(m_server->accept());
    const auto hello = m_server->readLine();
    QVERIFY(hello);
    const QJsonObject helloObject = QJsonDocument::fromJson(*hello).object();
    QCOMPARE(helloObject.value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
    const QJsonArray pids = helloObject.value(QStringLiteral("pids")).toArray();
    QVERIFY(!pids.isEmpty());
    // The first pid is that of the process that started the host, which here is the test itself.
    QCOMPARE(pids.first().toInteger(), QCoreApplication::applicationPid());

    // Both frames go out in one write, so the host has to part them by their lengths. The second
    // body contains a newline, which arrives as a space because a newline would end the line on
    // the socket.
    m_host->write(frame(R"({"type":"tab","tabId":3,"title":"Hi"})")
                  + frame("{\"type\":\"ask\",\n\"tabId\":3}"));
    QVERIFY(m_host->waitForBytesWritten());
    QCOMPARE(m_server->readLine(), R"({"type":"tab","tabId":3,"title":"Hi"})");
    QCOMPARE(m_server->readLine(), R"({"type":"ask", "tabId":3})");

    QVERIFY(m_server->write("{\"type\":\"veil\",\"tabId\":3}\n"));
    const QByteArray expected = frame(R"({"type":"veil","tabId":3})");
    // The frame may arrive in pieces, so wait for all of it: 4 length bytes and 25 bytes of JSON
    // make 29.
    while (m_host->bytesAvailable() < expected.size())
        QVERIFY(m_host->waitForReadyRead(5000));
    QCOMPARE(m_host->readAllStandardOutput(), expected);

    m_host->closeWriteChannel();
    expectQuietExit();
    QVERIFY(m_server->waitForEnd());
}

void BridgeHostTest::endsWithItsInput_data()
{
    QTest::addColumn<QByteArray>("input");
    // Whether the browser then closes the host's input.
    QTest::addColumn<bool>("closes");

    const QByteArray body = R"({"type":"ask","tabId":1})";
    QTest::newRow("end of input") << QByteArray() << true;
    QTest::newRow("zero length") << header(0) + frame(body) << false;
    // The input stays open and most of the body never comes, so the host has to give up on the
    // length alone instead of waiting for the rest.
    QTest::newRow("length at the limit") << header(maxLine) + body << false;
    QTest::newRow("end inside a header") << header(8).left(3) << true;
    // The header announces 24 bytes and only 23 follow.
    QTest::newRow("end inside a body") << frame(body).chopped(1) << true;
}

void BridgeHostTest::endsWithItsInput()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, closes);

    start({origin});
    QVERIFY(m_server->accept());
    QVERIFY(m_server->readLine());
    // A good frame goes first, to show that a message ahead of the bad input is still delivered.
    m_host->write(frame("{}") + input);
    QVERIFY(m_host->waitForBytesWritten());
    if (closes)
        m_host->closeWriteChannel();
    QCOMPARE(m_server->readLine(), "{}");
    expectQuietExit();
    QCOMPARE(m_host->readAllStandardOutput(), QByteArray());
    // Nothing of the bad frame reached Pelorin before the host went away.
    QVERIFY(m_server->waitForEnd());
    QCOMPARE(m_server->unread(), QByteArray());
}

QTEST_GUILESS_MAIN(BridgeHostTest)
#include "BridgeHostTest.moc"
