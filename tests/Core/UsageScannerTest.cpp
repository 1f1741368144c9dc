/*
 * Tests the scanner that turns JSON-lines logs into token records and sums them up for the day.
 * Most tests write logs into a temporary folder, scan it at a fixed time and look at the records,
 * the read offsets or the summary. Where a test is about what the scanner remembers, one scanner
 * lives through several scans, so the order of writing and scanning matters. The last test hands
 * records straight to the summing and needs no files. Times are counted from noon of today, as
 * records past the look-back age are dropped.
 */
#include "Pelorin/Core/Widgets/UsageScanner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Today's noon in the test's zone (set in initMain), so the logs just written are recent.
const QDateTime noon(QDate::currentDate(), QTime(12, 0), Qt::LocalTime);

// Gives UTC text with milliseconds and a closing Z, so the instant is the same in whatever zone it
// is read.
QString iso(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODateWithMs);
}

// One reply of the agent as it logs it.
QByteArray reply(const QString& id, const QString& timestamp, qint64 input, qint64 output,
                 const QString& model = QStringLiteral("opus"),
                 const QString& request = QStringLiteral("req"))
{
    QJsonObject message{{"id", id}, {"model", model},
                        {"usage", QJsonObject{{"input_tokens", input}, {"output_tokens", output}}}};
    QJsonObject line{{"type", "assistant"}, {"timestamp", timestamp}, {"message", message}};
    // An empty `request` leaves the member out altogether instead of writing an empty text.
    if (!request.isEmpty())
        line.insert(QStringLiteral("requestId"), request);
    // The newline is part of the record: a line without one is not read yet, which some tests
    // bring about by cutting this last byte off.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

// Makes the folders on the way and adds to the end, so a second call with the same path lets a log
// grow between two scans. A failed or short write ends the whole run, since later checks would
// mean nothing.
void append(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("can't write %s", qPrintable(path));
}

// Qt sets a file's time through an open file; opening it read-only leaves the bytes as they are.
void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("can't touch %s", qPrintable(path));
}

// The records held, each as "key tokens/output model".
QStringList records(const UsageScanner& scanner)
{
    QStringList list;
    for (auto it = scanner.entries().cbegin(); it != scanner.entries().cend(); ++it)
        list.append(QStringLiteral("%1 %2/%3 %4")
                        .arg(it.key())
                        .arg(it.value().tokens)
                        .arg(it.value().output)
                        .arg(it.value().model));
    // Sorted, so that a comparison doesn't depend on the order in which the entries are held.
    list.sort();
    return list;
}

// Records written as "<days from today> <HH:mm> <tokens> <model>".
QList<UsageScanner::Entry> entriesFrom(const QStringList& lines, const QDate& today)
{
    QList<UsageScanner::Entry> entries;
    for (const QString& line : lines) {
        // Each line must have its four parts, as they are taken without a check. "-1 22:10 5 a"
        // becomes a record of 5 tokens for model a, yesterday at 22:10 local time.
        const QStringList parts = line.split(QLatin1Char(' '));
        const QDateTime time(today.addDays(parts[0].toInt()),
                             QTime::fromString(parts[1], QStringLiteral("HH:mm")), Qt::LocalTime);
        // The third value, the output count, is 1 throughout; no expectation of summaries() looks
        // at it.
        entries.append({time, parts[2].toLongLong(), 1, parts[3]});
    }
    return entries;
}

} // namespace

// Qt Test runs each function ending in _data first and then its partner once for each row, with a
// fresh temporary folder where one is used.
class UsageScannerTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { qputenv("TZ", "Europe/Berlin"); }

private Q_SLOTS:
    void linesBecomeRecords_data();
    void linesBecomeRecords();
    void appendsAreReadOnceByteForByte();
    void whichFilesAreRead();
    void onlyTheChangedFilesAreLookedAt();
    void summaries_data();
    void summaries();
};

void UsageScannerTest::linesBecomeRecords_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("expected");

    const QString t = iso(noon.addSecs(-60));
    const QByteArray base = reply("m1", t, 100, 20);
    // A record's tokens are input and output together, 100 + 20 = 120, and the output is held once
    // more by itself.
    QTest::newRow("a reply") << base << QStringList{"m1/req 120/20 opus"};
    // 1 + 2 + 30 + 400 = 433, so both cache counts are part of the sum. Without a requestId the
    // key ends at its slash, and without a model the name is "unknown".
    QTest::newRow("every count adds up")
        << QByteArray(R"({"type":"assistant","timestamp":")" + t.toUtf8()
                      + R"(","message":{"id":"m","usage":{"input_tokens":1,"output_tokens":2,)"
                        R"("cache_creation_input_tokens":30,"cache_read_input_tokens":400}}})"
                        "\n")
        << QStringList{"m/ 433/2 unknown"};
    // Both lines have the key m1/req, so the later one replaces tokens, output and model together:
    // 5 + 1 = 6, not 126.
    QTest::newRow("the same reply twice: the later line") << base + reply("m1", t, 5, 1, "haiku")
                                                         << QStringList{"m1/req 6/1 haiku"};
    // The timestamp goes into the key as it was written in the log. The missing input count is
    // taken as 0.
    QTest::newRow("no id: the time is the key")
        << QByteArray(R"({"type":"assistant","timestamp":")" + t.toUtf8()
                      + R"(","requestId":"r","message":{"usage":{"output_tokens":7}}})" "\n")
        << QStringList{t + "/r 7/7 unknown"};
    QTest::newRow("no usage member") << QByteArray(R"({"type":"assistant","message":{}})" "\n")
                                     << QStringList();
    // Differs from the first row in nothing but the type, so the type alone makes the line drop
    // out.
    QTest::newRow("a user line") << QByteArray(base).replace("\"assistant\"", "\"user\"")
                                 << QStringList();
    QTest::newRow("a made-up reply") << reply("m1", t, 1, 1, "<synthetic>") << QStringList();
    // Both words a plain text search could look for are there, yet the line doesn't parse. It must
    // be passed over without a record.
    QTest::newRow("not JSON") << QByteArray(R"("usage" "assistant" {)" "\n") << QStringList();
    QTest::newRow("not an object") << QByteArray(R"(["usage", "assistant"])" "\n") << QStringList();
    // The same minute before noon as `t`, written other ways.
    const QDateTime minuteBefore = noon.addSecs(-60);
    QTest::newRow("whole seconds")
        << reply("m1", minuteBefore.toUTC().toString(Qt::ISODate), 1, 1)
        << QStringList{"m1/req 2/1 opus"};
    // The fraction has a single digit and the offset a colon. The instant is half a second after
    // the minute, still before noon.
    QTest::newRow("an offset")
        << reply("m1",
                 minuteBefore.toOffsetFromUtc(3600).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                     + QStringLiteral(".5+01:00"),
                 1, 1)
        << QStringList{"m1/req 2/1 opus"};
    // A blank in place of the T, no zone, an offset without its colon, a month 13 and a plain
    // word: none of these lines gives a record.
    for (const char* bad : {"2026-12-14 10:00:00Z", "2026-12-14T10:00:00", "2026-12-14T10:00:00+0100",
                            "2026-13-14T10:00:00Z", "yesterday"})
        QTest::newRow(bad) << reply("m1", bad, 1, 1) << QStringList();
    // The limit is exclusive: a reply exactly `lookBack` seconds old is out, and the next row, one
    // millisecond younger, is in.
    QTest::newRow("48 hours old") << reply("m1", iso(noon.addSecs(-UsageScanner::lookBack)), 1, 1)
                                  << QStringList();
    QTest::newRow("just younger")
        << reply("m1", iso(noon.addSecs(-UsageScanner::lookBack).addMSecs(1)), 1, 1)
        << QStringList{"m1/req 2/1 opus"};
    // Counts stay exact past 2^53; what is no whole number in range counts 0.
    QTest::newRow("big counts")
        << QByteArray(R"({"type":"assistant","timestamp":")" + t.toUtf8()
                      + R"(","message":{"id":"m","usage":{"input_tokens":9007199254740993,)"
                        R"("output_tokens":1}}})" "\n")
        << QStringList{"m/ 9007199254740994/1 unknown"};
    // A fraction, a text, a boolean and 2^63, one more than a qint64 holds, count 0 each. The
    // record itself stays, with 0 tokens.
    QTest::newRow("odd counts")
        << QByteArray(R"({"type":"assistant","timestamp":")" + t.toUtf8()
                      + R"(","message":{"id":"m","usage":{"input_tokens":1.5,"output_tokens":"3",)"
                        R"("cache_read_input_tokens":true,"cache_creation_input_tokens":9223372036854775808}}})"
                        "\n")
        << QStringList{"m/ 0/0 unknown"};
    // The largest qint64 plus 5 would overflow, so the sum stops at the largest value while the
    // output keeps its 5.
    QTest::newRow("a sum past the largest count")
        << QByteArray(R"({"type":"assistant","timestamp":")" + t.toUtf8()
                      + R"(","message":{"id":"m","usage":{"input_tokens":9223372036854775807,)"
                        R"("output_tokens":5}}})" "\n")
        << QStringList{"m/ 9223372036854775807/5 unknown"};
}

void UsageScannerTest::linesBecomeRecords()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, expected);
    QTemporaryDir root;
    append(root.filePath("p/s.jsonl"), log);
    UsageScanner scanner(root.path());
    scanner.scan(noon);
    QCOMPARE(records(scanner), expected);
}

// Follows one log through growing, a half-written line, shrinking and overlong lines. The scanner
// keeps a byte offset for each file, and the running total of tokens (2, 12, 112, 10112) shows
// which replies were counted.
void UsageScannerTest::appendsAreReadOnceByteForByte()
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("p/s.jsonl"));
    UsageScanner scanner(root.path());
    const QString t = iso(noon.addSecs(-60));
    const QByteArray first = reply("a", t, 1, 1);
    const QByteArray second = reply("b", t, 10, 0);

    append(path, first);
    scanner.scan(noon);
    QCOMPARE(scanner.offsets().value(path), quint64(first.size()));

    // Cut mid-write: nothing of the line yet, and the offset stays after the last newline.
    append(path, second.left(20));
    QCOMPARE(scanner.scan(noon).tokensToday, 2);
    QCOMPARE(scanner.offsets().value(path), quint64(first.size()));
    append(path, second.mid(20));
    // The line is read whole from its first byte now that its newline is there: 2 + 10 = 12.
    QCOMPARE(scanner.scan(noon).tokensToday, 12);
    QCOMPARE(scanner.offsets().value(path), quint64(first.size() + second.size()));
    // Nothing was added since the last scan, so there are still two messages.
    QCOMPARE(scanner.scan(noon).messagesToday, 2);

    // Shortened: read again from the start, and no reply counts twice.
    QFile file(path);
    // The file ends up one byte longer than the first reply, which is shorter than the offset
    // kept, and so reading starts over. Reply a comes in again under the same key; reply b is gone
    // from the file but its record stays, which makes two.
    QVERIFY(file.resize(first.size()));
    append(path, "\n");
    QCOMPARE(scanner.scan(noon).messagesToday, 2);
    QCOMPARE(scanner.offsets().value(path), quint64(first.size() + 1));

    // A line longer than one read chunk.
    QByteArray longLine = reply("c", t, 100, 0);
    // Inserting at 1, just after the opening brace, makes the padding the first member, so the
    // line stays valid JSON while its newline lies beyond one chunk.
    longLine.insert(1, "\"padding\":\"" + QByteArray(UsageScanner::readChunk + 10, 'x') + "\",");
    append(path, longLine);
    QCOMPARE(scanner.scan(noon).tokensToday, 112);
    QCOMPARE(scanner.offsets().value(path), quint64(file.size()));

    // One past the longest line read is passed over; the line after it counts.
    QByteArray tooLong = reply("d", t, 1000, 0);
    // The offset must still move past this line, or the scanner would stay stuck in front of it.
    // Reply d's 1000 is missing from the total: 112 + 10000 = 10112.
    tooLong.insert(1, "\"padding\":\"" + QByteArray(UsageScanner::longestLine + UsageScanner::readChunk, 'x') + "\",");
    append(path, tooLong + reply("e", t, 10000, 0));
    QCOMPARE(scanner.scan(noon).tokensToday, 10112);
    QCOMPARE(scanner.offsets().value(path), quint64(file.size()));
}

// Each log carries a different power of two, so a sum tells exactly which files were read. The
// first scan's 3 is 1 + 2: nested and hidden folders count, while an ending in capitals (4) and
// another ending (8) don't.
void UsageScannerTest::whichFilesAreRead()
{
    QTemporaryDir root;
    const QString t = iso(noon.addSecs(-60));
    append(root.filePath("p/deep/er/s.jsonl"), reply("deep", t, 1, 0));
    append(root.filePath(".hidden/s.jsonl"), reply("hidden", t, 2, 0));
    append(root.filePath("p/s.JSONL"), reply("case", t, 4, 0));
    append(root.filePath("p/s.txt"), reply("text", t, 8, 0));
    const QString old = root.filePath("p/old.jsonl");
    append(old, reply("old", t, 16, 0));
    // The reply inside is recent; the file's modification time alone keeps it from being read, so
    // it never gets an offset.
    setModified(old, noon.addSecs(-UsageScanner::lookBack));
    const QString noNewline = root.filePath("p/open.jsonl");
    append(noNewline, reply("open", t, 32, 0).chopped(1));

    UsageScanner scanner(root.path());
    QCOMPARE(scanner.scan(noon).tokensToday, 3);
    QVERIFY(!scanner.offsets().contains(old));
    QCOMPARE(scanner.offsets().value(noNewline), quint64(0));
    append(noNewline, "\n");
    // With the newline in place the open line counts too: 3 + 32 = 35.
    QCOMPARE(scanner.scan(noon).tokensToday, 35);

    // An empty log is a log, never opened; no folder is no log.
    QTemporaryDir empty;
    append(empty.filePath("p/e.jsonl"), "");
    UsageScanner emptyScanner(empty.path());
    QVERIFY(emptyScanner.scan(noon).hasLogs);
    QVERIFY(emptyScanner.offsets().isEmpty());
    UsageScanner missing(empty.filePath("missing"));
    const AIUsage::Summary none = missing.scan(noon);
    QVERIFY(!none.hasLogs);
    // At noon the list has 13 values, for the hours 0 to 12, even without a log.
    QCOMPARE(none.cumulativeByHour, QList<qint64>(13, 0));
}

// A scan may be told which files changed; without a list it looks at the whole folder. Both logs
// grow here but only `a` is told, so its 100 arrives first (11 + 100 = 111).
void UsageScannerTest::onlyTheChangedFilesAreLookedAt()
{
    QTemporaryDir root;
    const QString a = root.filePath("p/a.jsonl");
    const QString b = root.filePath("p/b.jsonl");
    const QString t = iso(noon.addSecs(-60));
    append(a, reply("a1", t, 1, 0));
    append(b, reply("b1", t, 10, 0));
    UsageScanner scanner(root.path());
    QCOMPARE(scanner.scan(noon).tokensToday, 11);

    append(a, reply("a2", t, 100, 0));
    append(b, reply("b2", t, 1000, 0));
    const AIUsage::Summary told = scanner.scan(noon, QStringList{a});
    QCOMPARE(told.tokensToday, 111);
    QVERIFY(told.hasLogs);
    // An empty list means that no file changed, which differs from giving no list: the 1000
    // waiting in `b` appears only with the next full scan.
    QCOMPARE(scanner.scan(noon, QStringList()).tokensToday, 111);
    QCOMPARE(scanner.scan(noon).tokensToday, 1111);
    // Records age out on every scan, told files or not.
    QCOMPARE(scanner.scan(noon.addSecs(UsageScanner::lookBack), QStringList()).messagesToday, 0);
    QVERIFY(scanner.entries().isEmpty());
}

void UsageScannerTest::summaries_data()
{
    QTest::addColumn<QTime>("at");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<qint64>("tokensToday");
    // One running total for each hour from midnight to the hour of `at`, that hour included.
    QTest::addColumn<QList<qint64>>("cumulative");
    QTest::addColumn<QString>("models");
    QTest::addColumn<QString>("window"); // "start tokens messages", start as "d HH:mm"

    QTest::newRow("nothing") << QTime(0, 30) << QStringList() << qint64(0) << QList<qint64>{0}
                             << "" << "";
    // A window starts at the full hour of its first record and lasts five hours. 14:37 opens 14:00
    // to 19:00, which takes in 18:59; 19:00 is past its end and opens the next. The running total
    // is 1 from hour 14, 3 at 18 and 7 at 19.
    QTest::newRow("a window opens at the hour")
        << QTime(19, 30) << QStringList{"0 14:37 1 a", "0 18:59 2 a", "0 19:00 4 b"} << qint64(7)
        << QList<qint64>(14, 0) + QList<qint64>{1, 1, 1, 1, 3, 7} << "b:4 a:3" << "0 19:00 4 1";
    QTest::newRow("its last minute")
        << QTime(18, 59) << QStringList{"0 14:37 1 a", "0 18:59 2 a"} << qint64(3)
        << QList<qint64>(14, 0) + QList<qint64>{1, 1, 1, 1, 3} << "a:3" << "0 14:00 3 2";
    // The window of 22:00 runs until 3:00 and takes records from both days, 5 + 1 = 6, while the
    // day's total and the models count today's 1 alone.
    QTest::newRow("since yesterday, before three")
        << QTime(2, 59) << QStringList{"-1 22:10 5 a", "0 01:00 1 b"} << qint64(1)
        << QList<qint64>{0, 1, 1} << "b:1" << "-1 22:00 6 2";
    // The end is exclusive: at 3:00 sharp the window is over and no later record has opened
    // another, so there is none.
    QTest::newRow("since yesterday, at three")
        << QTime(3, 0) << QStringList{"-1 22:10 5 a", "0 01:00 1 b"} << qint64(1)
        << QList<qint64>{0, 1, 1, 1} << "b:1" << "";
    // A record ahead of the clock goes into the current hour's total instead of being lost, and it
    // opens its window at its own hour.
    QTest::newRow("later today counts now")
        << QTime(0, 30) << QStringList{"0 09:00 8 a"} << qint64(8) << QList<qint64>{8} << "a:8"
        << "0 09:00 8 1";
    QTest::newRow("a full day, largest model first")
        << QTime(23, 59) << QStringList{"0 00:00 1 small", "0 23:00 9 big"} << qint64(10)
        << QList<qint64>(23, 1) + QList<qint64>{10} << "big:9 small:1" << "0 23:00 9 1";
}

void UsageScannerTest::summaries()
{
    QFETCH(QTime, at);
    QFETCH(QStringList, records);
    QFETCH(qint64, tokensToday);
    QFETCH(QList<qint64>, cumulative);
    QFETCH(QString, models);
    QFETCH(QString, window);

    const QDate today = noon.date();
    const QDateTime now(today, at, Qt::LocalTime);
    const AIUsage::Summary summary =
        UsageScanner::summarize(entriesFrom(records, today), now, false);
    QCOMPARE(summary.tokensToday, tokensToday);
    QCOMPARE(summary.cumulativeByHour, cumulative);
    QStringList modelTexts;
    for (const AIUsage::Model& model : summary.models)
        modelTexts.append(model.name + QLatin1Char(':') + QString::number(model.tokens));
    QCOMPARE(modelTexts.join(QLatin1Char(' ')), models);
    QString windowText;
    if (summary.window) {
        // The expected texts are in local hours, so the start is converted before its day and time
        // are taken.
        const QDateTime start = summary.window->start.toLocalTime();
        windowText = QStringLiteral("%1 %2 %3 %4")
                         .arg(today.daysTo(start.date()))
                         .arg(start.toString(QStringLiteral("HH:mm")))
                         .arg(summary.window->tokens)
                         .arg(summary.window->messages);
    }
    QCOMPARE(windowText, window);
    // The last argument of summarize() was false, yet hasLogs must be true as soon as there is a
    // record.
    QCOMPARE(summary.hasLogs, !records.isEmpty());
}

QTEST_GUILESS_MAIN(UsageScannerTest)
#include "UsageScannerTest.moc"
