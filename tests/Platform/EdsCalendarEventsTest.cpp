// The calendar read from Evolution Data Server itself, started by a bus of the test's own in a
// home of the test's own. The test writes the events over the bus as a second client of the
// service would. The events' text is read by the calendar text module, which comes into the
// process with the first read; without it reads answer none, and the log says why once.

#include "Pelorin/Platform/Linux/EdsCalendarEvents.h"

#include "Support/PrivateSessionBus.h"

#include <QDBusArgument>
#include <QFile>
#include <QRegularExpression>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

constexpr int serviceDeadline = 30000; // ms; the service starts on first use
const QString calendarInterface = QStringLiteral("org.gnome.evolution.dataserver.Calendar");
const QString sourcesService = QStringLiteral("org.gnome.evolution.dataserver.Sources5");
const QString sourcesPath = QStringLiteral("/org/gnome/evolution/dataserver/SourceManager");

// A calendar on this computer, as the desktop's calendar program adds one.
QString calendarSource(bool enabled)
{
    // The same text serves to add the calendar and to turn it off: only the Enabled line differs.
    // The colour is what the test later expects on the events.
    return QStringLiteral("[Data Source]\nDisplayName=Work\nEnabled=%1\nParent=local-stub\n\n"
                          "[Calendar]\nBackendName=local\nColor=#3465a4\n")
        .arg(enabled ? QStringLiteral("true") : QStringLiteral("false"));
}

// Linux lists the files mapped into the process here, so a loaded library shows up by its path. If
// the list can't be read, the answer is false as well.
bool calendarLibraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libical");
}

// The UTC form of iCalendar, such as 20260302T090000Z; the quotes in the format keep T and Z as
// plain letters.
QString utc(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

// Qt Test runs the slots in the order they are declared, and that order matters: the first test
// needs a process without libical. The events stay in the service from one test to the next, so
// the tests keep to their own days counted from m_start: -1 to 4 for the series, then 20, 30 and
// 40. Two tests share day 20, and the one that expects it empty has to run first.
class EdsCalendarEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void repeatingEventsComeAsTheirOccurrences();
    void eventsWrittenLaterAreHeardOf();
    void aCalendarTurnedOffIsLeftOut();
    void anEntryOverItsBoundIsLoggedAndLeftOut();
    void withoutTheModuleReadsAnswerNone();

private:
    struct Opened {
        QString service;
        QString path;
    };
    // A calendar of the service, opened as its clients open it.
    std::optional<Opened> openCalendar(const QString& uid);
    static bool call(const QString& service, const QString& path, const QString& interface,
                     const QString& method, const QList<QVariant>& arguments);
    // Calls on the service's own calendar.
    bool write(const QString& method, const QList<QVariant>& arguments);
    // The registry's object of the source with this UID.
    static QString sourcePath(const QString& uid);
    std::optional<QList<CalendarEvents::Event>> read(EdsCalendarEvents& events,
                                                     const QDateTime& from, const QDateTime& to);

    // Members are destroyed in reverse order, so the bus object goes before the folder that its
    // services use as their home is removed.
    QTemporaryDir m_home;
    PrivateSessionBus m_bus;
    // Set by initTestCase from the opened calendar; write() has no target before that.
    QString m_service;
    QString m_path;
    // Whole hours, so that the service's time ranges and the test's agree to the second.
    const QDateTime m_start =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() / 3600 * 3600, Qt::UTC);
};

void EdsCalendarEventsTest::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(
                 "/usr/share/dbus-1/services/org.gnome.evolution.dataserver.Calendar8.service")),
             "Evolution Data Server is missing: run scripts/setup");
    QVERIFY2(PrivateSessionBus::available(), "dbus-daemon is missing: run scripts/setup");
    QVERIFY(m_home.isValid());
    // Services started by the bus inherit this environment, so their calendars and caches land in
    // the temporary home and not in the user's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    // Each variable's name also serves as the name of its folder.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = m_home.filePath(QString::fromLatin1(name));
        QVERIFY(QDir().mkpath(folder));
        environment.insert(QString::fromLatin1(name), folder);
    }
    // Settings are kept in memory, so the user's own are neither read nor changed.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    const QString address = m_bus.start(environment);
    QVERIFY2(!address.isEmpty(), "the test's bus didn't start");
    // The program's session bus is the test's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    // Qt reads the address when the session bus is first used and then keeps that connection, so
    // the variable has to be set before this line.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    const std::optional<Opened> own = openCalendar(QStringLiteral("system-calendar"));
    QVERIFY2(own, "the service's own calendar didn't open");
    m_service = own->service;
    m_path = own->path;
}

// Takes two calls: the factory answers with where the calendar's object lives, and Open is then
// called on that object. Gives nothing if either fails, with the error in the log.
std::optional<EdsCalendarEventsTest::Opened> EdsCalendarEventsTest::openCalendar(const QString& uid)
{
    QDBusMessage open = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.evolution.dataserver.Calendar8"),
        QStringLiteral("/org/gnome/evolution/dataserver/CalendarFactory"),
        QStringLiteral("org.gnome.evolution.dataserver.CalendarFactory"),
        QStringLiteral("OpenCalendar"));
    open.setArguments({uid});
    // Blocks with a long deadline, because this call may first have to start the service.
    const QDBusMessage opened =
        QDBusConnection::sessionBus().call(open, QDBus::Block, serviceDeadline);
    // The size is checked before both arguments are taken below.
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2) {
        qWarning() << opened.errorName() << opened.errorMessage();
        return std::nullopt;
    }
    // The reply holds the object path first and the bus name second, the reverse of the order in
    // Opened.
    const Opened calendar{opened.arguments().at(1).toString(), opened.arguments().at(0).toString()};
    if (!call(calendar.service, calendar.path, calendarInterface, QStringLiteral("Open"), {}))
        return std::nullopt;
    return calendar;
}

// True only for a proper reply. A timeout arrives as an error message too, so it is logged with
// the method's name and gives false.
bool EdsCalendarEventsTest::call(const QString& service, const QString& path,
                                 const QString& interface, const QString& method,
                                 const QList<QVariant>& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, serviceDeadline);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning() << method << reply.errorName() << reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool EdsCalendarEventsTest::write(const QString& method, const QList<QVariant>& arguments)
{
    return call(m_service, m_path, calendarInterface, method, arguments);
}

// Asks the registry for all its objects and looks for the one whose UID property matches, because
// calls on a source need its object path. The result is empty if the call fails or no source has
// this UID.
QString EdsCalendarEventsTest::sourcePath(const QString& uid)
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(sourcesService, sourcesPath,
                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                       QStringLiteral("GetManagedObjects")),
        QDBus::Block, serviceDeadline);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // The reply nests object path, interface and properties. It arrives as a raw argument and is
    // taken apart by hand, entry by entry.
    const QDBusArgument answer = reply.arguments().at(0).value<QDBusArgument>();
    QString found;
    answer.beginMap();
    while (!answer.atEnd()) {
        QDBusObjectPath path;
        QMap<QString, QVariantMap> interfaces;
        answer.beginMapEntry();
        answer >> path >> interfaces;
        answer.endMapEntry();
        // An object without this interface or property yields an empty string, so it can't match a
        // real UID.
        if (interfaces.value(QStringLiteral("org.gnome.evolution.dataserver.Source"))
                .value(QStringLiteral("UID"))
                .toString()
            == uid)
            found = path.path();
    }
    answer.endMap();
    return found;
}

// Tells two answers apart: an empty list when the service has no events in the range, and no list
// at all when there are events but nothing to read them with.
void EdsCalendarEventsTest::withoutTheModuleReadsAnswerNone()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Takes up one such warning, and the test fails if it never comes.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The calendar is off: .*")));
    // Any warning beyond the one expected above fails the test. Together the two lines mean
    // exactly once, and a read that times out fails here as well, since read() warns about it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // The only path given is in a new, empty folder, so there is no module to load.
    EdsCalendarEvents events({folder.filePath(QStringLiteral("pelorin-calendar.so"))});
    const QDateTime from = m_start.addDays(40), to = from.addDays(1);
    // No events: nothing to read them with is needed.
    QCOMPARE(read(events, from, to), QList<CalendarEvents::Event>());
    const QString added = QStringLiteral("BEGIN:VEVENT\r\nUID:eds-unread\r\nDTSTAMP:%1\r\n"
                                         "DTSTART:%2\r\nDTEND:%3\r\nSUMMARY:Review\r\n"
                                         "END:VEVENT\r\n")
                              .arg(utc(m_start), utc(from.addSecs(3600)), utc(from.addSecs(5400)));
    // The unsigned 0u goes over the bus as an unsigned integer; a plain 0 would be sent as a
    // signed one, another type.
    QVERIFY(write(QStringLiteral("CreateObjects"), {QStringList{added}, 0u}));
    // The range is the same as before; only the new event makes the module necessary.
    QCOMPARE(read(events, from, to), std::nullopt);
    // Read again, it doesn't try again nor say so again.
    QCOMPARE(read(events, from, to), std::nullopt);
}

// Turns the read with a callback into one that waits, running the event loop until the answer
// comes. No list means either that the read answered none or that the deadline passed; only the
// second logs a warning here.
std::optional<QList<CalendarEvents::Event>>
EdsCalendarEventsTest::read(EdsCalendarEvents& events, const QDateTime& from, const QDateTime& to)
{
    // Kept apart from the result, because an answer of none is an answer too and couldn't be told
    // from still waiting.
    bool answered = false;
    std::optional<QList<CalendarEvents::Event>> found;
    events.read(from, to, this, [&](std::optional<QList<CalendarEvents::Event>> result) {
        found = std::move(result);
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, serviceDeadline))
        qWarning() << "the read didn't answer";
    return found;
}

void EdsCalendarEventsTest::repeatingEventsComeAsTheirOccurrences()
{
    // Daily at the start hour from yesterday on, six times, but the fifth; the fourth moved to
    // a few hours before the sixth, out of the window read first. (The service finds a repeating
    // event by the occurrences of its series: a moved one is found by a read that holds one of
    // the series' own.)
    const QDateTime first = m_start.addDays(-1);
    // Counting from first as day 0, the rule gives days 0 to 5 and EXDATE takes out day 4. Each
    // occurrence lasts 900 seconds, a quarter of an hour.
    const QString master =
        QStringLiteral("BEGIN:VEVENT\r\nUID:eds-daily\r\nDTSTAMP:%1\r\n"
                       "DTSTART:%2\r\nDTEND:%3\r\nRRULE:FREQ=DAILY;COUNT=6\r\n"
                       "EXDATE:%4\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n")
            .arg(utc(m_start), utc(first), utc(first.addSecs(900)), utc(first.addDays(4)));
    QVERIFY(write(QStringLiteral("CreateObjects"), {QStringList{master}, 0u}));
    // Day 3 moves to six hours before day 5, which is 18 hours into day 4.
    const QDateTime moved = first.addDays(3), movedTo = first.addDays(5).addSecs(-6 * 3600);
    // The UID names the series and RECURRENCE-ID the occurrence by its original start, so that
    // time has to be exactly the one the rule gives. DTSTART then holds the new time.
    const QString change =
        QStringLiteral("BEGIN:VEVENT\r\nUID:eds-daily\r\nDTSTAMP:%1\r\n"
                       "RECURRENCE-ID:%2\r\nDTSTART:%3\r\nDTEND:%4\r\n"
                       "SUMMARY:Standup, moved\r\nEND:VEVENT\r\n")
            .arg(utc(m_start), utc(moved), utc(movedTo), utc(movedTo.addSecs(900)));
    // With "this" the change applies to the one occurrence and leaves the rest of the series as it
    // was.
    QVERIFY(
        write(QStringLiteral("ModifyObjects"), {QStringList{change}, QStringLiteral("this"), 0u}));

    // First: before it, nothing in this process has loaded the module.
    EdsCalendarEvents events;
    // Checked with the object already made: constructing it must not load the library, only
    // reading may.
    QVERIFY2(!calendarLibraryMapped(), "libical is in before the calendar was read");
    // From just after yesterday's to just before the fifth's (taken out anyway).
    const std::optional<QList<CalendarEvents::Event>> found =
        read(events, first.addSecs(3600), first.addDays(4).addSecs(-3600));
    QVERIFY2(found, "the calendar service didn't answer");
    QVERIFY(calendarLibraryMapped());
    QStringList starts;
    for (const CalendarEvents::Event& event : *found) {
        if (event.uid == QLatin1String("eds-daily"))
            starts.append(utc(event.start) + QLatin1Char(' ') + event.title);
    }
    // The window runs from an hour into day 0 to an hour before day 4. Day 0's occurrence has
    // ended by then and day 3's has moved past the end, which leaves days 1 and 2, in order of
    // time.
    QCOMPARE(starts,
             (QStringList{utc(first.addDays(1)) + QStringLiteral(" Standup"),
                          utc(first.addDays(2)) + QStringLiteral(" Standup")}));
    // Where it went, before the sixth.
    const std::optional<QList<CalendarEvents::Event>> later =
        read(events, movedTo.addSecs(-60), first.addDays(5).addSecs(60));
    QVERIFY(later);
    // From a minute before the moved occurrence to a minute after day 5 begins, so both are in the
    // window. The size is checked before the entries are taken by index.
    QCOMPARE(later->size(), 2);
    // The moved one comes first because it starts earlier, and it carries the title of the change,
    // not that of the series.
    QCOMPARE(later->at(0).title, QStringLiteral("Standup, moved"));
    QCOMPARE(later->at(0).start, movedTo);
    QCOMPARE(later->at(0).end, movedTo.addSecs(900));
    QCOMPARE(later->at(1).title, QStringLiteral("Standup"));
    QCOMPARE(later->at(1).start, first.addDays(5));
}

void EdsCalendarEventsTest::eventsWrittenLaterAreHeardOf()
{
    EdsCalendarEvents events;
    QSignalSpy changed(&events, &CalendarEvents::changed);
    // Turned on before the event is written, so that the change falls within the watched time.
    events.watch(true);
    // This day has to be empty at first, so no earlier test may write to it.
    const QDateTime from = m_start.addDays(20), to = from.addDays(1);
    const std::optional<QList<CalendarEvents::Event>> before = read(events, from, to);
    QVERIFY2(before, "the calendar service didn't answer");
    QVERIFY(before->isEmpty());

    const QString added = QStringLiteral("BEGIN:VEVENT\r\nUID:eds-added\r\nDTSTAMP:%1\r\n"
                                         "DTSTART:%2\r\nDTEND:%3\r\nSUMMARY:Quick sync\r\n"
                                         "LOCATION:Room 4\r\nEND:VEVENT\r\n")
                              .arg(utc(m_start), utc(from.addSecs(3600)), utc(from.addSecs(5400)));
    QVERIFY(write(QStringLiteral("CreateObjects"), {QStringList{added}, 0u}));
    // One write may be told of more than once, so any count above zero will do.
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, serviceDeadline);
    // Same object and same range as the first read, so an answer kept from before would still be
    // empty and fail.
    const std::optional<QList<CalendarEvents::Event>> after = read(events, from, to);
    QVERIFY(after);
    QCOMPARE(after->size(), 1);
    QCOMPARE(after->at(0).title, QStringLiteral("Quick sync"));
    QCOMPARE(after->at(0).location, QStringLiteral("Room 4"));
    QCOMPARE(after->at(0).start, from.addSecs(3600));
}

void EdsCalendarEventsTest::aCalendarTurnedOffIsLeftOut()
{
    EdsCalendarEvents events;
    QSignalSpy changed(&events, &CalendarEvents::changed);
    const QDateTime from = m_start.addDays(30), to = from.addDays(1);
    // Only that it answers matters here. This test never calls watch(true), yet it expects to hear
    // of the source added next.
    QVERIFY(read(events, from, to));

    // A calendar added while the program runs, with an event: read in its colour.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    // One UID is used throughout: to create the source, to open its calendar and to find its
    // object in the registry.
    const QString uid = QStringLiteral("eds-test-work");
    // The argument maps each new source's UID to its text. Qt can send this map type only because
    // it was registered just above.
    QVERIFY(call(sourcesService, sourcesPath,
                 QStringLiteral("org.gnome.evolution.dataserver.SourceManager"),
                 QStringLiteral("CreateSources"),
                 {QVariant::fromValue(QMap<QString, QString>{{uid, calendarSource(true)}})}));
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, serviceDeadline);
    // The calendar factory hears of the new source a moment after the registry tells.
    std::optional<Opened> work;
    // Tries to open the calendar until it works; the assignment inside the condition keeps the
    // successful result. Failed tries only log warnings, which this test allows.
    QVERIFY2(
        QTest::qWaitFor([&] { return (work = openCalendar(uid)).has_value(); }, serviceDeadline),
        "the added calendar didn't open");
    const QString event =
        QStringLiteral("BEGIN:VEVENT\r\nUID:eds-work\r\nDTSTAMP:%1\r\n"
                       "DTSTART:%2\r\nDTEND:%3\r\nSUMMARY:Planning\r\nEND:VEVENT\r\n")
            .arg(utc(m_start), utc(from.addSecs(3600)), utc(from.addSecs(7200)));
    // Goes through call() with the new calendar's own address, since write() always targets the
    // service's own calendar.
    QVERIFY(call(work->service, work->path, calendarInterface, QStringLiteral("CreateObjects"),
                 {QStringList{event}, 0u}));
    std::optional<QList<CalendarEvents::Event>> found = read(events, from, to);
    QVERIFY(found);
    // No other test writes to day 30, so the count can be exact.
    QCOMPARE(found->size(), 1);
    QCOMPARE(found->at(0).title, QStringLiteral("Planning"));
    // Compared as an optional, so an event that comes without a colour fails too.
    QCOMPARE(found->at(0).calendarColor, std::optional<QColor>(QColor(QStringLiteral("#3465a4"))));

    // Turned off in the desktop's calendar program: heard of, and left out.
    const QString path = sourcePath(uid);
    QVERIFY(!path.isEmpty());
    // Signals from adding the calendar and its event would otherwise satisfy the wait below at
    // once. It has to come before the write.
    changed.clear();
    QVERIFY(call(sourcesService, path,
                 QStringLiteral("org.gnome.evolution.dataserver.Source.Writable"),
                 QStringLiteral("Write"), {calendarSource(false)}));
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, serviceDeadline);
    found = read(events, from, to);
    QVERIFY(found);
    // The read still succeeds and the event was never deleted; it is missing only because its
    // calendar is off.
    QVERIFY(found->isEmpty());
}

void EdsCalendarEventsTest::anEntryOverItsBoundIsLoggedAndLeftOut()
{
    const QDateTime start = m_start.addDays(20);
    // All six places are filled in a single pass, so a text put in is not itself searched for
    // places to fill.
    const QString event =
        QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:%2\r\nDTSTART:%3\r\n"
                       "DTEND:%4\r\nSUMMARY:%5\r\nDESCRIPTION:%6\r\nEND:VEVENT\r\n");
    // The description alone is 1100 * 1024 = 1126400 bytes, above the 1048576 of 1 MiB, so the
    // entry is over the bound whatever its other lines add.
    const QString huge =
        event.arg(QStringLiteral("eds-huge"), utc(m_start), utc(start), utc(start.addSecs(900)),
                  QStringLiteral("Huge"), QString(1100 * 1024, QLatin1Char('x')));
    // Starts an hour after the huge one and ends at 4500 seconds, inside the two hours read below.
    const QString small =
        event.arg(QStringLiteral("eds-small"), utc(m_start), utc(start.addSecs(3600)),
                  utc(start.addSecs(4500)), QStringLiteral("Small"), QStringLiteral("notes"));
    // Both are stored in the same calendar and read together, so the test shows that the large
    // entry doesn't take its neighbour with it.
    QVERIFY(write(QStringLiteral("CreateObjects"), {QStringList{huge, small}, 0u}));

    EdsCalendarEvents events;
    // The text has to match exactly, count included, and the test fails if the warning doesn't
    // come.
    QTest::ignoreMessage(QtWarningMsg, "Left out 1 calendar entries of more than 1 MiB each");
    const std::optional<QList<CalendarEvents::Event>> found =
        read(events, start.addSecs(-60), start.addSecs(7200));
    QVERIFY(found);
    QStringList titles;
    for (const CalendarEvents::Event& event : *found) {
        // The event that eventsWrittenLaterAreHeardOf stored starts in this window too, so only
        // the two UIDs of this test are counted.
        if (event.uid.startsWith(QLatin1String("eds-huge"))
            || event.uid.startsWith(QLatin1String("eds-small")))
            titles.append(event.title);
    }
    QCOMPARE(titles, QStringList{QStringLiteral("Small")});
}

// Runs with a core application: the event loop that the bus calls need, but no display.
QTEST_GUILESS_MAIN(EdsCalendarEventsTest)
#include "EdsCalendarEventsTest.moc"
