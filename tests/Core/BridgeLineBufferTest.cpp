#include "Pelorin/Core/BridgeLineBuffer.h"

#include <QTest>

namespace {

constexpr qsizetype limit = BridgeLineBuffer::maxLine;

QByteArray bytes(qsizetype count, char fill = 'x')
{
    return QByteArray(count, fill);
}

} // namespace

class BridgeLineBufferTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void framing_data();
    void framing();
    void nothingIsTakenAfterAnOverflow();
};

void BridgeLineBufferTest::framing_data()
{
    QTest::addColumn<QList<QByteArray>>("receives");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<bool>("overflowed");
    QTest::addColumn<qsizetype>("pending");

    using Lines = QList<QByteArray>;
    QTest::newRow("two lines in one read")
        << Lines{"{\"a\":1}\n{\"b\":2}\n"} << Lines{"{\"a\":1}", "{\"b\":2}"} << false
        << qsizetype(0);
    QTest::newRow("a line split over reads")
        << Lines{"{\"a\"", ":1", "}\n{\"b"} << Lines{"{\"a\":1}"} << false << qsizetype(3);
    QTest::newRow("no newline yet") << Lines{"abc"} << Lines{} << false << qsizetype(3);
    QTest::newRow("empty lines") << Lines{"\n\n"} << Lines{"", ""} << false << qsizetype(0);
    QTest::newRow("carriage return stays")
        << Lines{"x\r\n"} << Lines{"x\r"} << false << qsizetype(0);
    QTest::newRow("the limit without a newline")
        << Lines{bytes(limit - 1), "y"} << Lines{} << false << limit;
    QTest::newRow("one byte over the limit")
        << Lines{bytes(limit), "y"} << Lines{} << true << qsizetype(0);
    QTest::newRow("a line of the limit") << Lines{bytes(limit - 2), "yy\n"}
                                         << Lines{bytes(limit - 2) + "yy"} << false << qsizetype(0);
    QTest::newRow("a longer line is left out whole")
        << Lines{bytes(limit), "y\nnext\n"} << Lines{"next"} << false << qsizetype(0);
    QTest::newRow("too much after the last newline")
        << Lines{"first\n" + bytes(limit + 1)} << Lines{"first"} << true << qsizetype(0);
}

void BridgeLineBufferTest::framing()
{
    QFETCH(QList<QByteArray>, receives);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(bool, overflowed);
    QFETCH(qsizetype, pending);

    BridgeLineBuffer buffer;
    QList<QByteArray> taken;
    for (const QByteArray& receive : receives)
        taken += buffer.append(receive);
    QCOMPARE(taken, lines);
    QCOMPARE(buffer.hasOverflowed(), overflowed);
    QCOMPARE(buffer.pending(), pending);
}

void BridgeLineBufferTest::nothingIsTakenAfterAnOverflow()
{
    BridgeLineBuffer buffer;
    QVERIFY(buffer.append(bytes(limit + 1)).isEmpty());
    QVERIFY(buffer.hasOverflowed());
    QVERIFY(buffer.append("\n{\"type\":\"hello\"}\n").isEmpty());
    QCOMPARE(buffer.pending(), 0);
}

QTEST_GUILESS_MAIN(BridgeLineBufferTest)
#include "BridgeLineBufferTest.moc"
