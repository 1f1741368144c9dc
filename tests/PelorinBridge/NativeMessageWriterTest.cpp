/*
 * Sends lines through a NativeMessageWriter into a real pipe and compares the bytes that come out,
 * or checks that write() reports failure once nobody can read them.
 */
#include "PelorinBridge/NativeMessageWriter.h"
#include "PelorinBridge/Limits.h"

#include <QTest>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Reads until the pipe ends, which happens only when its write end has been closed.
QByteArray readAll(int fd)
{
    QByteArray bytes;
    char chunk[65536];
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, got);
    return bytes;
}

QByteArray frame(const QByteArray& line)
{
    const auto length = std::uint32_t(line.size());
    return QByteArray(reinterpret_cast<const char*>(&length), sizeof length) + line;
}

} // namespace

class NativeMessageWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Without this, writing to a pipe with no reader would end the process before write() could
    // return false.
    void initTestCase() { std::signal(SIGPIPE, SIG_IGN); }
    void writesWholeFrames();
    void closedOutputLosesTheFrame();
};

void NativeMessageWriterTest::writesWholeFrames()
{
    int pipe[2];
    QVERIFY(::pipe2(pipe, O_CLOEXEC) == 0);
    const QByteArray longest(qsizetype(maxLine), 'y');
    QByteArray output;
    // The longest line is far beyond what a pipe holds: the reader drains it meanwhile.
    std::thread reader([&] { output = readAll(pipe[0]); });
    {
        NativeMessageWriter writer(pipe[1]);
        QVERIFY(writer.write(R"({"type":"veil","tabId":7})"));
        // Neither an empty line nor one of maxLine + 1 bytes may leave anything in the pipe, not
        // even a header; the comparison at the end finds just two frames.
        QVERIFY(!writer.write(""));
        QVERIFY(!writer.write(std::string(maxLine + 1, 'z')));
        QVERIFY(writer.write(longest.toStdString()));
        ::close(pipe[1]);
    }
    reader.join();
    ::close(pipe[0]);
    QCOMPARE(output, frame(R"({"type":"veil","tabId":7})") + frame(longest));
}

void NativeMessageWriterTest::closedOutputLosesTheFrame()
{
    int pipe[2];
    QVERIFY(::pipe2(pipe, O_CLOEXEC) == 0);
    ::close(pipe[0]);
    NativeMessageWriter writer(pipe[1]);
    QVERIFY(!writer.write("{}"));
    // The failure has to persist for later lines too.
    QVERIFY(!writer.write("{}"));
    ::close(pipe[1]);
}

QTEST_GUILESS_MAIN(NativeMessageWriterTest)
#include "NativeMessageWriterTest.moc"
