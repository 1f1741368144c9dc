/*
 * Checks how calendar events are worded, placed and picked for a card at a given moment. The
 * wording, the call link and the place on the day strip come from static functions that take the
 * moment as an argument, so those tests need no feed or clock. The last test builds the whole
 * chain instead: events put into a CalendarFeed, a face set on it, and the lists that face
 * returns. Moments hang on one fixed date, so results don't depend on the day of the run.
 */
#include "Pelorin/UI/Widgets/Core/CalendarFace.h"

#include "Support/FakeCalendarEvents.h"
#include "Support/SteppedClock.h"

#include <QTest>

namespace {

// Tuesday 10 March 2026, 10:00 local time.
const QDateTime ten(QDate(2026, 3, 10), QTime(10, 0), Qt::LocalTime);

// The id and title are the same for each event made here; a test that must tell events apart sets
// its own ids. Without a link, joinURL stays unset.
CalendarFeed::Event timed(const QDateTime& start, int minutes, const QString& link = QString())
{
    CalendarFeed::Event e;
    e.id = QStringLiteral("e@1.0");
    e.title = QStringLiteral("Review");
    e.start = start;
    e.end = start.addSecs(minutes * 60);
    if (!link.isEmpty())
        e.joinURL = QUrl(link);
    return e;
}

} // namespace

class CalendarFaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsDownAndOffersTheCall_data();
    void countsDownAndOffersTheCall();
    void placesMomentsOnTheDayStrip_data();
    void placesMomentsOnTheDayStrip();
    void namesTomorrowInTheDetailsOnly();
    void showsTheEventsNotOver();
};

void CalendarFaceTest::countsDownAndOffersTheCall_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("when");
    QTest::addColumn<bool>("joins");

    QTest::newRow("under way") << ten.addSecs(30 * 60) << ten << "Now" << true;
    // Minutes are cut, not rounded: 570 s is 9.5 minutes and reads 9. The call is offered below
    // ten minutes, so 600 s exactly is still too early.
    QTest::newRow("9.5 minutes ahead") << ten << ten.addSecs(570) << "In 9 min" << true;
    QTest::newRow("10.5 minutes ahead") << ten.addSecs(-60) << ten.addSecs(570) << "In 10 min" << false;
    QTest::newRow("exactly 10 minutes") << ten << ten.addSecs(600) << "In 10 min" << false;
    // Under a minute the cut would give 0, but the text goes no lower than 1.
    QTest::newRow("30 s ahead") << ten << ten.addSecs(30) << "In 1 min" << true;
    QTest::newRow("59:59 ahead") << ten << ten.addSecs(3599) << "In 59 min" << false;
    QTest::newRow("an hour ahead") << ten << ten.addSecs(3600) << "Later today" << false;
    // The date decides, not the distance: 00:15 is only 2 h 15 min away, yet it falls on the next
    // day.
    QTest::newRow("after midnight") << QDateTime(ten.date(), QTime(22, 0)) << QDateTime(ten.date().addDays(1), QTime(0, 15))
                                    << "Tomorrow" << false;
}

void CalendarFaceTest::countsDownAndOffersTheCall()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, start);
    QFETCH(QString, when);
    QFETCH(bool, joins);
    const CalendarFeed::Event call = timed(start, 60, QStringLiteral("https://zoom.us/j/1"));
    QCOMPARE(CalendarFace::whenText(call, now), when);
    QCOMPARE(CalendarFace::joinLink(call, now).has_value(), joins);
    // Without a call link there is nothing to join, however close the event.
    QVERIFY(!CalendarFace::joinLink(timed(start, 60), now));
}

void CalendarFaceTest::placesMomentsOnTheDayStrip_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QTime>("at");
    QTest::addColumn<double>("position");

    QTest::newRow("07:00 clamps to the start") << QTime(10, 0) << QTime(7, 0) << 0.0;
    // The strip runs for twelve hours from 08:00 to 20:00, so 09:00 lies at 1/12 and 14:00 at
    // 6/12. Times outside it are held at 0 or 1.
    QTest::newRow("09:00 is a twelfth") << QTime(10, 0) << QTime(9, 0) << 1.0 / 12;
    QTest::newRow("14:00 is half") << QTime(10, 0) << QTime(14, 0) << 0.5;
    QTest::newRow("21:00 clamps to the end") << QTime(10, 0) << QTime(21, 0) << 1.0;
    QTest::newRow("now before 08:00") << QTime(6, 30) << QTime(6, 30) << 0.0;
    QTest::newRow("now after 20:00") << QTime(22, 0) << QTime(22, 0) << 1.0;
}

void CalendarFaceTest::placesMomentsOnTheDayStrip()
{
    QFETCH(QTime, now);
    QFETCH(QTime, at);
    QFETCH(double, position);
    QCOMPARE(CalendarFace::position(QDateTime(ten.date(), at), QDateTime(ten.date(), now)), position);
}

void CalendarFaceTest::namesTomorrowInTheDetailsOnly()
{
    const QDateTime lateTonight(ten.date(), QTime(23, 30));
    // Runs from 23:30 to 00:30: an event that starts today isn't called tomorrow's for ending
    // there.
    const CalendarFeed::Event overMidnight = timed(lateTonight, 60);
    const CalendarFeed::Event tomorrow = timed(QDateTime(ten.date().addDays(1), QTime(9, 0)), 30);
    QVERIFY(!CalendarFace::timeRange(overMidnight, ten, true).contains(QLatin1String("Tomorrow")));
    QVERIFY(CalendarFace::timeRange(tomorrow, ten, true).startsWith(QLatin1String("Tomorrow, ")));
    QVERIFY(!CalendarFace::timeRange(tomorrow, ten, false).contains(QLatin1String("Tomorrow")));
    // Minutes, never seconds.
    QCOMPARE(CalendarFace::timeRange(tomorrow, ten, false).count(QLatin1Char(':')), 2);
}

void CalendarFaceTest::showsTheEventsNotOver()
{
    SteppedClock clock(ten);
    FakeCalendarEvents service;
    CalendarFeed feed(service, clock);
    feed.setAccess(CalendarFeed::Access::granted);
    // Against 10:00, the first ended at 09:30, the second runs from 09:50 to 10:20 and the third
    // starts at 12:00.
    CalendarFeed::Event over = timed(ten.addSecs(-3600), 30), running = timed(ten.addSecs(-600), 30),
                        later = timed(ten.addSecs(7200), 30, QStringLiteral("https://zoom.us/j/1"));
    over.id = QStringLiteral("over");
    running.id = QStringLiteral("running");
    later.id = QStringLiteral("later");
    feed.setUpcoming({over, running, later});
    CalendarFace face;
    face.setCalendar(&feed);
    face.setNow(ten);
    const auto ids = [](const QVariantList& list) {
        QStringList found;
        for (const QVariant& entry : list)
            found.append(entry.toMap().value(QStringLiteral("id")).toString());
        return found;
    };
    // The argument caps the list after ended events are left out, so the first place goes to the
    // running one.
    QCOMPARE(ids(face.shown(1)), QStringList{"running"});
    QCOMPARE(ids(face.shown(2)), (QStringList{"running", "later"}));
    QCOMPARE(face.help(), QStringLiteral("Review"));
    // The running event has no link, and the later one, two hours away, is too far off to offer
    // its own.
    QCOMPARE(face.joinLink(), QString());
    // Unlike shown(), the rows keep the event that is over, which puts the later one at index 2.
    QCOMPARE(face.rows().size(), 3);
    QCOMPARE(face.rows().at(2).toMap().value(QStringLiteral("host")).toString(), QStringLiteral("zoom.us"));
}

QTEST_GUILESS_MAIN(CalendarFaceTest)
#include "CalendarFaceTest.moc"
