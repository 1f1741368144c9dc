/*
 * Feeds iCalendar text to ICalendarOccurrences and compares the occurrences it reports for a
 * window of time with hand-worked lists. Small builders wrap property lines into events and
 * calendars, and each occurrence is flattened to one line of UTC text, so one data-driven test can
 * cover zones, recurrence rules, exceptions and unreadable input. Its rows share one path: the
 * window, the system's zone and a zone lookup go to the constructor, the texts are added in turn,
 * and then the occurrences are read. Two further tests check the fields of an event and which
 * identifiers count as repeating.
 */
#include "Pelorin/Platform/Linux/CalendarModule/ICalendarOccurrences.h"

#include <QtTest>

namespace {

// Passed as the system's zone, so that floating times give the same result on any machine. Berlin
// is UTC+1 in winter and UTC+2 in summer.
const QByteArray berlin = "Europe/Berlin";

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

QByteArray vevent(const QByteArray& lines)
{
    // Each line in `lines` must bring its own CRLF, because END:VEVENT follows directly. The
    // identifier is fixed, so a test that needs another one replaces "UID:e1" in the result.
    return "BEGIN:VEVENT\r\nUID:e1\r\nSUMMARY:Standup\r\n" + lines + "END:VEVENT\r\n";
}

QByteArray calendar(const QByteArray& parts)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + parts + "END:VCALENDAR\r\n";
}

// A zone of the calendar's own: three hours east of UTC, all year.
const QByteArray ownZone = "BEGIN:VTIMEZONE\r\nTZID:Office Time\r\nBEGIN:STANDARD\r\n"
                           "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\n"
                           "END:STANDARD\r\nEND:VTIMEZONE\r\n";

// Each occurrence as "start end title" in UTC.
QStringList spans(const QList<CalendarEvents::Event>& events)
{
    // The order is kept, so the rows also check how occurrences are sorted. The year is dropped,
    // so a row can't tell 2025 from 2026.
    QStringList out;
    for (const CalendarEvents::Event& event : events)
        out.append(event.start.toUTC().toString(QStringLiteral("MMdd'T'HHmm")) + QLatin1Char(' ')
                   + event.end.toUTC().toString(QStringLiteral("MMdd'T'HHmm")) + QLatin1Char(' ')
                   + event.title + (event.isAllDay ? QStringLiteral(" (all day)") : QString()));
    return out;
}

} // namespace

class ICalendarOccurrencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row.
    void occurrencesInTheWindow_data();
    void occurrencesInTheWindow();
    void fieldsOfTheEvent();
    void repeatingEventsAskForAllTheirParts();
};

void ICalendarOccurrencesTest::occurrencesInTheWindow_data()
{
    QTest::addColumn<QList<QByteArray>>("texts");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QStringList>("expected");

    const QDateTime jan12 = utc("2026-01-12T00:00:00Z"), jan15 = utc("2026-01-15T00:00:00Z");
    QTest::newRow("in UTC")
        << QList<QByteArray>{vevent("DTSTART:20260113T090000Z\r\nDTEND:20260113T093000Z\r\n")}
        << jan12 << jan15 << QStringList{"0113T0900 0113T0930 Standup"};
    QTest::newRow("outside the window")
        << QList<QByteArray>{vevent("DTSTART:20260116T090000Z\r\nDTEND:20260116T093000Z\r\n")}
        << jan12 << jan15 << QStringList{};
    // Touching the window at a single instant isn't overlapping it: 23:00 to 00:00 is left out,
    // while one hour more in the next row brings the event in.
    QTest::newRow("ending as the window starts")
        << QList<QByteArray>{vevent("DTSTART:20260111T230000Z\r\nDTEND:20260112T000000Z\r\n")}
        << jan12 << jan15 << QStringList{};
    // The start stays at 23:00 on the 11th; an occurrence isn't clipped to the window.
    QTest::newRow("overlapping the window's start")
        << QList<QByteArray>{vevent("DTSTART:20260111T230000Z\r\nDTEND:20260112T010000Z\r\n")}
        << jan12 << jan15 << QStringList{"0111T2300 0112T0100 Standup"};
    // New York is five hours behind UTC in January, so 09:00 there is 14:00 UTC.
    QTest::newRow("in a named zone")
        << QList<QByteArray>{vevent("DTSTART;TZID=America/New_York:20260113T090000\r\n"
                                    "DTEND;TZID=America/New_York:20260113T100000\r\n")}
        << jan12 << jan15 << QStringList{"0113T1400 0113T1500 Standup"};
    QTest::newRow("floating: the system's zone")
        << QList<QByteArray>{vevent("DTSTART:20260113T090000\r\nDTEND:20260113T100000\r\n")}
        << jan12 << jan15 << QStringList{"0113T0800 0113T0900 Standup"};
    // The zone's fixed offset is +0300, so 09:00 becomes 06:00 UTC, and the duration of 45 minutes
    // gives the end.
    QTest::newRow("zone of the calendar's own text")
        << QList<QByteArray>{calendar(ownZone
                                      + vevent("DTSTART;TZID=Office Time:20260113T090000\r\n"
                                               "DURATION:PT45M\r\n"))}
        << jan12 << jan15 << QStringList{"0113T0600 0113T0645 Standup"};
    // The text doesn't define this zone, so the lookup in the test answers with one. Its TZID is
    // "Other Name", yet it must be used for "Looked Up": 09:00 at +0300 is 06:00 UTC.
    QTest::newRow("zone looked up")
        << QList<QByteArray>{vevent("DTSTART;TZID=Looked Up:20260113T090000\r\n"
                                    "DTEND;TZID=Looked Up:20260113T093000\r\n")}
        << jan12 << jan15 << QStringList{"0113T0600 0113T0630 Standup"};
    // The lookup answers with nothing, so Berlin's offset applies. A timed event without an end or
    // a duration ends when it starts.
    QTest::newRow("unknown zone: the system's")
        << QList<QByteArray>{vevent("DTSTART;TZID=Nowhere:20260113T090000\r\n")} << jan12 << jan15
        << QStringList{"0113T0800 0113T0800 Standup"};
    // A date without an end lasts one day. Midnight in Berlin on the 13th is 23:00 UTC on the
    // 12th.
    QTest::newRow("all day, without an end")
        << QList<QByteArray>{vevent("DTSTART;VALUE=DATE:20260113\r\n")} << jan12 << jan15
        << QStringList{"0112T2300 0113T2300 Standup (all day)"};
    // COUNT runs from DTSTART, not from the window: the four are the 10th to the 13th, so two are
    // used up before the window and the 14th has none.
    QTest::newRow("daily, counted, from before the window")
        << QList<QByteArray>{vevent("DTSTART:20260110T090000Z\r\nDTEND:20260110T091500Z\r\n"
                                    "RRULE:FREQ=DAILY;COUNT=4\r\n")}
        << jan12 << jan15
        << QStringList{"0112T0900 0112T0915 Standup", "0113T0900 0113T0915 Standup"};
    // Berlin changes to summer time on 29 March 2026, so 10:00 local is 09:00 UTC before it and
    // 08:00 UTC after it. The last one, at 08:00 UTC on 10 April, is still before UNTIL.
    QTest::newRow("weekly across the change to summer time keeps the local hour")
        << QList<QByteArray>{vevent("DTSTART;TZID=Europe/Berlin:20260320T100000\r\n"
                                    "DTEND;TZID=Europe/Berlin:20260320T110000\r\n"
                                    "RRULE:FREQ=WEEKLY;UNTIL=20260410T090000Z\r\n")}
        << utc("2026-03-19T00:00:00Z") << utc("2026-05-01T00:00:00Z")
        << QStringList{"0320T0900 0320T1000 Standup", "0327T0900 0327T1000 Standup",
                       "0403T0800 0403T0900 Standup", "0410T0800 0410T0900 Standup"};
    // The excluded time must match an occurrence's start: 10:00 in Berlin on the 13th. The rule
    // has no end, so only the window bounds the result.
    QTest::newRow("a date taken out")
        << QList<QByteArray>{vevent(
               "DTSTART;TZID=Europe/Berlin:20260112T100000\r\nDURATION:PT30M\r\n"
               "RRULE:FREQ=DAILY\r\nEXDATE;TZID=Europe/Berlin:20260113T100000\r\n")}
        << jan12 << jan15
        << QStringList{"0112T0900 0112T0930 Standup", "0114T0900 0114T0930 Standup"};
    // The rule gives the 12th and the 19th, the latter outside the window. The added date takes
    // over the event's duration of 30 minutes.
    QTest::newRow("a date added") << QList<QByteArray>{vevent(
        "DTSTART:20260112T090000Z\r\nDURATION:PT30M\r\n"
        "RRULE:FREQ=WEEKLY;COUNT=2\r\nRDATE:20260113T150000Z\r\n")}
                                  << jan12 << jan15
                                  << QStringList{"0112T0900 0112T0930 Standup",
                                                 "0113T1500 0113T1530 Standup"};
    // Used by the next two rows, whose changed occurrences carry the same UID and so belong to
    // this series.
    const QByteArray daily =
        vevent("DTSTART:20260112T090000Z\r\nDTEND:20260112T091500Z\r\nRRULE:FREQ=DAILY\r\n");
    // RECURRENCE-ID names the original start, so the changed part replaces the 09:00 occurrence of
    // the 13th instead of adding to it, and brings its own title and length.
    QTest::newRow("an occurrence moved within the window")
        << QList<QByteArray>{calendar(
               daily
               + "BEGIN:VEVENT\r\nUID:e1\r\nSUMMARY:Moved standup\r\n"
                 "RECURRENCE-ID:20260113T090000Z\r\nDTSTART:20260113T160000Z\r\n"
                 "DTEND:20260113T163000Z\r\nEND:VEVENT\r\n")}
        << jan12 << jan15
        << QStringList{"0112T0900 0112T0915 Standup", "0113T1600 0113T1630 Moved standup",
                       "0114T0900 0114T0915 Standup"};
    // The first text alone would put an occurrence on the 13th. The second repeats the series with
    // that day moved to the 20th, so the result has to lose the 13th and must not list the other
    // days twice.
    QTest::newRow("an occurrence moved out of the window, in a later answer")
        << QList<QByteArray>{daily,
                             calendar(daily
                                      + "BEGIN:VEVENT\r\nUID:e1\r\nSUMMARY:Moved standup\r\n"
                                        "RECURRENCE-ID:20260113T090000Z\r\n"
                                        "DTSTART:20260120T090000Z\r\nDTEND:20260120T091500Z\r\n"
                                        "END:VEVENT\r\n")}
        << jan12 << jan15
        << QStringList{"0112T0900 0112T0915 Standup", "0114T0900 0114T0915 Standup"};
    // DTEND is exclusive for dates, so 13 to 14 January is a single day.
    QTest::newRow("a yearly day") << QList<QByteArray>{vevent(
        "DTSTART;VALUE=DATE:20200113\r\nDTEND;VALUE=DATE:20200114\r\n"
        "RRULE:FREQ=YEARLY\r\n")} << jan12
                                  << jan15 << QStringList{"0112T2300 0113T2300 Standup (all day)"};
    // The window holds Monday the 12th and Wednesday the 14th; it closes before 10:00 on Monday
    // the 19th.
    QTest::newRow("twice a week for years")
        << QList<QByteArray>{vevent(
               "DTSTART;TZID=Europe/Berlin:20200106T100000\r\nDURATION:PT1H\r\n"
               "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\r\n")}
        << utc("2026-01-11T00:00:00Z") << utc("2026-01-19T00:00:00Z")
        << QStringList{"0112T0900 0112T1000 Standup", "0114T0900 0114T1000 Standup"};
    // BYDAY=-1FR counts from the month's end: 30 January and 27 February in 2026. 17:00 in Berlin
    // is 16:00 UTC in both months.
    QTest::newRow("monthly on its last Friday, floating, for years")
        << QList<QByteArray>{vevent("DTSTART:20180126T170000\r\nDTEND:20180126T180000\r\n"
                                    "RRULE:FREQ=MONTHLY;BYDAY=-1FR\r\n")}
        << utc("2026-01-01T00:00:00Z") << utc("2026-03-01T00:00:00Z")
        << QStringList{"0130T1600 0130T1700 Standup", "0227T1600 0227T1700 Standup"};
    // An event that never ends, an empty text and a component that is no event each have to be
    // passed over without an occurrence.
    QTest::newRow("unreadable text")
        << QList<QByteArray>{"BEGIN:VEVENT\r\nnonsense", "", "BEGIN:VTODO\r\nEND:VTODO\r\n"}
        << jan12 << jan15 << QStringList{};
}

void ICalendarOccurrencesTest::occurrencesInTheWindow()
{
    QFETCH(QList<QByteArray>, texts);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QStringList, expected);

    // Filled by the lookup below through a reference and checked after occurrences() has run, so
    // it catches zone names asked for while adding as well as while expanding.
    QList<QByteArray> asked;
    ICalendarOccurrences found(
        from.toSecsSinceEpoch(), to.toSecsSinceEpoch(), berlin, [&](const QByteArray& tzid) {
            asked.append(tzid);
            return tzid == "Looked Up" ? QByteArray(ownZone).replace("Office Time", "Other Name")
                                       : QByteArray();
        });
    for (const QByteArray& text : texts)
        found.add(text);
    QCOMPARE(spans(found.occurrences()), expected);
    // Known locations and the text's own zones are never asked for.
    for (const QByteArray& tzid : asked)
        QVERIFY2(tzid == "Looked Up" || tzid == "Nowhere", tzid.constData());
}

void ICalendarOccurrencesTest::fieldsOfTheEvent()
{
    ICalendarOccurrences found(utc("2026-01-12T00:00:00Z").toSecsSinceEpoch(),
                               utc("2026-01-15T00:00:00Z").toSecsSinceEpoch(), berlin);
    // A cancelled event is still reported, with its status. The escaped comma in the description
    // comes out plain, and an attendee without PARTSTAT reads as NEEDS-ACTION.
    found.add(vevent("DTSTART:20260113T090000Z\r\nDTEND:20260113T093000Z\r\nSTATUS:CANCELLED\r\n"
                     "LOCATION:Room 4\r\nDESCRIPTION:Bring notes\\, please\r\n"
                     "URL:https://meet.example.com/x\r\n"
                     "ATTENDEE;PARTSTAT=DECLINED:mailto:me@example.com\r\n"
                     "ATTENDEE:mailto:you@example.com\r\n"));
    // Has no UID, so it also shows that an event without an identifier isn't dropped.
    found.add("BEGIN:VEVENT\r\nDTSTART:20260114T090000Z\r\nEND:VEVENT\r\n");
    const QList<CalendarEvents::Event> events = found.occurrences();
    QCOMPARE(events.size(), 2);
    const CalendarEvents::Event& first = events[0];
    QCOMPARE(first.uid, QStringLiteral("e1"));
    QCOMPARE(first.title, QStringLiteral("Standup"));
    QCOMPARE(first.status, QStringLiteral("CANCELLED"));
    QCOMPARE(first.location, QStringLiteral("Room 4"));
    QCOMPARE(first.notes, QStringLiteral("Bring notes, please"));
    QCOMPARE(first.url, QStringLiteral("https://meet.example.com/x"));
    QCOMPARE(first.attendees,
             (QList<CalendarEvents::Attendee>{
                 {QStringLiteral("mailto:me@example.com"), QStringLiteral("DECLINED")},
                 {QStringLiteral("mailto:you@example.com"), QStringLiteral("NEEDS-ACTION")}}));
    QVERIFY(!first.isAllDay);
    // Without a title, an identifier or an end.
    const CalendarEvents::Event& bare = events[1];
    // The title has to be null, not merely empty, while the identifier and status below are only
    // required to be empty.
    QVERIFY(bare.title.isNull());
    QVERIFY(bare.uid.isEmpty());
    QVERIFY(bare.status.isEmpty());
    QCOMPARE(bare.end, bare.start);
}

void ICalendarOccurrencesTest::repeatingEventsAskForAllTheirParts()
{
    // The window is the first second of 1970, which none of these events touch, so the identifiers
    // can't depend on the window. A rule, added dates or a RECURRENCE-ID each make an event count
    // as repeating; "single" has none of them. The result follows the order of adding.
    ICalendarOccurrences found(0, 1, berlin);
    found.add(vevent("DTSTART:20260113T090000Z\r\n").replace("UID:e1", "UID:single"));
    found.add(
        vevent("DTSTART:20260113T090000Z\r\nRRULE:FREQ=DAILY\r\n").replace("UID:e1", "UID:rule"));
    found.add(vevent("DTSTART:20260113T090000Z\r\nRDATE:20260114T090000Z\r\n")
                  .replace("UID:e1", "UID:dates"));
    found.add(vevent("RECURRENCE-ID:20260113T090000Z\r\nDTSTART:20260113T100000Z\r\n")
                  .replace("UID:e1", "UID:changed"));
    QCOMPARE(found.repeatingUIDs(), (QList<QByteArray>{"rule", "dates", "changed"}));
}

QTEST_GUILESS_MAIN(ICalendarOccurrencesTest)
#include "ICalendarOccurrencesTest.moc"
