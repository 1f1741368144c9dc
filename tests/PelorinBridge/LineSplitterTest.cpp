/*
 * Feeds pieces of a stream to a LineSplitter and compares the lines it hands to the callback, and
 * the result of the last feed(), with a table. All reads of a row go to the same splitter, so an
 * unfinished line has to carry over from one read to the next.
 */
#include "PelorinBridge/LineSplitter.h"
#include "PelorinBridge/Limits.h"

#include <QTest>

class LineSplitterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
};

void LineSplitterTest::lines_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QByteArrayList>("expected");
    // Whether the stream can still be followed after the last read.
    QTest::addColumn<bool>("goesOn");

    // The limit leaves out the newline: maxLine bytes still make a line, one more is too many.
    const QByteArray longest(qsizetype(maxLine), 'x');
    const QByteArray tooLong = longest + "x";

    QTest::newRow("two lines in one read") << QByteArrayList{"{\"a\":1}\n{\"b\":2}\n"}
                                           << QByteArrayList{"{\"a\":1}", "{\"b\":2}"} << true;
    QTest::newRow("a line over several reads")
        << QByteArrayList{"{\"a\"", ":1", "}\n{\"b"} << QByteArrayList{"{\"a\":1}"} << true;
    QTest::newRow("empty lines") << QByteArrayList{"\n\n{}\n", "\n"} << QByteArrayList{"{}"}
                                 << true;
    QTest::newRow("carriage return stays")
        << QByteArrayList{"{}\r\n"} << QByteArrayList{"{}\r"} << true;
    QTest::newRow("partial line is held back")
        << QByteArrayList{"{}\n{\"type\""} << QByteArrayList{"{}"} << true;
    QTest::newRow("longest line") << QByteArrayList{longest.left(4096), longest.mid(4096) + "\n"}
                                  << QByteArrayList{longest} << true;
    QTest::newRow("longest line pending") << QByteArrayList{longest} << QByteArrayList{} << true;
    // The newline shows where the overlong line ends, so it is skipped and the next line still
    // arrives. In the two rows after this one no end is in sight, and feed() returns false.
    QTest::newRow("too long with its newline")
        << QByteArrayList{tooLong + "\n{}\n"} << QByteArrayList{"{}"} << true;
    QTest::newRow("too long without a newline")
        << QByteArrayList{"{}\n", tooLong} << QByteArrayList{"{}"} << false;
    QTest::newRow("too long across reads")
        << QByteArrayList{longest, "x"} << QByteArrayList{} << false;
}

void LineSplitterTest::lines()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QByteArrayList, expected);
    QFETCH(bool, goesOn);

    LineSplitter splitter;
    QByteArrayList lines;
    bool followed = true;
    for (const QByteArray& read : reads) {
        // Only the last read of a row may make feed() return false.
        QVERIFY(followed);
        followed = splitter.feed(read.toStdString(), [&lines](std::string_view line) {
            // Copy the bytes now: the string passed to feed() is a temporary that ends with this
            // statement.
            lines.append(QByteArray(line.data(), qsizetype(line.size())));
        });
    }
    QCOMPARE(lines, expected);
    QCOMPARE(followed, goesOn);
}

QTEST_GUILESS_MAIN(LineSplitterTest)
#include "LineSplitterTest.moc"
