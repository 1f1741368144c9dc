/*
 * Exercises Link inside the test process, between a LineServer on the socket side and a pipe on
 * the browser side. Host runs socketLoop() on a thread of its own, while the test passes messages
 * in with forward(), reads them at the server with readLine(), and collects the frames coming back
 * with readFrame(). The tests cover the introduction after each connection, the kept tab report,
 * line and size handling, and the check of the listener. Settings on the link are made before
 * start(), because the thread uses them from then on.
 */
#include "LineServer.h"

#include "PelorinBridge/Limits.h"
#include "PelorinBridge/Link.h"
#include "PelorinBridge/NativeMessageWriter.h"
#include "PelorinBridge/SocketPath.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QByteArray hello = R"({"type":"hello","pids":[4321,99]})";

std::array<int, 2> makePipe()
{
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0)
        qFatal("no pipe");
    return ends;
}

// The host's socket thread around one Link, with its frames for the browser going into a pipe.
class Host {
public:
    explicit Host(const QString& socketPath)
        : m_pipe(makePipe()),
          m_out(m_pipe[1]),
          link(SocketPath::address(socketPath.toStdString()), hello.toStdString(), m_out)
    {
        // Set before the thread exists; the short delay keeps the tests that reconnect quick.
        link.retryDelay = 10ms;
    }

    ~Host()
    {
        // The loop has to be told to stop before join(), which would otherwise go on waiting for
        // it. The pipe is closed last, so the thread can't write to a closed descriptor. A host
        // that was never started has no thread to join.
        link.stop();
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }

    void start()
    {
        m_thread = std::thread([this] { link.socketLoop(); });
    }

    void forward(const QByteArray& message) { link.forward(message.toStdString()); }

    // The next frame written for the browser; nothing when none comes before the deadline.
    std::optional<QByteArray> readFrame(int timeoutMs = 5000)
    {
        // One deadline covers both the header and the body.
        const QDeadlineTimer deadline(timeoutMs);
        std::uint32_t length;
        QByteArray header = read(sizeof length, deadline);
        if (header.size() < qsizetype(sizeof length))
            return std::nullopt;
        std::memcpy(&length, header.constData(), sizeof length);
        QByteArray body = read(length, deadline);
        if (body.size() < qsizetype(length))
            return std::nullopt;
        return body;
    }

private:
    // Returns fewer bytes than asked for when the deadline passes or the pipe ends. It never asks
    // for more than is still missing, so the next frame stays in the pipe.
    QByteArray read(qsizetype count, const QDeadlineTimer& deadline)
    {
        QByteArray bytes;
        while (bytes.size() < count) {
            pollfd entry{m_pipe[0], POLLIN, 0};
            if (::poll(&entry, 1, int(deadline.remainingTime())) <= 0)
                break;
            QByteArray chunk(count - bytes.size(), Qt::Uninitialized);
            const ssize_t got = ::read(m_pipe[0], chunk.data(), size_t(chunk.size()));
            if (got <= 0)
                break;
            bytes.append(chunk.constData(), got);
        }
        return bytes;
    }

    // Members are initialised in the order of their declaration: the pipe has to exist before the
    // writer takes its write end, and the writer before the link receives it.
    std::array<int, 2> m_pipe;
    NativeMessageWriter m_out;

public:
    Link link;

private:
    std::thread m_thread;
};

} // namespace

class LinkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A write to a closed socket or pipe then fails with an error instead of ending the test
    // process.
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }
    void init();
    void introducesEveryConnection();
    void messageStaysOneLine();
    void relaysPelorinsLines();
    void refusedListenerHearsNothing();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

void LinkTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath(QStringLiteral("bridge.sock"));
}

void LinkTest::introducesEveryConnection()
{
    const QByteArray firstTab = R"({"type":"tab","tabId":1,"url":"https://a.example/"})";
    const QByteArray lastTab = R"({"type":"tab","tabId":2,"title":"B"})";
    LineServer server(m_path);
    Host host(m_path);
    host.start();

    // Nobody listens yet: messages are dropped, the latest tab report is kept.
    host.forward(firstTab);
    host.forward(R"({"type":"ask","tabId":1})");
    host.forward(lastTab);
    // The type is compared with its case, so "Tab" is no tab report. Neither this message nor the
    // invalid JSON after it may displace lastTab.
    host.forward(R"({"type":"Tab","tabId":3})");
    host.forward("not json");

    QVERIFY(server.listen());
    QVERIFY(server.accept());
    // Of the five messages forwarded so far only lastTab arrives, right after the hello: it
    // replaced firstTab, and the others were not kept.
    QCOMPARE(server.readLine(), hello);
    QCOMPARE(server.readLine(), lastTab);
    host.forward(R"({"type":"ask","tabId":2})");
    QCOMPARE(server.readLine(), R"({"type":"ask","tabId":2})");

    // Pelorin drops the connection: the host comes back with the same introduction.
    server.dropClient();
    QVERIFY(server.accept());
    QCOMPARE(server.readLine(), hello);
    QCOMPARE(server.readLine(), lastTab);
    // Here the type isn't the first key, so recognising a report by how its text begins would
    // fail.
    const QByteArray newerTab = R"({"tabId":5,"type":"tab"})";
    host.forward(newerTab);
    QCOMPARE(server.readLine(), newerTab);

    // Pelorin goes away and comes back later.
    server.close();
    // This message has to be lost. If it were kept, it would turn up below in place of the "{}"
    // that is expected after the introduction.
    host.forward(R"({"type":"ask","tabId":5})");
    QVERIFY(server.listen());
    QVERIFY(server.accept());
    QCOMPARE(server.readLine(), hello);
    QCOMPARE(server.readLine(), newerTab);
    host.forward("{}");
    QCOMPARE(server.readLine(), "{}");
}

void LinkTest::messageStaysOneLine()
{
    LineServer server(m_path);
    QVERIFY(server.listen());
    Host host(m_path);
    host.start();
    QVERIFY(server.accept());
    QCOMPARE(server.readLine(), hello);

    // Each carriage return and each newline becomes one space, so "\r\n" leaves two. In valid JSON
    // such bytes stand only between tokens, and the meaning stays the same.
    host.forward("{\"type\":\"tab\",\n\"tabId\":1,\r\n\"title\":\"x\"}");
    host.forward("[1,\n2]\n");
    const QByteArray compact = R"({"type":"tab", "tabId":1,  "title":"x"})";
    QCOMPARE(server.readLine(), compact);
    QCOMPARE(server.readLine(), "[1, 2] ");

    // The remembered report is the line that was sent.
    server.dropClient();
    QVERIFY(server.accept());
    QCOMPARE(server.readLine(), hello);
    QCOMPARE(server.readLine(), compact);
}

void LinkTest::relaysPelorinsLines()
{
    LineServer server(m_path);
    QVERIFY(server.listen());
    Host host(m_path);
    host.start();
    QVERIFY(server.accept());
    QCOMPARE(server.readLine(), hello);

    // The empty line must not become a frame, and the second message, cut in the middle of
    // "unveil", has to come out whole.
    QVERIFY(server.write("{\"type\":\"veil\",\"tabId\":1}\n\n{\"type\":\"un"));
    QVERIFY(server.write("veil\",\"tabId\":1}\n"));
    QCOMPARE(host.readFrame(), R"({"type":"veil","tabId":1})");
    QCOMPARE(host.readFrame(), R"({"type":"unveil","tabId":1})");

    // Far more than the pipes hold: Pelorin writes while the browser side reads.
    const QByteArray longest(qsizetype(maxLine), 'x');
    // The write blocks once the buffers are full, so it needs its own thread while this one reads
    // the frame. The 10 bytes after the newline stay behind as the start of an unfinished line.
    std::thread pelorin([&server, &longest] { server.write(longest + "\n{\"partial\""); });
    QCOMPARE(host.readFrame(), longest);
    pelorin.join();

    // A line that grows past the limit ends the connection; its start never reaches the browser.
    pelorin = std::thread([&server, &longest] { server.write(longest); });
    QVERIFY(server.waitForEnd());
    // Join before accept(), which closes and replaces the client descriptor that the writing
    // thread uses.
    pelorin.join();
    QVERIFY(server.accept());
    QCOMPARE(server.readLine(), hello);
    QVERIFY(server.write("{\"type\":\"back\",\"tabId\":2}\n"));
    QCOMPARE(host.readFrame(), R"({"type":"back","tabId":2})");
}

void LinkTest::refusedListenerHearsNothing()
{
    LineServer server(m_path);
    QVERIFY(server.listen());
    Host host(m_path);
    // The check runs while the socket thread is at work and this thread changes or reads the same
    // values, hence the atomics.
    std::atomic<bool> allowed = false;
    std::atomic<int> checks = 0;
    host.link.peerCheck = [&](int fd) {
        ++checks;
        // The real check comes first, so the later, allowed connection also shows that isOwnUser()
        // accepts a listener of the same user.
        return Link::isOwnUser(fd) && allowed;
    };
    host.forward(R"({"type":"tab","tabId":1})");
    host.start();

    // accept() succeeds even for a refused listener, because the connection exists before the link
    // can check its peer. The refusal shows as an end without a single byte.
    QVERIFY(server.accept());
    QVERIFY(server.waitForEnd());
    QCOMPARE(server.unread(), QByteArray());
    QVERIFY(checks > 0);

    // Start afresh, so that no refused attempt waits in the queue.
    server.close();
    allowed = true;
    QVERIFY(server.listen());
    QVERIFY(server.accept());
    QCOMPARE(server.readLine(), hello);
    QCOMPARE(server.readLine(), R"({"type":"tab","tabId":1})");

    // A descriptor that isn't a socket has no peer to vouch for.
    int pipe[2];
    QVERIFY(::pipe2(pipe, O_CLOEXEC) == 0);
    QVERIFY(!Link::isOwnUser(pipe[0]));
    ::close(pipe[0]);
    ::close(pipe[1]);
}

QTEST_GUILESS_MAIN(LinkTest)
#include "LinkTest.moc"
