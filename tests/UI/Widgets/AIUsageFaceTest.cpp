/*
 * Checks the words and numbers a usage card shows for a log of Claude Code replies at a chosen
 * moment. The log goes into a temporary folder as JSON lines, an AIUsage reads it when told to
 * refresh, and an AIUsageFace set on that model is asked for its strings. The read ends after
 * refresh() has returned, so the tests wait for a signal before they compare. The model's clock
 * and the moment given to the face with setNow() are separate. Expected strings depend on the
 * default locale, set before the first test.
 */
#include "Pelorin/Core/Widgets/AIUsage.h"
#include "Pelorin/UI/Widgets/Work/AIUsageFace.h"

#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Taken once at start-up, so the replies and the moments compared with them share a date even if
// the run passes midnight.
const QDate today = QDate::currentDate();

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(today, QTime(hour, minute, second), Qt::LocalTime);
}

// A log of replies, each "<HH:mm> <tokens> <model>", read by a usage model at `now`.
struct Usage {
    // The model is built from the clock, the changes and the folder, so it is declared last: made
    // after them and destroyed before them.
    QTemporaryDir root;
    SteppedClock clock;
    FolderChanges changes;
    AIUsage usage;

    Usage(const QStringList& replies, const QDateTime& now)
        : clock(now), usage(clock, changes, root.path())
    {
        QDir(root.path()).mkpath(QStringLiteral("p"));
        QFile log(root.filePath(QStringLiteral("p/s.jsonl")));
        if (!log.open(QIODevice::WriteOnly))
            qFatal("can't write the log");
        int id = 0;
        for (const QString& reply : replies) {
            const QStringList parts = reply.split(QLatin1Char(' '));
            const QDateTime time(today, QTime::fromString(parts[0], QStringLiteral("HH:mm")),
                                 Qt::LocalTime);
            // The count given is input and output together: one token is output and the rest
            // input, so 3600000 is written as 3599999 and 1. The local time goes out as UTC, which
            // names the same moment in any time zone.
            log.write(QStringLiteral(R"({"type":"assistant","timestamp":"%1","message":{"id":"m%2",)"
                                     R"("model":"%3","usage":{"input_tokens":%4,"output_tokens":1}}})"
                                     "\n")
                          .arg(time.toUTC().toString(Qt::ISODate))
                          .arg(++id)
                          .arg(parts[2])
                          .arg(parts[1].toLongLong() - 1)
                          .toUtf8());
        }
        // Closing flushes the buffered lines to disk before the model reads them.
        log.close();
        // The spy is connected before the refresh, and wait() counts only signals that arrive
        // after it is called.
        QSignalSpy read(&usage, &AIUsage::summaryChanged);
        usage.refresh();
        if (!read.wait())
            qFatal("no summary");
    }
};

} // namespace

// What the AI usage card and its details show of a summary at a moment.
class AIUsageFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void beforeTheFirstReadAndWithoutLogs()
    {
        SteppedClock clock;
        FolderChanges changes;
        QTemporaryDir empty;
        AIUsage usage(clock, changes, empty.path());
        AIUsageFace face;
        face.setUsage(&usage);
        QCOMPARE(face.state(), QStringLiteral("reading"));
        QCOMPARE(face.setupAction(), QStringLiteral("Reading…"));
        QCOMPARE(face.help(), QStringLiteral("Claude Code usage"));

        QSignalSpy changed(&face, &AIUsageFace::changed);
        usage.refresh();
        QVERIFY(changed.wait());
        QCOMPARE(face.state(), QStringLiteral("noLogs"));
        QCOMPARE(face.setupAction(), QStringLiteral("No Claude Code yet"));
        QCOMPARE(face.help(), QStringLiteral("Claude Code: 0 tokens in 0 responses today"));
        QVERIFY(!face.windowActive());
    }

    // The window started at 13:00; the ring's words and the time left at each minute drawn.
    void theWindowCountsDown_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("ring");
        QTest::addColumn<QString>("resets");
        QTest::addColumn<double>("progress");

        // At 14:20, 80 minutes or 4800 s of the 18000 s have gone and 220 minutes are left: 3h
        // 40m, of which the ring keeps only the hours.
        QTest::newRow("14:20") << at(14, 20) << true << "3h" << "resets in 3h 40m" << 4800.0 / 18000;
        QTest::newRow("14:21") << at(14, 21) << true << "3h" << "resets in 3h 39m" << 4860.0 / 18000;
        QTest::newRow("an hour left") << at(17, 0) << true << "1h" << "resets in 1h 0m" << 14400.0 / 18000;
        QTest::newRow("59 minutes") << at(17, 1) << true << "59m" << "resets in 59m" << 14460.0 / 18000;
        QTest::newRow("a minute") << at(17, 59) << true << "1m" << "resets in 1m" << 17940.0 / 18000;
        // Time left is cut to whole minutes, so the last 30 seconds already read 0m while the
        // window is still active.
        QTest::newRow("half a minute") << at(17, 59, 30) << true << "0m" << "resets in 0m"
                                       << 17970.0 / 18000;
        // The end is exclusive: at 18:00 sharp the window is over and its progress full.
        QTest::newRow("ended") << at(18, 0) << false << "0m" << "resets in 0m" << 1.0;
    }

    void theWindowCountsDown()
    {
        QFETCH(QDateTime, now);
        QFETCH(bool, active);
        QFETCH(QString, ring);
        QFETCH(QString, resets);
        QFETCH(double, progress);

        Usage usage({"13:10 3600000 opus", "13:40 45000 haiku"}, at(14, 0));
        AIUsageFace face;
        face.setUsage(&usage.usage);
        // Only the face's moment moves; the summary stays the one read at 14:00.
        face.setNow(now);
        QCOMPARE(face.windowActive(), active);
        QCOMPARE(face.ringText(), ring);
        QCOMPARE(face.resetsText(), resets);
        QCOMPARE(face.ringHelp(), QStringLiteral("Five-hour window ") + resets);
        QVERIFY(qAbs(face.windowProgress() - progress) < 1e-9);
        QCOMPARE(face.windowTimes(), QStringLiteral("1:00 PM – 6:00 PM"));
        QLocale::setDefault(QLocale::c()); // whose short style has seconds
        QCOMPARE(face.windowTimes(), QStringLiteral("13:00 – 18:00"));
        // Put back because the next rows expect the 12-hour times again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(face.windowLine(), QStringLiteral("3.6M tokens in 2 responses · ") + resets);
    }

    // The card's short count against the details' full figures; at most four models, largest
    // first.
    void figuresAndModels()
    {
        Usage usage({"09:00 3000000 a", "09:10 400000 b", "09:20 100000 c", "09:30 60000 d",
                     "09:40 30000 e", "09:50 10000 f"},
                    at(10, 0));
        AIUsageFace face;
        face.setUsage(&usage.usage);
        face.setNow(at(10, 0));
        QCOMPARE(face.state(), QStringLiteral("data"));
        QCOMPARE(face.tokens(), QStringLiteral("3.6M"));
        QCOMPARE(face.help(), QStringLiteral("Claude Code: 3.6M tokens in 6 responses today"));
        QStringList figures;
        for (const QVariant& row : face.figures())
            figures.append(row.toMap().value("label").toString() + QLatin1Char('=')
                           + row.toMap().value("value").toString());
        // The six counts add up to 3,600,000, and each reply has one output token.
        QCOMPARE(figures, (QStringList{"Tokens today=3,600,000", "Output tokens=6",
                                       "Responses=6"}));
        QStringList models;
        for (const QVariant& row : face.modelRows())
            models.append(row.toMap().value("name").toString() + QLatin1Char(' ')
                          + row.toMap().value("tokens").toString());
        QCOMPARE(models, (QStringList{"a 3.0M", "b 400K", "c 100K", "d 60K"}));
        QCOMPARE(face.chart().size(), 11);
        // The last point is the day's total although the last reply came at 09:50, so the chart is
        // a running sum and not a count for each hour.
        QCOMPARE(face.chart().constLast().toDouble(), 3600000.0);
    }
};

QTEST_GUILESS_MAIN(AIUsageFaceTest)
#include "AIUsageFaceTest.moc"
