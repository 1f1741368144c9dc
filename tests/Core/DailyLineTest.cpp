/*
 * Checks the tables of daily lines and the rule that picks one: seven rows on for each day, plus
 * the skips made on that day, wrapped round at the table's end. Tests find the row by looking up
 * the returned line in its table, so the picks can be checked as plain arithmetic. A stepped clock
 * decides which day a skip belongs to, while the line can be asked for any date. The kind is kept
 * in the defaults, and a change of kind drops the skips.
 */
#include "Pelorin/Core/Widgets/DailyLine.h"
#include "Pelorin/Platform/Defaults.h"

#include "Support/SteppedClock.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Kind = DailyLine::Kind;
using Line = DailyLine::Line;

// Lets Kind be used as the type of a test data column and be fetched from it.
Q_DECLARE_METATYPE(DailyLine::Kind)

namespace {
QDateTime at(int year, int month, int day, int hour = 12)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime);
}
// Gives -1 for a line that is not in this kind's table, so a line from the wrong table fails the
// comparison. The row found is the only match because the tables test allows no text twice.
int indexOf(Kind kind, const Line& line)
{
    return int(DailyLine::lines(kind).indexOf(line));
}
} // namespace

class DailyLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tables: their sizes, their forms and the rows that are fixed.
    void tables()
    {
        const QList<Line> words = DailyLine::lines(Kind::word);
        const QList<Line> prompts = DailyLine::lines(Kind::prompt);
        const QList<Line> quotes = DailyLine::lines(Kind::quote);
        // The picking tests wrap at these sizes. Neither shares a factor with the daily step of 7,
        // so every row has its day before one repeats; a table of 42 rows would show just 6 of
        // them without skips.
        QCOMPARE(words.size(), 41);
        QCOMPARE(prompts.size(), 41);
        QCOMPARE(quotes.size(), 20);

        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(words.first(), (Line{"Sonder", QString("The feeling that every passer-by has a life as full as your own")}));
        QCOMPARE(words.at(1), (Line{"Petrichor", QString("The smell of rain on dry earth")}));
        QCOMPARE(words.at(2), (Line{"Ephemeral", QString("Lasting a very short time")}));
        QCOMPARE(words.at(3), (Line{"Serendipity", QString("Finding something good without looking for it")}));
        QVERIFY(words.contains(Line{"Kaizen", QString("Getting better through small, steady steps")}));
        QCOMPARE(words.last(), (Line{"Gestalt", QString("A whole that is more than the sum of its parts")}));
        QCOMPARE(prompts.at(0).text, QString("What would make today a good day, if it went well?"));
        QCOMPARE(prompts.at(1).text, QString("What are you avoiding that would take ten minutes?"));
        QCOMPARE(prompts.at(2).text, QString("What's one thing you can finish before lunch?"));
        QVERIFY(prompts.contains(Line{"What can you say no to today?", std::nullopt}));
        QCOMPARE(prompts.last().text, QString("When did you last do something for the first time?"));

        int nonAscii = 0;
        // The set is carried through the three loops, so a text may not appear twice even in
        // different tables.
        QSet<QString> seen;
        for (const Line& line : words) {
            QVERIFY2(line.text.at(0).isUpper(), qPrintable(line.text));
            // The detail is tested for being there before it is read. It has no full stop at its
            // end.
            QVERIFY(line.detail && !line.detail->isEmpty() && !line.detail->endsWith('.'));
            // Adds 1 for a word with at least one character beyond ASCII, however many it has. The
            // total of 1 checked below would change if that word lost its accent or if another
            // word were garbled.
            nonAscii += std::any_of(line.text.cbegin(), line.text.cend(),
                                    [](QChar c) { return c.unicode() > 127; });
            QVERIFY2(!seen.contains(line.text), qPrintable(line.text));
            seen.insert(line.text);
        }
        QCOMPARE(nonAscii, 1);
        for (const Line& line : prompts) {
            QVERIFY2(line.text.endsWith('?'), qPrintable(line.text));
            QCOMPARE(line.detail, std::nullopt);
            QVERIFY2(!seen.contains(line.text), qPrintable(line.text));
            seen.insert(line.text);
        }
        for (const Line& line : quotes) {
            QVERIFY(!line.text.isEmpty() && line.detail && !line.detail->isEmpty());
            // Neither straight nor curly quotation marks may be part of a quote's text.
            QVERIFY2(!line.text.contains(QRegularExpression("[\"\u201C\u201D]")), qPrintable(line.text));
            QVERIFY2(!seen.contains(line.text), qPrintable(line.text));
            seen.insert(line.text);
        }
    }

    void dayNumbers_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<int>("day");
        QTest::newRow("the era's first day") << at(1, 1, 1) << 1;
        QTest::newRow("its second") << at(1, 1, 2) << 2;
        // The count runs on from 1 January of year 1 as day 1. The row after this one is midnight
        // of the next day and already has the next number.
        QTest::newRow("a day of 2026") << at(2026, 3, 2) << 739677;
        QTest::newRow("just after midnight") << at(2026, 3, 3, 0) << 739678;
        // An invalid date gives 0, which is just below the first real day.
        QTest::newRow("no date") << QDateTime() << 0;
    }
    void dayNumbers()
    {
        QFETCH(QDateTime, date);
        QFETCH(int, day);
        QCOMPARE(DailyLine::dayNumber(date), day);
    }

    // Each day moves seven rows on; each skip one more, for that day only.
    void pickingAndSkipping()
    {
        Defaults defaults{QString()};
        SteppedClock clock(at(2026, 3, 2, 9));
        DailyLine daily(defaults, clock);
        const QDateTime today = clock.now();
        const QDateTime tomorrow = today.addDays(1);
        // Nothing is stored, so the kind is the default, word. Day 739677 times 7 leaves 13 when
        // divided by 41, so the first line is row 13 and tomorrow's is row 20.
        const int first = indexOf(Kind::word, daily.line(today));
        QCOMPARE(first, int((7 * qint64(DailyLine::dayNumber(today))) % 41));
        QCOMPARE(indexOf(Kind::word, daily.line(tomorrow)), (first + 7) % 41);

        QSignalSpy skips(&daily, &DailyLine::skipChanged);
        for (int i = 0; i < 3; ++i)
            daily.next();
        QCOMPARE(skips.count(), 3);
        // Three skips lead from row 13 to row 16, and an hour later it is still row 16. Tomorrow's
        // line stays at row 20, since the skips belong to today.
        QCOMPARE(indexOf(Kind::word, daily.line(today)), (first + 3) % 41);
        QCOMPARE(indexOf(Kind::word, daily.line(today.addSecs(3600))), (first + 3) % 41);
        QCOMPARE(indexOf(Kind::word, daily.line(tomorrow)), (first + 7) % 41);

        // 41 skips come round to the day's first line.
        for (int i = 3; i < 41; ++i)
            daily.next();
        QCOMPARE(indexOf(Kind::word, daily.line(today)), first);

        // The next day's first skip counts from 1 again.
        clock.advance(24 * 3600);
        // The clock has reached the new day, but the 41 skips still held are for the day before,
        // so they don't count.
        QCOMPARE(indexOf(Kind::word, daily.line(clock.now())), (first + 7) % 41);
        daily.next();
        // The count starts over with the new day: 1, not 42. The line is row 21, one past that
        // day's first.
        QCOMPARE(daily.skip(), 1);
        QCOMPARE(indexOf(Kind::word, daily.line(clock.now())), (first + 8) % 41);
        // The new day's skip must not move the day before, which would otherwise show row 14.
        QCOMPARE(indexOf(Kind::word, daily.line(today)), first);
    }

    // A kind change drops the skips: the new table starts at its first line of the day, and
    // going back does not bring the old skips back.
    void kindChangeResetsTheSkip()
    {
        Defaults defaults{QString()};
        SteppedClock clock;
        DailyLine daily(defaults, clock);
        const QDateTime now = clock.now();
        const int firstWord = indexOf(Kind::word, daily.line(now));
        // These skips come before the spies are set up, so the counts below are of what setKind
        // itself sends.
        daily.next();
        daily.next();
        QSignalSpy skips(&daily, &DailyLine::skipChanged);
        QSignalSpy kinds(&daily, &DailyLine::kindChanged);
        daily.setKind(Kind::quote);
        QCOMPARE(kinds.count(), 1);
        // One notice for the two skips dropped together.
        QCOMPARE(skips.count(), 1);
        QCOMPARE(defaults.stringValue("dailyLineKind"), QString("quote"));
        // The day number is the same but the table is shorter, so the row wraps at 20 instead of
        // 41.
        QCOMPARE(indexOf(Kind::quote, daily.line(now)), int((7 * qint64(DailyLine::dayNumber(now))) % 20));
        daily.setKind(Kind::word);
        // The two skips made before the first change would show here as two rows further on.
        QCOMPARE(indexOf(Kind::word, daily.line(now)), firstWord);
        // The same kind again is stored again, and tells nothing when no skip was dropped.
        defaults.remove("dailyLineKind");
        daily.setKind(Kind::word);
        QCOMPARE(defaults.stringValue("dailyLineKind"), QString("word"));
        // Two real changes, to quote and back. The skip notice was sent just for the first, as
        // there was nothing left to drop after it.
        QCOMPARE(kinds.count(), 2);
        QCOMPARE(skips.count(), 1);
    }

    void storedKind_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<Kind>("kind");
        // Undefined stands for a key that isn't there; the test stores nothing for this row.
        QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined) << Kind::word;
        QTest::newRow("quote") << QJsonValue("quote") << Kind::quote;
        QTest::newRow("prompt") << QJsonValue("prompt") << Kind::prompt;
        // Names are matched by exact letter case, so this falls back to word like an unknown name.
        QTest::newRow("other case") << QJsonValue("Quote") << Kind::word;
        QTest::newRow("no kind") << QJsonValue("poem") << Kind::word;
        // A number is not taken as a position in the enum; it falls back too.
        QTest::newRow("a number") << QJsonValue(2) << Kind::word;
    }
    void storedKind()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(Kind, kind);
        Defaults defaults{QString()};
        if (!stored.isUndefined())
            defaults.setValue("dailyLineKind", stored);
        SteppedClock clock;
        DailyLine daily(defaults, clock);
        QCOMPARE(daily.kind(), kind);
        QCOMPARE(daily.skip(), 0);
        // Reading falls back without repairing: a value that is no kind stays in the defaults as
        // it was, and a missing key stays missing.
        QCOMPARE(defaults.value("dailyLineKind"), stored);
    }
};

QTEST_GUILESS_MAIN(DailyLineTest)
#include "DailyLineTest.moc"
