// The calendar read from Evolution Data Server itself, started by a bus of the test's own in a
// home of the test's own. The test writes the events over the bus as a second client of the
// service would.

#include "Pelorin/Platform/Linux/EdsCalendarEvents.h"

#include "Support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

constexpr int serviceDeadline = 30000; // ms; the service starts on first use
const QString calendarInterface = QStringLiteral("org.gnome.evolution.dataserver.Calendar");

QString utc(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

} // namespace

class EdsCalendarEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void repeatingEventsComeAsTheirOccurrences();
    void eventsWrittenLaterAreHeardOf();

private:
    // The service's own calendar on this computer, opened as its clients open it.
    bool openCalendar();
    bool write(const QString& method, const QList<QVariant>& arguments);
    std::optional<QList<CalendarEvents::Event>> read(EdsCalendarEvents& events, const QDateTime& from,
                                                     const QDateTime& to);

    QTemporaryDir m_home;
    PrivateSessionBus m_bus;
    QString m_service;
    QString m_path;
    // Whole hours, so that the service's time ranges and the test's agree to the second.
    const QDateTime m_start = QDateTime::fromSecsSinceEpoch(
        QDateTime::currentSecsSinceEpoch() / 3600 * 3600, Qt::UTC);
};

void EdsCalendarEventsTest::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(
                 "/usr/share/dbus-1/services/org.gnome.evolution.dataserver.Calendar8.service")),
             "Evolution Data Server is missing: run scripts/setup");
    QVERIFY2(PrivateSessionBus::available(), "dbus-daemon is missing: run scripts/setup");
    QVERIFY(m_home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = m_home.filePath(QString::fromLatin1(name));
        QVERIFY(QDir().mkpath(folder));
        environment.insert(QString::fromLatin1(name), folder);
    }
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    const QString address = m_bus.start(environment);
    QVERIFY2(!address.isEmpty(), "the test's bus didn't start");
    // The program's session bus is the test's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY2(openCalendar(), "the service's own calendar didn't open");
}

bool EdsCalendarEventsTest::openCalendar()
{
    QDBusMessage open = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.evolution.dataserver.Calendar8"),
        QStringLiteral("/org/gnome/evolution/dataserver/CalendarFactory"),
        QStringLiteral("org.gnome.evolution.dataserver.CalendarFactory"),
        QStringLiteral("OpenCalendar"));
    open.setArguments({QStringLiteral("system-calendar")});
    const QDBusMessage opened = QDBusConnection::sessionBus().call(open, QDBus::Block, serviceDeadline);
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() < 2) {
        qWarning() << opened.errorName() << opened.errorMessage();
        return false;
    }
    m_path = opened.arguments().at(0).toString();
    m_service = opened.arguments().at(1).toString();
    return write(QStringLiteral("Open"), {});
}

bool EdsCalendarEventsTest::write(const QString& method, const QList<QVariant>& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, m_path, calendarInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, serviceDeadline);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qWarning() << method << reply.errorName() << reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

std::optional<QList<CalendarEvents::Event>> EdsCalendarEventsTest::read(EdsCalendarEvents& events,
                                                                      const QDateTime& from,
                                                                      const QDateTime& to)
{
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
    const QString master = QStringLiteral("BEGIN:VEVENT\r\nUID:eds-daily\r\nDTSTAMP:%1\r\n"
                                          "DTSTART:%2\r\nDTEND:%3\r\nRRULE:FREQ=DAILY;COUNT=6\r\n"
                                          "EXDATE:%4\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n")
                               .arg(utc(m_start), utc(first), utc(first.addSecs(900)),
                                    utc(first.addDays(4)));
    QVERIFY(write(QStringLiteral("CreateObjects"), {QStringList{master}, 0u}));
    const QDateTime moved = first.addDays(3), movedTo = first.addDays(5).addSecs(-6 * 3600);
    const QString change = QStringLiteral("BEGIN:VEVENT\r\nUID:eds-daily\r\nDTSTAMP:%1\r\n"
                                          "RECURRENCE-ID:%2\r\nDTSTART:%3\r\nDTEND:%4\r\n"
                                          "SUMMARY:Standup, moved\r\nEND:VEVENT\r\n")
                               .arg(utc(m_start), utc(moved), utc(movedTo), utc(movedTo.addSecs(900)));
    QVERIFY(write(QStringLiteral("ModifyObjects"), {QStringList{change}, QStringLiteral("this"), 0u}));

    EdsCalendarEvents events;
    // From just after yesterday's to just before the fifth's (taken out anyway).
    const std::optional<QList<CalendarEvents::Event>> found =
        read(events, first.addSecs(3600), first.addDays(4).addSecs(-3600));
    QVERIFY2(found, "the calendar service didn't answer");
    QStringList starts;
    for (const CalendarEvents::Event& event : *found) {
        if (event.uid == QLatin1String("eds-daily"))
            starts.append(utc(event.start) + QLatin1Char(' ') + event.title);
    }
    QCOMPARE(starts, (QStringList{utc(first.addDays(1)) + QStringLiteral(" Standup"),
                                  utc(first.addDays(2)) + QStringLiteral(" Standup")}));
    // Where it went, before the sixth.
    const std::optional<QList<CalendarEvents::Event>> later =
        read(events, movedTo.addSecs(-60), first.addDays(5).addSecs(60));
    QVERIFY(later);
    QCOMPARE(later->size(), 2);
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
    events.watch(true);
    const QDateTime from = m_start.addDays(20), to = from.addDays(1);
    const std::optional<QList<CalendarEvents::Event>> before = read(events, from, to);
    QVERIFY2(before, "the calendar service didn't answer");
    QVERIFY(before->isEmpty());

    const QString added = QStringLiteral("BEGIN:VEVENT\r\nUID:eds-added\r\nDTSTAMP:%1\r\n"
                                         "DTSTART:%2\r\nDTEND:%3\r\nSUMMARY:Quick sync\r\n"
                                         "LOCATION:Room 4\r\nEND:VEVENT\r\n")
                              .arg(utc(m_start), utc(from.addSecs(3600)), utc(from.addSecs(5400)));
    QVERIFY(write(QStringLiteral("CreateObjects"), {QStringList{added}, 0u}));
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() > 0, serviceDeadline);
    const std::optional<QList<CalendarEvents::Event>> after = read(events, from, to);
    QVERIFY(after);
    QCOMPARE(after->size(), 1);
    QCOMPARE(after->at(0).title, QStringLiteral("Quick sync"));
    QCOMPARE(after->at(0).location, QStringLiteral("Room 4"));
    QCOMPARE(after->at(0).start, from.addSecs(3600));
}

QTEST_GUILESS_MAIN(EdsCalendarEventsTest)
#include "EdsCalendarEventsTest.moc"
