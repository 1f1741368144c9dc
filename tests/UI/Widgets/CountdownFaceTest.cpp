/*
 * Checks the wording of the countdown card, which falls back to the share of the day gone when no
 * date is set. Each test joins a new Countdown to a face and sets the face's time by hand, so the
 * real clock plays no part. Days are then picked and cleared through the face, and the results are
 * read from its texts, from the Countdown and from the stored defaults.
 */
#include "Pelorin/Core/Widgets/Countdown.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/UI/Widgets/Everyday/CountdownFace.h"

#include <QTest>

namespace {

// Midday makes the day half gone, which is where the 50% in the rows without a date comes from.
const QDateTime noon(QDate(2026, 6, 5), QTime(12, 0), Qt::LocalTime);

} // namespace

// What the countdown card shows with a date near and far, on the day, after it, and without one.
class CountdownFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faces_data()
    {
        QTest::addColumn<int>("daysAhead"); // 1000: no date
        QTest::addColumn<QString>("smallFigure");
        QTest::addColumn<QString>("smallLabel");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("caption");
        // The value 1000 is a marker that skips choosing a day. The small card splits the
        // percentage into a bare number and the word DAY.
        QTest::newRow("no date") << 1000 << "50" << "DAY" << "50%" << "of today";
        QTest::newRow("tomorrow") << 1 << "1" << "DAY" << "1" << "day to go";
        QTest::newRow("in 12 days") << 12 << "12" << "DAYS" << "12" << "days to go";
        QTest::newRow("today") << 0 << "" << "TODAY" << "Today" << "";
        // Past days show their distance without a sign. The small label AGO doesn't change with
        // the number, while the caption switches between day and days.
        QTest::newRow("yesterday") << -1 << "1" << "AGO" << "1" << "day ago";
        QTest::newRow("3 days ago") << -3 << "3" << "AGO" << "3" << "days ago";
    }
    void faces()
    {
        QFETCH(int, daysAhead);
        QFETCH(QString, smallFigure);
        QFETCH(QString, smallLabel);
        QFETCH(QString, figure);
        QFETCH(QString, caption);
        // The store is declared before the countdown that takes it, and the countdown before the
        // face that points to it, so they are destroyed in a workable order.
        Defaults defaults{QString()};
        Countdown countdown(defaults);
        CountdownFace face;
        face.setCountdown(&countdown);
        face.setNow(noon);
        if (daysAhead != 1000)
            face.chooseDay(noon.date().addDays(daysAhead));
        QCOMPARE(face.smallFigure(), smallFigure);
        QCOMPARE(face.smallLabel(), smallLabel);
        QCOMPARE(face.figure(), figure);
        QCOMPARE(face.caption(), caption);
    }

    // Names, tooltips and the date tile; picking a day counts to its start; Clear empties both.
    void namesAndEdits()
    {
        Defaults defaults{QString()};
        Countdown countdown(defaults);
        CountdownFace face;
        face.setCountdown(&countdown);
        face.setNow(noon);
        QCOMPARE(face.eyebrow(), QStringLiteral("Today"));
        QCOMPARE(face.help(),
                 QStringLiteral("How much of the day is gone. Click to count down to a date"));
        face.setTitle(QStringLiteral("Launch")); // not shown until a date is picked
        QCOMPARE(face.eyebrow(), QStringLiteral("Today"));

        face.chooseDay(QDate(2026, 6, 17));
        // The picked day is stored as its first moment, not as noon, so the time of picking
        // doesn't leak into the date.
        QCOMPARE(*countdown.date(), QDate(2026, 6, 17).startOfDay());
        QCOMPARE(face.eyebrow(), QStringLiteral("Launch"));
        QVERIFY(face.help().startsWith(QStringLiteral("Launch: ")));
        QCOMPARE(face.tileDay(), QStringLiteral("17"));
        // The expected month comes from the default locale, so the test holds in whatever language
        // it runs.
        QCOMPARE(face.tileMonth(), QLocale().monthName(6, QLocale::ShortFormat).toUpper());

        // An empty title falls back to the general name, though a date is still set.
        face.setTitle(QString());
        QCOMPARE(face.name(), QStringLiteral("Countdown"));
        face.setTitle(QStringLiteral("  "));
        QCOMPARE(face.name(), QStringLiteral("  ")); // blanks count as a name

        face.clear();
        QVERIFY(!countdown.date());
        QCOMPARE(countdown.title(), QString());
        // Clearing has to remove the stored key itself, not just leave an empty value behind.
        QVERIFY(!defaults.contains(QStringLiteral("countdownDate")));
        // Without a date the day offered to the user is today's, taken from the time set on the
        // face.
        QCOMPARE(face.shownDay(), noon.date());
    }

    // Percentages truncate toward zero; the symbol of the day ring follows the hour.
    void percentagesAndSymbol()
    {
        // Rounding would turn 99.6 into 100 and call the day finished too early.
        QCOMPARE(CountdownFace::percent(0.996), 99);
        QCOMPARE(CountdownFace::percent(0.999), 99);
        QCOMPARE(CountdownFace::percent(1.0), 100);
        QCOMPARE(CountdownFace::percent(0.0), 0);
        Defaults defaults{QString()};
        Countdown countdown(defaults);
        CountdownFace face;
        face.setCountdown(&countdown);
        face.setNow(QDateTime(QDate(2026, 6, 5), QTime(5, 30), Qt::LocalTime));
        // 5.5 of 24 hours is 22.9 percent, which truncates to 22.
        QCOMPARE(face.dayPercent(), 22);
        QCOMPARE(face.daySymbol(), QStringLiteral("moon.fill"));
        face.setNow(noon);
        QCOMPARE(face.daySymbol(), QStringLiteral("sun.max.fill"));
        // Read after the time moved to noon, so the first row says 50% and not 22%.
        const QVariantList rows = face.rows();
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].toMap().value("label").toString(), QStringLiteral("Today"));
        QCOMPARE(rows[0].toMap().value("percent").toString(), QStringLiteral("50%"));
        QCOMPARE(rows[3].toMap().value("label").toString(), QStringLiteral("This year"));
    }
};

QTEST_GUILESS_MAIN(CountdownFaceTest)
#include "CountdownFaceTest.moc"
