/*
 * Drives AIUsage over JSON log files in a temporary folder and checks when it reads, what it sums
 * and when it publishes. Time moves only when a test advances the stepped clock, while results
 * arrive through the event loop, so a step is followed by a wait on the signal or on isReading().
 * One test uses a change source that knows nothing, the other a real inotify watcher. The compact
 * number format is checked apart from these, by a table.
 */
#include "Pelorin/Core/Widgets/AIUsage.h"
#include "Pelorin/Platform/Linux/InotifyFolderChanges.h"

#include "Support/SteppedClock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray reply(const QString& id, const QDateTime& time, qint64 output)
{
    // The first arg call fills %1 and %2 in one pass, so text inside the id can't be taken for a
    // marker; the second then fills %3.
    return QStringLiteral(R"({"type":"assistant","timestamp":"%1","message":{"id":"%2",)"
                          R"("usage":{"output_tokens":%3}}})"
                          "\n")
        .arg(time.toUTC().toString(Qt::ISODateWithMs), id)
        .arg(output)
        .toUtf8();
}

void append(const QString& path, const QByteArray& bytes)
{
    // Logs lie in subfolders that may not exist yet, and QFile doesn't create them.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
        qFatal("can't write %s", qPrintable(path));
}

} // namespace

class AIUsageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsWhileOnAndPublishesChangesOnly();
    void learnsChangedLogsFromTheFolder();
    void compactCounts_data();
    void compactCounts();
};

void AIUsageTest::readsWhileOnAndPublishesChangesOnly()
{
    QTemporaryDir root;
    SteppedClock clock(QDateTime::currentDateTime());
    FolderChanges blind; // can't tell: every read looks at everything
    AIUsage usage(clock, blind, root.path());
    QSignalSpy published(&usage, &AIUsage::summaryChanged);
    const QString log = root.filePath(QStringLiteral("p/s.jsonl"));
    append(log, reply(QStringLiteral("a"), clock.now(), 5));

    usage.refresh();
    usage.refresh(); // one read at a time
    QVERIFY(usage.isReading());
    // No events have been handled since refresh(), so the result can't have arrived yet.
    QVERIFY(!usage.summary());
    QVERIFY(published.wait());
    QCOMPARE(usage.summary()->tokensToday, 5);
    QCOMPARE(published.count(), 1);

    // Switched on: one read at once, then one a minute; on again changes nothing.
    usage.setIsActive(true);
    usage.setIsActive(true);
    // A second scheduled call here would mean that the repeated switch-on had started another
    // timer.
    QCOMPARE(clock.scheduledCount(), 1);
    QTRY_VERIFY(!usage.isReading());
    QCOMPARE(published.count(), 1); // the same summary is not told again
    append(log, reply(QStringLiteral("b"), clock.now(), 10));
    clock.advance(AIUsage::interval);
    QTRY_COMPARE(published.count(), 2);
    // Both replies are in the same log: 5 + 10.
    QCOMPARE(usage.summary()->tokensToday, 15);

    // Off: no more reads, and the summary stays.
    usage.setIsActive(false);
    QCOMPARE(clock.scheduledCount(), 0);
    QVERIFY(usage.summary());
}

void AIUsageTest::learnsChangedLogsFromTheFolder()
{
    QTemporaryDir root;
    SteppedClock clock(QDateTime::currentDateTime());
    InotifyFolderChanges changes;
    // The projects folder doesn't exist yet, so the watcher has to notice its creation too.
    AIUsage usage(clock, changes, root.filePath(QStringLiteral("projects")));
    QSignalSpy published(&usage, &AIUsage::summaryChanged);
    usage.setIsActive(true);
    QVERIFY(published.wait());
    QVERIFY(!usage.summary()->hasLogs);

    // The folder and a log at some depth appear; a line is appended, cut, then finished.
    const QString log = root.filePath(QStringLiteral("projects/p/s/subagents/a.jsonl"));
    append(log, reply(QStringLiteral("a"), clock.now(), 5));
    clock.advance(AIUsage::interval);
    QVERIFY(published.wait());
    QCOMPARE(usage.summary()->tokensToday, 5);
    const QByteArray next = reply(QStringLiteral("b"), clock.now(), 7);
    // The first 9 bytes end just after the opening quote of the type's value, so this line can't
    // be parsed yet.
    append(log, next.left(9));
    clock.advance(AIUsage::interval);
    // Waits for the read, not for a signal: half a line changes no total, so there may be nothing
    // to publish.
    QTRY_VERIFY(!usage.isReading());
    append(log, next.mid(9));
    clock.advance(AIUsage::interval);
    QVERIFY(published.wait());
    // 5 + 7: the cut line counts once, after its rest has arrived.
    QCOMPARE(usage.summary()->tokensToday, 12);
    QCOMPARE(usage.summary()->messagesToday, 2);
}

void AIUsageTest::compactCounts_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    // The unit and the number of decimals are chosen before rounding. So 9999 is below 10000,
    // keeps one decimal and gives 10.0K, and 999999 stays in thousands as 1000K. Billions keep
    // their decimal however large they get.
    const QList<std::pair<qint64, const char*>> rows = {
        {999, "999"},          {1000, "1.0K"},         {1500, "1.5K"},
        {9999, "10.0K"},       {10000, "10K"},         {999999, "1000K"},
        {1000000, "1.0M"},     {9999999, "10.0M"},     {10000000, "10M"},
        {999999999, "1000M"},  {1000000000, "1.0B"},   {0, "0"},
        {-5, "-5"},            {std::numeric_limits<qint64>::max(), "9223372036.9B"}};
    for (const auto& [count, text] : rows)
        QTest::addRow("%lld", count) << count << QString::fromLatin1(text);
}

void AIUsageTest::compactCounts()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(AIUsage::compactCount(count), text);
}

QTEST_GUILESS_MAIN(AIUsageTest)
#include "AIUsageTest.moc"
