// The calendar widget as the user meets it: the real program in the headless session on a bus of
// the test's own, where the bus starts Evolution Data Server with the test's home. A second
// client of the calendar service (Python through its introspection bindings) writes the events:
// one before the program starts, one while it runs. The call ten minutes away shows on the dock's
// card with its join button and in the card's details with a Join button; the event added later
// takes the card's place without a restart. A call about to begin, with no calendar card placed,
// has the dock suggest the meetings mode. What the program shows is read through the
// accessibility bus, as assistive tools hear it.

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SeededModes.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 30000; // ms; the calendar service starts on first use
const QString modeID = QStringLiteral("e2e-meetings");
const QString application = QStringLiteral("Pelorin");
const QString busName = QStringLiteral("calendar-e2e");
// The system's own Python, which has the introspection bindings (python3-gi).
const QString python = QStringLiteral("/usr/bin/python3");

// Adds the event given as iCalendar text to the service's own calendar; prints its identifier.
const char* addEvent = R"(
import sys, gi
gi.require_version('ECal', '2.0')
gi.require_version('EDataServer', '1.2')
gi.require_version('ICalGLib', '3.0')
from gi.repository import ECal, EDataServer, ICalGLib
registry = EDataServer.SourceRegistry.new_sync(None)
client = ECal.Client.connect_sync(registry.ref_builtin_calendar(), ECal.ClientSourceType.EVENTS,
                                  4294967295, None)
ok, uid = client.create_object_sync(ICalGLib.Component.new_from_string(sys.argv[1]),
                                    ECal.OperationFlags.NONE, None)
print(uid)
)";

QString utc(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString vevent(const QString& uid, const QString& title, const QDateTime& start,
               const QString& location)
{
    return QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:%2\r\nDTSTART:%3\r\nDTEND:%4\r\n"
                          "SUMMARY:%5\r\nLOCATION:%6\r\nEND:VEVENT\r\n")
        .arg(uid, utc(QDateTime::currentDateTimeUtc()), utc(start), utc(start.addSecs(1800)), title,
             location);
}

} // namespace

class CalendarEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void nextCallShowsOnTheCardAndInItsDetails();
    void aCallAboutToBeginSuggestsItsMode();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const;
    // Writes an event through a second client of the calendar service.
    bool add(const QString& ics, QString* error);
    int named(const QString& name);
    // Starts the program with `modes` and `defaults` in its home and the calendar service on the
    // test's own bus, holding `events` (iCalendar text) written before the program starts.
    void launch(const QList<Mode>& modes, const QJsonObject& defaults, const QStringList& events);

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<PrivateSessionBus> m_bus;
    std::unique_ptr<AtspiTree> m_tree;
    QProcessEnvironment m_environment;
};

void CalendarEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "dbus-daemon"}))
        return;
    QVERIFY2(QFile::exists(python), "the system's Python is missing: run scripts/setup");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
    QVERIFY2(QFile::exists(QStringLiteral(
                 "/usr/share/dbus-1/services/org.gnome.evolution.dataserver.Calendar8.service")),
             "Evolution Data Server is missing: run scripts/setup");
    QVERIFY2(
        QFile::exists(
            QStringLiteral("/usr/lib/x86_64-linux-gnu/girepository-1.0/ECal-2.0.typelib")),
        "the calendar service's Python bindings (gir1.2-ecal-2.0) are missing: run scripts/setup");
}

void CalendarEndToEndTest::cleanup()
{
    m_tree.reset();
    // The next case's bus gets a connection of its own under the same name.
    QDBusConnection::disconnectFromBus(busName);
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    // The calendar service ends with its bus.
    m_bus.reset();
}

QByteArray CalendarEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

bool CalendarEndToEndTest::add(const QString& ics, QString* error)
{
    QProcess client;
    client.setProcessEnvironment(m_environment);
    client.start(python, {QStringLiteral("-c"), QString::fromUtf8(addEvent), ics});
    if (!client.waitForFinished(appDeadline)) {
        client.kill();
        client.waitForFinished(2000);
        *error = QStringLiteral("the second client didn't finish");
        return false;
    }
    *error = QString::fromUtf8(client.readAllStandardError());
    return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
}

int CalendarEndToEndTest::named(const QString& name)
{
    int count = 0;
    for (const AtspiTree::Node& node : m_tree->nodes(application)) {
        if (node.name == name)
            ++count;
    }
    return count;
}

void CalendarEndToEndTest::launch(const QList<Mode>& modes, const QJsonObject& defaults,
                                  const QStringList& events)
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    seedModes(*m_pelorin, modes);
    QVERIFY(m_pelorin->writeDefaults(defaults));

    // The bus starts the calendar service with the test's home and settings kept in memory.
    m_environment = m_pelorin->environment();
    m_environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    m_bus = std::make_unique<PrivateSessionBus>();
    const QString address = m_bus->start(m_environment);
    QVERIFY2(!address.isEmpty(), "the test's session bus didn't start");
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    for (const QString& event : events) {
        QString error;
        QVERIFY2(
            add(event, &error),
            qPrintable(QStringLiteral("the second client couldn't write the event: ") + error));
    }

    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QVERIFY2(!AtspiTree::busAddress(QDBusConnection::connectToBus(address, busName)).isEmpty(),
             "the accessibility bus didn't come up");
    QVERIFY(m_pelorin->start({}, environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }), failure("no dock came up"));
    m_tree = std::make_unique<AtspiTree>(QDBusConnection::connectToBus(address, busName));
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");
}

void CalendarEndToEndTest::nextCallShowsOnTheCardAndInItsDetails()
{
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Meetings");
    mode.symbol = QStringLiteral("star");
    mode.widgets = {{DockWidget::calendar, WidgetSize::medium}};
    // A call ten minutes from now, written before the program starts.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(600);
    launch({mode},
           {{QStringLiteral("onboardingDone"), true},
            {QStringLiteral("currentModeID"), modeID},
            {QStringLiteral("desktopWidgetCorner"), QStringLiteral("topLeft")},
            {QStringLiteral("desktopWidgets"),
             QJsonObject{{modeID,
                          QJsonArray{QStringLiteral("calendar:large"),
                                     QStringLiteral("calendar:small")}}}}},
           {vevent(QStringLiteral("e2e-review"), QStringLiteral("Design review"), start,
                   QStringLiteral("https://meet.google.com/abc-defg-hij"))});
    if (QTest::currentTestFailed())
        return;

    // The dock's medium card and the desktop's large one name the call and offer to join it.
    QVERIFY2(waitFor([&] { return named(QStringLiteral("Design review")) >= 2; }),
             failure("the cards don't show the call"));
    QVERIFY2(waitFor([&] { return named(QStringLiteral("Join the call")) >= 2; }),
             failure("the cards offer no join button for the call about to begin"));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("calendar-cards"), QRect(0, 0, 1280, 800));
    // The medium card counts down to it.
    QString said;
    QVERIFY2(waitFor([&] {
                 const std::optional<AtspiTree::Node> card =
                     m_tree->named(application, QStringLiteral("Design review"));
                 said = card ? m_tree->description(*card) : QString();
                 return said == QLatin1String("In 9 min, Design review")
                     || said == QLatin1String("In 10 min, Design review");
             }),
             failure(QStringLiteral("the card doesn't count down to the call: ") + said));

    // Its details list the call with a Join button.
    const std::optional<AtspiTree::Node> card =
        m_tree->find(application, [](const AtspiTree::Node& node) {
            return node.name == QLatin1String("Design review")
                && node.role == QLatin1String("push button");
        });
    QVERIFY2(card, failure("the card isn't a button named after the call"));
    const std::optional<QRect> box = m_tree->extents(*card);
    QVERIFY2(box && box->isValid(), failure("the card has no place on the screen"));
    QVERIFY2(m_pelorin->chooseShowDetails(box->center(), appDeadline),
             failure("the card's menu didn't open"));
    QVERIFY2(waitFor([&] {
                 return m_tree
                     ->find(application,
                            [](const AtspiTree::Node& node) {
                                return node.name == QLatin1String("Design review")
                                    && node.role == QLatin1String("list item");
                            })
                     .has_value();
             }),
             failure("the details don't list the call"));
    QVERIFY2(m_tree->named(application, QStringLiteral("Join")).has_value(),
             failure("the details offer no Join button"));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("calendar-details"), QRect(0, 0, 1280, 800));
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY2(
        waitFor([&] { return !m_tree->named(application, QStringLiteral("Join")).has_value(); }),
        failure("the details didn't close"));

    // An earlier event written by the other client takes the cards' place, without a restart.
    QString error;
    QVERIFY2(add(vevent(QStringLiteral("e2e-sync"), QStringLiteral("Quick sync"),
                        QDateTime::currentDateTimeUtc().addSecs(300), QStringLiteral("Room 4")),
                 &error),
             qPrintable(QStringLiteral("the second client couldn't write the event: ") + error));
    QVERIFY2(waitFor([&] { return named(QStringLiteral("Quick sync")) >= 2; }),
             failure("the event added while the program runs didn't reach the cards"));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("calendar-cards-added"), QRect(0, 0, 1280, 800));
}

void CalendarEndToEndTest::aCallAboutToBeginSuggestsItsMode()
{
    // The user writes; no calendar card is placed anywhere. The meetings mode fits the call by
    // its name.
    Mode writing;
    writing.id = QStringLiteral("e2e-writing");
    writing.name = QStringLiteral("Writing");
    writing.symbol = QStringLiteral("pencil");
    Mode meetings;
    meetings.id = modeID;
    meetings.name = QStringLiteral("Meetings");
    meetings.symbol = QStringLiteral("star");
    // A call a minute and a half away, inside the two minutes ahead that a call is suggested in.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(90);
    launch(
        {writing, meetings},
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), writing.id}},
        {vevent(QStringLiteral("e2e-standup"), QStringLiteral("Standup"), start,
                QStringLiteral("https://meet.google.com/abc-defg-hij"))});
    if (QTest::currentTestFailed())
        return;

    // The dock's card asks to switch to the meetings mode, for the call.
    std::optional<AtspiTree::Node> card;
    QVERIFY2(waitFor([&] {
                 return (card = m_tree->named(application, QStringLiteral("Switch to Meetings?")))
                     .has_value();
             }),
             failure("no suggestion for the call came up"));
    const QString because = m_tree->description(*card);
    // Two minutes ahead or fewer, by how long the program took to start.
    QVERIFY2(because == QLatin1String("Standup starts in 2 min.")
                 || because == QLatin1String("Standup starts in 1 min.")
                 || because == QLatin1String("Standup has started."),
             failure(QStringLiteral("the suggestion gives another reason: ") + because));

    // It stands in the card slot just above the bottom dock's bar.
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    const std::optional<QRect> box = m_tree->extents(*card);
    QVERIFY2(dock && box && box->isValid(), failure("the suggestion has no place on the screen"));
    // The service may answer while the dock still comes up: drawn (mostly its light face, where
    // the screen is black) a moment later.
    QVERIFY2(waitFor([&] {
                 const QImage shot = Screenshots::grab(*box);
                 qsizetype light = 0;
                 for (int y = 0; y < shot.height(); ++y) {
                     for (int x = 0; x < shot.width(); ++x)
                         light += qGray(shot.pixel(x, y)) > 128;
                 }
                 return light * 2 > qsizetype(shot.width()) * shot.height();
             }),
             failure("the suggestion isn't drawn"));
    Screenshots::save(QStringLiteral("calendar-suggestion"), QRect(0, 0, 1280, 800));
    QVERIFY2(dock->geometry.contains(*box) && box->bottom() < dock->geometry.bottom() - 40,
             failure(QStringLiteral("the suggestion isn't over the dock's bar: %1,%2 %3x%4")
                         .arg(box->x())
                         .arg(box->y())
                         .arg(box->width())
                         .arg(box->height())));

    // Its Switch button switches to the meetings mode and takes the card away.
    const std::optional<AtspiTree::Node> button =
        m_tree->find(application, [](const AtspiTree::Node& node) {
            return node.name == QLatin1String("Switch")
                && node.role == QLatin1String("push button");
        });
    const QRect buttonBox = button ? m_tree->extents(*button).value_or(QRect()) : QRect();
    QVERIFY2(buttonBox.isValid(), failure("the suggestion has no Switch button"));
    SessionWindows::click(dock->id, buttonBox.center() - dock->geometry.topLeft());
    QVERIFY2(waitFor([&] {
                 return m_pelorin->defaults().value(QStringLiteral("currentModeID")).toString()
                     == modeID;
             }),
             failure("Switch didn't switch to the meetings mode"));
    QVERIFY2(
        waitFor([&] {
            return !m_tree->named(application, QStringLiteral("Switch to Meetings?")).has_value();
        }),
        failure("the suggestion stayed after the switch"));
}

QTEST_MAIN(CalendarEndToEndTest)
#include "CalendarEndToEndTest.moc"
