/*
 * Checks which calendar events are offered, in what order, which call link and id each carries,
 * and when the service behind them is read. The first three tests hand a list and a fixed moment
 * to upcomingFrom(), so they need neither service nor clock. The last one drives a whole feed:
 * becoming active, a change signal or a passed interval opens a read, the test answers it by hand,
 * and the feed's list and access follow from that answer. A read stays pending until it is
 * answered, so there the order of signals, answers and clock steps matters.
 */
#include "Pelorin/Core/Widgets/CalendarFeed.h"
#include "Support/FakeCalendarEvents.h"
#include "Support/SteppedClock.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Found = QList<CalendarEvents::Event>;
using Access = CalendarFeed::Access;

// Tuesday 10 March 2026, 10:00 local time.
const QDateTime now(QDate(2026, 3, 10), QTime(10, 0), Qt::LocalTime);

// A timed event starting `fromNow` minutes from now and lasting `minutes`.
CalendarEvents::Event occurrence(const QString& title, int fromNow, int minutes = 30)
{
    CalendarEvents::Event e;
    // Events of the same title share a uid, as the occurrences of one repeating event do; an event
    // without a title has no uid either.
    e.uid = title.isEmpty() ? QString() : title + QStringLiteral("-uid");
    e.title = title;
    // A negative offset starts the event in the past: -30 with 30 minutes ends exactly at `now`.
    e.start = now.addSecs(fromNow * 60);
    e.end = e.start.addSecs(minutes * 60);
    return e;
}

// Takes the event by value and hands back the changed copy, so that a table row can be written as
// one expression.
CalendarEvents::Event with(CalendarEvents::Event e, const std::function<void(CalendarEvents::Event&)>& change)
{
    change(e);
    return e;
}

// Keeps the order of the events, so comparing titles checks the choice and the sorting at once.
QStringList titles(const QList<CalendarFeed::Event>& events)
{
    QStringList list;
    for (const CalendarFeed::Event& e : events)
        list.append(e.title);
    return list;
}

} // namespace

// Lets a list of events be a column of a test table. The macro has to stand at global scope, hence
// after the unnamed namespace.
Q_DECLARE_METATYPE(Found)

class CalendarFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheRemainingTimedEvents_data();
    void listsTheRemainingTimedEvents();
    void findsTheCallLink_data();
    void findsTheCallLink();
    void namesEachOccurrence();
    void readsWhileActiveAndLearnsAccessFromTheService();
};

void CalendarFeedTest::listsTheRemainingTimedEvents_data()
{
    QTest::addColumn<Found>("found");
    QTest::addColumn<QStringList>("listed");

    // Gives an event two attendees, one who accepted and one who declined. Only `own` says which
    // address is the user's.
    const auto declinedBy = [](const QString& attendee, const QString& own) {
        // Captures copies: the returned closure is run after the strings passed to declinedBy()
        // are gone.
        return [=](CalendarEvents::Event& e) {
            e.attendees = {{QStringLiteral("mailto:boss@example.org"), QStringLiteral("ACCEPTED")},
                           {attendee, QStringLiteral("DECLINED")}};
            e.ownAddresses = {own};
        };
    };

    // Starts now and ends at 10:00 tomorrow, so nothing but the all-day mark can keep it out.
    QTest::newRow("all-day, even alone") << Found{with(occurrence("Holiday", 0, 24 * 60), [](auto& e) {
        e.isAllDay = true;
    })} << QStringList();
    // "Over" ends at 10:00 sharp, which counts as ended; "Running" ends at 10:01 and stays.
    QTest::newRow("ended now, under way")
        << Found{occurrence("Over", -30, 30), occurrence("Running", -30, 31)} << QStringList{"Running"};
    QTest::newRow("cancelled")
        << Found{with(occurrence("Off", 10), [](auto& e) { e.status = QStringLiteral("CANCELLED"); }),
                 with(occurrence("On", 20), [](auto& e) { e.status = QStringLiteral("CONFIRMED"); })}
        << QStringList{"On"};
    // The attendee's MAILTO: prefix and capitals must not hide that this is the user's own
    // address. A decline by somebody else changes nothing.
    QTest::newRow("declined by the user, by another, no attendees")
        << Found{with(occurrence("Mine", 10), declinedBy("MAILTO:Me@Example.org", "me@example.org")),
                 with(occurrence("Theirs", 20), declinedBy("mailto:them@example.org", "me@example.org")),
                 occurrence("Alone", 30)}
        << QStringList{"Theirs", "Alone"};
    // "First" and "Second" both start at 10:15, so the sort has to be stable to keep them in this
    // order.
    QTest::newRow("by start, ties in the service's order")
        << Found{occurrence("Late", 90), occurrence("First", 15), occurrence("Second", 15), occurrence("Early", 5)}
        << QStringList{"Early", "First", "Second", "Late"};
    // Filled from the latest to the earliest: cutting to eight before sorting would lose E1
    // instead of E9.
    Found nine;
    for (int i = 9; i >= 1; --i)
        nine.append(occurrence(QStringLiteral("E%1").arg(i), i * 10));
    QTest::newRow("the 8 earliest of 9")
        << nine << QStringList{"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8"};
    // 37 hours from 10:00 on the 10th is 23:00 on the 11th; 38 hours and a minute is 00:01 on the
    // 12th, past the midnight that ends tomorrow.
    QTest::newRow("23:00 tomorrow, not the day after")
        << Found{occurrence("Tomorrow night", (24 + 13) * 60), occurrence("Day after", (2 * 24 - 10) * 60 + 1)}
        << QStringList{"Tomorrow night"};
    QTest::newRow("untitled")
        << Found{occurrence(QString(), 10), occurrence("", 20), occurrence("  ", 30)}
        << QStringList{"Untitled event", "Untitled event", "  "};
}

void CalendarFeedTest::listsTheRemainingTimedEvents()
{
    QFETCH(Found, found);
    QFETCH(QStringList, listed);
    QCOMPARE(titles(CalendarFeed::upcomingFrom(found, now)), listed);
}

void CalendarFeedTest::findsTheCallLink_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("link");

    QTest::newRow("link field before location")
        << "https://acme.zoom.us/j/1" << "https://meet.google.com/abc" << "" << "https://acme.zoom.us/j/1";
    // An address of another host in the link field doesn't end the search, and the full stop after
    // the link in the notes isn't part of it.
    QTest::newRow("other link field, notes")
        << "https://example.org/agenda" << "Room 4" << "Join: https://meet.google.com/abc-defg-hij."
        << "https://meet.google.com/abc-defg-hij";
    QTest::newRow("location before notes")
        << "" << "https://teams.microsoft.com/l/1" << "https://zoom.us/j/2" << "https://teams.microsoft.com/l/1";
    // The first link is no call link and is passed over; the bracket around the second is left out
    // of the result.
    QTest::newRow("first call link of the text")
        << "" << "" << "Docs https://example.org/x then (https://whereby.com/team) and https://zoom.us/j/3"
        << "https://whereby.com/team";
    // The closing quote ends the link, the query stays with it.
    QTest::newRow("link in markup")
        << "" << "" << "<a href=\"https://us02web.zoom.us/j/4?pwd=x\">Join</a>" << "https://us02web.zoom.us/j/4?pwd=x";
    QTest::newRow("host in capitals") << "HTTPS://Meet.Jit.Si/Room" << "" << "" << "HTTPS://Meet.Jit.Si/Room";
    QTest::newRow("plain http") << "" << "http://webex.com/meet/x" << "" << "http://webex.com/meet/x";
    // A host has to be the known name or end in a dot and that name, as acme.zoom.us does.
    QTest::newRow("same letters, other host") << "https://notzoom.us/j/1" << "" << "" << "";
    QTest::newRow("file scheme") << "file://zoom.us/j/1" << "" << "" << "";
    QTest::newRow("custom scheme") << "zoommtg://zoom.us/join?confno=1" << "zoommtg://zoom.us/join" << ""
                                   << "";
    // Only an https address quoted in a script is taken, never the script itself.
    QTest::newRow("script link field") << "javascript:location='https://zoom.us/j/5'"
                                       << ""
                                       << ""
                                       << "";
    QTest::newRow("script location quoting a call link")
        << ""
        << "javascript:window.open(\"https://meet.google.com/abc-defg-hij\")"
        << ""
        << "https://meet.google.com/abc-defg-hij";
    QTest::newRow("script location without a link") << ""
                                                    << "javascript:alert(1)//zoom.us"
                                                    << ""
                                                    << "";
    QTest::newRow("no host") << "https:///j/1" << "" << "" << "";
    QTest::newRow("nothing") << "" << "" << "" << "";
}

void CalendarFeedTest::findsTheCallLink()
{
    QFETCH(QString, url);
    QFETCH(QString, location);
    QFETCH(QString, notes);
    QFETCH(QString, link);
    CalendarEvents::Event e = occurrence("Call", 10);
    e.url = url;
    e.location = location;
    e.notes = notes;
    // value(0) gives a default event when the list is empty, where at(0) would assert.
    const std::optional<QUrl> found = CalendarFeed::upcomingFrom({e}, now).value(0).joinURL;
    QCOMPARE(found ? found->toString() : QString(), link.isEmpty() ? QString() : QUrl(link).toString());
}

// An id is the uid, or the title where there is none, then "@" and the start in seconds since the
// epoch with its fraction. The start is what tells the two stand-ups apart.
void CalendarFeedTest::namesEachOccurrence()
{
    // Two occurrences of one repeating event; one without identifier; a start with a fraction.
    CalendarEvents::Event first = occurrence("Standup", 10), second = occurrence("Standup", 24 * 60 + 10);
    CalendarEvents::Event anonymous = occurrence("Lunch", 120);
    anonymous.uid.clear();
    CalendarEvents::Event odd = occurrence("Odd", 130);
    // Half a second more turns the ending ".0" into ".5".
    odd.start = odd.start.addMSecs(500);
    const QString at = QString::number(now.addSecs(600).toSecsSinceEpoch());
    // The result is sorted by start: 10, 120, 130 and 1450 minutes from now, so the second
    // stand-up comes last.
    const QList<CalendarFeed::Event> events = CalendarFeed::upcomingFrom({first, second, anonymous, odd}, now);
    QCOMPARE(events.at(0).id, QStringLiteral("Standup-uid@") + at + QStringLiteral(".0"));
    QCOMPARE(events.at(1).id, QStringLiteral("Lunch@%1.0").arg(now.addSecs(7200).toSecsSinceEpoch()));
    QCOMPARE(events.at(2).id, QStringLiteral("Odd-uid@%1.5").arg(now.addSecs(7800).toSecsSinceEpoch()));
    QCOMPARE(events.at(3).id,
             QStringLiteral("Standup-uid@%1.0").arg(now.addSecs(24 * 3600 + 600).toSecsSinceEpoch()));
}

void CalendarFeedTest::readsWhileActiveAndLearnsAccessFromTheService()
{
    SteppedClock clock(now);
    FakeCalendarEvents service;
    CalendarFeed feed(service, clock);
    QSignalSpy upcoming(&feed, &CalendarFeed::upcomingChanged);

    // Nothing is read before a card shows it; a refresh without access stays silent.
    feed.refresh();
    QCOMPARE(service.pending(), 0);
    QCOMPARE(upcoming.size(), 0);

    // The first read reaches to the end of tomorrow; the service's answer grants access.
    feed.setIsActive(true);
    QVERIFY(service.watching);
    QCOMPARE(service.pending(), 1);
    QCOMPARE(service.pendingFrom(), now);
    QCOMPARE(service.pendingTo(), QDateTime(QDate(2026, 3, 12), QTime(0, 0), Qt::LocalTime));
    QVERIFY(service.answer(Found{occurrence("Review", 60), occurrence("Standup", -10, 20)}));
    QCOMPARE(feed.access(), Access::granted);
    // The service answered with the later event first; the feed has sorted them.
    QCOMPARE(titles(feed.upcoming()), (QStringList{"Standup", "Review"}));
    // The stand-up ends at 10:10. At 10:05 it is still next, at 10:10 it is over and the review
    // follows, and at 11:30 the review has ended too.
    QCOMPARE(feed.next(now.addSecs(5 * 60))->title, QStringLiteral("Standup"));
    QCOMPARE(feed.next(now.addSecs(10 * 60))->title, QStringLiteral("Review"));
    QCOMPARE(feed.next(now.addSecs(90 * 60)), std::nullopt);

    // A change the service tells of reads again; changes during a read read once more after it.
    Q_EMIT service.changed();
    Q_EMIT service.changed();
    Q_EMIT service.changed();
    // The first signal opened this read; the other two only note that one more is due.
    QCOMPARE(service.pending(), 1);
    QVERIFY(service.answer(Found{occurrence("Review", 60)}));
    // Two signals came during the read, yet they lead to a single further one.
    QCOMPARE(service.pending(), 1);
    // Emptied here so that only the coming answer, equal to the one before, is counted.
    upcoming.clear();
    QVERIFY(service.answer(Found{occurrence("Review", 60)}));
    QCOMPARE(upcoming.size(), 0); // the same list tells nobody

    // Every minute a read; the service gone, access is denied and the list empty.
    clock.advance(CalendarFeed::refreshInterval);
    QCOMPARE(service.pending(), 1);
    // No value means the service couldn't be reached, unlike an empty list, which is an answer.
    QVERIFY(service.answer(std::nullopt));
    QCOMPARE(feed.access(), Access::denied);
    QVERIFY(feed.upcoming().isEmpty());
    clock.advance(CalendarFeed::refreshInterval);
    // Once access is denied, the passing interval opens no further read.
    QCOMPARE(service.pending(), 0);

    // Off, nothing is followed or read; asking again reads and finds the service back.
    feed.setIsActive(false);
    QVERIFY(!service.watching);
    clock.advance(CalendarFeed::refreshInterval);
    Q_EMIT service.changed();
    QCOMPARE(service.pending(), 0);
    feed.requestAccess();
    // The feed is still inactive: a request for access reads all the same, and an empty list is
    // enough to grant it.
    QVERIFY(service.answer(Found{}));
    QCOMPARE(feed.access(), Access::granted);
}

QTEST_GUILESS_MAIN(CalendarFeedTest)
#include "CalendarFeedTest.moc"
