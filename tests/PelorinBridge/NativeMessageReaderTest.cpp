/*
 * Drives a NativeMessageReader with a scripted read function in place of a real descriptor. Each
 * row gives the input, how it is cut up and whether reads are interrupted; messages() then calls
 * next() until it returns nothing, and compares both the messages and the number of bytes taken.
 * The count shows where the reader stopped, which the messages alone can't tell.
 */
#include "PelorinBridge/NativeMessageReader.h"
#include "PelorinBridge/Limits.h"

#include <QTest>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

QByteArray header(std::uint32_t length)
{
    return QByteArray(reinterpret_cast<const char*>(&length), sizeof length);
}

QByteArray frame(const QByteArray& body)
{
    return header(std::uint32_t(body.size())) + body;
}

// Hands out the input in reads of at most `chunk` bytes, failing every other call with EINTR when
// asked to, and counts what was taken.
struct ScriptedInput {
    QByteArray bytes;
    qsizetype chunk = 0;
    bool interrupt = false;
    // Also the position of the next read in the input.
    qsizetype taken = 0;
    bool interruptNext = true;

    long read(void* buffer, std::size_t count)
    {
        // exchange() returns the old flag while flipping it, so calls fail and succeed in turn,
        // beginning with a failure.
        if (interrupt && std::exchange(interruptNext, !interruptNext)) {
            errno = EINTR;
            return -1;
        }
        // At the end of the input this is 0, which is how a real read reports the end.
        qsizetype n = qMin(qsizetype(count), bytes.size() - taken);
        if (chunk > 0)
            n = qMin(n, chunk);
        std::memcpy(buffer, bytes.constData() + taken, size_t(n));
        taken += n;
        return long(n);
    }
};

} // namespace

class NativeMessageReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
    void readErrorEnds();
};

void NativeMessageReaderTest::messages_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("interrupt");
    QTest::addColumn<QByteArrayList>("expected");
    // How much of the input the reader may take: it never reads past the message at hand.
    QTest::addColumn<qsizetype>("taken");

    const QByteArray tab = R"({"type":"tab","tabId":1})";
    // The longest accepted body is one byte short of maxLine; a length of maxLine is already
    // refused.
    const QByteArray longest(qsizetype(maxLine - 1), 'x');
    const QByteArray two = frame(tab) + frame("{}");

    QTest::newRow("two messages in one read")
        << two << 0 << false << QByteArrayList{tab, "{}"} << two.size();
    QTest::newRow("byte by byte") << two << 1 << false << QByteArrayList{tab, "{}"} << two.size();
    // With reads of 3 bytes, even the 4-byte header takes two successful reads, each after an
    // interrupted one.
    QTest::newRow("interrupted reads go on")
        << two << 3 << true << QByteArrayList{tab, "{}"} << two.size();
    QTest::newRow("longest message")
        << frame(longest) << 0 << false << QByteArrayList{longest} << qsizetype(maxLine - 1 + 4);
    // The whole body is there, yet only its 4 header bytes may be taken: the length alone decides.
    QTest::newRow("one byte over the limit")
        << frame(tab) + header(maxLine) + longest + "x" << 0 << false << QByteArrayList{tab}
        << frame(tab).size() + 4;
    QTest::newRow("largest length")
        << header(0xffffffffu) + "{}" << 0 << false << QByteArrayList{} << qsizetype(4);
    // A zero length ends the reading for good, although a valid frame follows.
    QTest::newRow("zero length") << header(0) + frame(tab) << 0 << false << QByteArrayList{}
                                 << qsizetype(4);
    QTest::newRow("no input") << QByteArray() << 0 << false << QByteArrayList{} << qsizetype(0);
    QTest::newRow("end inside a header") << frame(tab) + header(5).left(2) << 1 << false
                                         << QByteArrayList{tab} << frame(tab).size() + 2;
    // All the input is taken here, one byte less than two frames, but the incomplete message isn't
    // handed out.
    QTest::newRow("end inside a body") << frame(tab) + frame(tab).chopped(1) << 0 << false
                                       << QByteArrayList{tab} << 2 * frame(tab).size() - 1;
}

void NativeMessageReaderTest::messages()
{
    QFETCH(QByteArray, input);
    QFETCH(int, chunk);
    QFETCH(bool, interrupt);
    QFETCH(QByteArrayList, expected);
    QFETCH(qsizetype, taken);

    // The remaining members keep their defaults, so each row starts at the first byte.
    ScriptedInput source{input, chunk, interrupt};
    NativeMessageReader reader(
        [&source](void* buffer, std::size_t count) { return source.read(buffer, count); });
    QByteArrayList messages;
    while (const auto message = reader.next())
        messages.append(QByteArray::fromStdString(*message));
    QCOMPARE(messages, expected);
    QCOMPARE(source.taken, taken);
}

void NativeMessageReaderTest::readErrorEnds()
{
    int calls = 0;
    NativeMessageReader reader([&calls](void*, std::size_t) {
        ++calls;
        errno = EIO;
        return -1L;
    });
    QVERIFY(!reader.next());
    // Unlike EINTR, this error must not be tried again.
    QCOMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(NativeMessageReaderTest)
#include "NativeMessageReaderTest.moc"
