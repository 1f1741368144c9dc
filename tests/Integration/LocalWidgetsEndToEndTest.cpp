// The timer, note, clock, countdown and intention widgets as the user meets them: the real
// program in the headless session, its current mode holding the cards in the dock and on the
// desktop. A click starts the timer and its countdown moves; a work phase that runs out brings the
// break, which runs by itself; a note typed in the note's popover is in "Notes.json" and on the
// card after a restart. The countdown shows the days to its date at every size; an intention
// written in the intention's popover shows on every card of its mode, and its tick makes it one of
// today's done entries in "Intentions.json". The today cards count the time spent in the current
// mode as it passes, on the card and in its popover's row for the mode. What the cards show is read through the
// accessibility bus, as assistive tools hear it.

#include "Pelorin/Core/ReferenceDate.h"
#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/PrivateSessionBus.h"
#include "Support/Screenshots.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString modeID = QStringLiteral("e2e-focus");
const QStringList timerKinds{QStringLiteral("timer"), QStringLiteral("note"), QStringLiteral("clock")};
const QString writingID = QStringLiteral("e2e-writing");
const QString application = QStringLiteral("Pelorin");
// The desktop's cards: medium, 96 high, 240 wide, in a column at the top right corner of the
// screen, 24 from its edges and 14 apart.
constexpr int cardWidth = 240;
constexpr int cardHeight = 96;

Mode focus()
{
    Mode mode;
    mode.id = modeID;
    mode.name = QStringLiteral("Focus");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::purple;
    // The same kinds in the dock too, one of each size.
    mode.widgets = {{DockWidget::timer, WidgetSize::small},
                    {DockWidget::clock, WidgetSize::medium},
                    {DockWidget::note, WidgetSize::large}};
    return mode;
}

// The countdown and the intention in the dock at the sizes given (one card of a kind per mode).
Mode writing(WidgetSize countdown, WidgetSize intention)
{
    Mode mode;
    mode.id = writingID;
    mode.name = QStringLiteral("Writing");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::coral;
    mode.widgets = {{DockWidget::countdown, countdown}, {DockWidget::intention, intention}};
    return mode;
}

const QString todayID = QStringLiteral("e2e-deep");

// A mode without a budget with the today card large in the dock, and a budgeted one.
Mode deepWork()
{
    Mode mode;
    mode.id = todayID;
    mode.name = QStringLiteral("Deep work");
    mode.symbol = QStringLiteral("brain.head.profile");
    mode.tint = Tint::purple;
    mode.widgets = {{DockWidget::today, WidgetSize::large}};
    return mode;
}

Mode social()
{
    Mode mode;
    mode.id = QStringLiteral("e2e-social");
    mode.name = QStringLiteral("Social");
    mode.symbol = QStringLiteral("bubble.left.and.bubble.right");
    mode.tint = Tint::coral;
    mode.dailyBudget = 1800;
    return mode;
}

const QString agentID = QStringLiteral("e2e-agent");

// A mode with the AI usage card large in the dock.
Mode agentWork()
{
    Mode mode;
    mode.id = agentID;
    mode.name = QStringLiteral("Agents");
    mode.symbol = QStringLiteral("sparkles");
    mode.tint = Tint::purple;
    mode.widgets = {{DockWidget::aiUsage, WidgetSize::large}};
    return mode;
}

// One reply of the coding agent as its session log holds it.
QByteArray agentReply(const QString& id, const QDateTime& time, qint64 input, qint64 output)
{
    return QStringLiteral(R"({"type":"assistant","timestamp":"%1","requestId":"r-%2",)"
                          R"("message":{"id":"%2","model":"opus","usage":{"input_tokens":%3,)"
                          R"("output_tokens":%4}}})"
                          "\n")
        .arg(time.toUTC().toString(Qt::ISODateWithMs), id)
        .arg(input)
        .arg(output)
        .toUtf8();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The share of pixels that differ between two pictures of the same size.
double difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++differing;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

} // namespace

class LocalWidgetsEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void timerAndNotes();
    void countdownAndIntention();
    void todayFollowsTheTime();
    void aiUsageFollowsTheAgentLogs();

private:
    // Starts the program on a session bus of the test's own with its accessibility on.
    void startAccessible(const QJsonObject& extraDefaults = {});
    void start(const QJsonObject& extraDefaults = {});
    void restart(const QJsonObject& changedDefaults = {});
    // Starts the program again on the test's bus with the current mode as it now is and the
    // defaults changed, and reads its accessibility tree again.
    void relaunch(const QJsonObject& changedDefaults = {});
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline);
    QByteArray failure(const QString& what) const;
    QRect card(const QString& kind) const;
    QImage grab(const QString& kind) const;
    QJsonObject saved(const QString& name) const;
    // How many showing nodes of the program are named `name`.
    int shown(const QString& name) const;
    // What the cards named `name` (or starting so, with `prefix`) show, in words, sorted.
    QStringList cardSummaries(const QString& name, bool prefix = false) const;
    QString shownNames() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    // The current mode, and the kinds of its desktop cards, all medium.
    Mode m_mode = focus();
    // Further modes, saved after the current one.
    QList<Mode> m_others;
    QStringList m_kinds = timerKinds;
    QProcessEnvironment m_environment;
    std::unique_ptr<PrivateSessionBus> m_bus;
    QString m_busAddress;
    std::unique_ptr<AtspiTree> m_tree;
};

void LocalWidgetsEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
}

void LocalWidgetsEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
    // The next case's bus gets a connection of its own under the same name.
    QDBusConnection::disconnectFromBus(QStringLiteral("local-widgets-e2e"));
    m_bus.reset();
    m_environment = QProcessEnvironment();
    m_mode = focus();
    m_others.clear();
    m_kinds = timerKinds;
}

void LocalWidgetsEndToEndTest::start(const QJsonObject& extraDefaults)
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    seedModes(*m_pelorin, QList<Mode>{m_mode} + m_others);
    QJsonArray placed;
    for (const QString& kind : m_kinds)
        placed.append(kind + QStringLiteral(":medium"));
    QJsonObject defaults{{QStringLiteral("onboardingDone"), true},
                         {QStringLiteral("currentModeID"), m_mode.id},
                         {QStringLiteral("desktopWidgets"), QJsonObject{{m_mode.id, placed}}}};
    for (auto it = extraDefaults.begin(); it != extraDefaults.end(); ++it)
        defaults.insert(it.key(), it.value());
    QVERIFY(m_pelorin->writeDefaults(defaults));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, m_environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
    // The four cards on the desktop: each shows something besides the wallpaper.
    QImage first;
    QVERIFY2(waitFor([&] {
                 first = grab(m_kinds.first());
                 return !first.isNull() && difference(first, grab(m_kinds.last())) > 0.01;
             }),
             failure("the desktop's cards didn't show"));
}

void LocalWidgetsEndToEndTest::restart(const QJsonObject& changedDefaults)
{
    m_pelorin->stop();
    QJsonObject defaults = m_pelorin->defaults();
    for (auto it = changedDefaults.begin(); it != changedDefaults.end(); ++it)
        defaults.insert(it.key(), it.value());
    QVERIFY(m_pelorin->writeDefaults(defaults));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up after the restart"));
    // The cards' entrance is over.
    QTest::qWait(1500);
}

template <typename Condition>
bool LocalWidgetsEndToEndTest::waitFor(Condition condition, int msecs)
{
    return m_pelorin->waitWhileRunning(condition, msecs);
}

QByteArray LocalWidgetsEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what);
}

QRect LocalWidgetsEndToEndTest::card(const QString& kind) const
{
    const QSize screen = SessionWindows::screenSize();
    const int index = int(m_kinds.indexOf(kind));
    return QRect(screen.width() - 24 - cardWidth, 24 + index * (cardHeight + 14), cardWidth,
                 cardHeight);
}

QImage LocalWidgetsEndToEndTest::grab(const QString& kind) const
{
    // Inside the card's rounded corners, whatever lies around it.
    const QRect area = card(kind).adjusted(8, 8, -8, -8);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QJsonObject LocalWidgetsEndToEndTest::saved(const QString& name) const
{
    return QJsonDocument::fromJson(readAll(m_pelorin->applicationSupport(name))).object();
}

void LocalWidgetsEndToEndTest::timerAndNotes()
{
    start({{QStringLiteral("timerWorkMinutes"), 2}, {QStringLiteral("timerShortBreakMinutes"), 1}});
    QTest::qWait(1500);
    const QImage emptyNote = grab(QStringLiteral("note"));

    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    Screenshots::save(QStringLiteral("local-widgets-idle"), screen);

    // Idle, the timer card stands still once its entrance is over.
    QTest::qWait(1500);
    const QImage idle = grab(QStringLiteral("timer"));
    QTest::qWait(1200);
    QVERIFY2(difference(idle, grab(QStringLiteral("timer"))) < 0.002, "the idle timer moved");

    // A click starts the work phase; its countdown moves every second.
    PointerInput::click(card(QStringLiteral("timer")).center() - QPoint(40, 0));
    QVERIFY2(waitFor([&] {
                 return m_pelorin->defaults().contains(QStringLiteral("timerEndsAt"));
             }),
             failure("the click didn't start the timer"));
    QCOMPARE(m_pelorin->defaults().value(QStringLiteral("timerPhase")).toString(),
             QStringLiteral("work"));
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(600);
    const QImage running = grab(QStringLiteral("timer"));
    QVERIFY2(waitFor([&] { return difference(running, grab(QStringLiteral("timer"))) > 0.002; },
                     3000),
             failure("the running timer's countdown didn't move"));

    // A note typed in the note's popover is written to "Notes.json" within a second or so.
    PointerInput::click(card(QStringLiteral("note")).center());
    QTest::qWait(800);
    Screenshots::save(QStringLiteral("local-widgets-note-popover"), screen);
    // The popover's editor takes the typing as it opens.
    SessionWindows::run(QStringLiteral("xdotool"),
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                         QStringLiteral("Water the plants")});
    QVERIFY2(waitFor([&] {
                 return saved(QStringLiteral("Notes.json")).value(modeID).toString()
                        == QStringLiteral("Water the plants");
             }),
             failure("the typed note didn't reach Notes.json"));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(800);
    const QImage withNote = grab(QStringLiteral("note"));
    QVERIFY2(difference(withNote, emptyNote) > 0.01, "the note card doesn't show the note");
    Screenshots::save(QStringLiteral("local-widgets-running"), screen);

    // The work phase ends while Pelorin is running: made to end a few seconds after a restart.
    const QDateTime now = QDateTime::currentDateTime();
    restart({{QStringLiteral("timerPhase"), QStringLiteral("work")},
             {QStringLiteral("timerEndsAt"), ReferenceDate::seconds(now.addSecs(12))}});

    // The note is found again, on the card as it was.
    QCOMPARE(saved(QStringLiteral("Notes.json")).value(modeID).toString(),
             QStringLiteral("Water the plants"));
    QVERIFY2(waitFor([&] { return difference(withNote, grab(QStringLiteral("note"))) < 0.02; }),
             failure("the note card didn't show the note after the restart"));
    // The work phase runs out: it is counted, and the short break runs by itself, in its green.
    QVERIFY2(waitFor([&] {
                 const QJsonObject defaults = m_pelorin->defaults();
                 return defaults.value(QStringLiteral("timerPhase")).toString()
                            == QStringLiteral("shortBreak")
                        && defaults.contains(QStringLiteral("timerEndsAt"));
             },
                     30000),
             failure("the break didn't follow the work phase"));
    QCOMPARE(m_pelorin->defaults().value(QStringLiteral("timerDoneToday")).toInt(), 1);
    // And the card moves on with the break.
    const QImage breakShown = grab(QStringLiteral("timer"));
    QVERIFY2(waitFor([&] { return difference(breakShown, grab(QStringLiteral("timer"))) > 0.002; },
                     3000),
             failure("the break's countdown doesn't move on the card"));
    Screenshots::save(QStringLiteral("local-widgets-break"), screen);
}

int LocalWidgetsEndToEndTest::shown(const QString& name) const
{
    int count = 0;
    for (const AtspiTree::Node& node : m_tree->nodes(application)) {
        if (node.name == name)
            ++count;
    }
    return count;
}

void LocalWidgetsEndToEndTest::relaunch(const QJsonObject& changedDefaults)
{
    m_tree.reset();
    m_pelorin->stop();
    seedModes(*m_pelorin, QList<Mode>{m_mode} + m_others);
    QJsonObject defaults = m_pelorin->defaults();
    for (auto it = changedDefaults.begin(); it != changedDefaults.end(); ++it)
        defaults.insert(it.key(), it.value());
    QVERIFY(m_pelorin->writeDefaults(defaults));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, m_environment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up after the restart"));
    m_tree = std::make_unique<AtspiTree>(
        QDBusConnection::connectToBus(m_busAddress, QStringLiteral("local-widgets-e2e")));
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up again");
}

QStringList LocalWidgetsEndToEndTest::cardSummaries(const QString& name, bool prefix) const
{
    QStringList summaries;
    for (const AtspiTree::Node& node : m_tree->nodes(application)) {
        if (node.role == QLatin1String("push button")
            && (prefix ? node.name.startsWith(name) : node.name == name))
            summaries << m_tree->description(node);
    }
    summaries.sort();
    return summaries;
}

QString LocalWidgetsEndToEndTest::shownNames() const
{
    QStringList names;
    for (const AtspiTree::Node& node : m_tree->nodes(application)) {
        if (node.role == QLatin1String("push button"))
            names << node.role + QLatin1Char(':') + node.name + QStringLiteral(" (")
                         + m_tree->description(node) + QLatin1Char(')');
        else if (!node.name.isEmpty())
            names << node.role + QLatin1Char(':') + node.name;
    }
    return names.join(QStringLiteral(" | "));
}

void LocalWidgetsEndToEndTest::startAccessible(const QJsonObject& extraDefaults)
{
    m_bus = std::make_unique<PrivateSessionBus>();
    m_busAddress = m_bus->start();
    QVERIFY2(!m_busAddress.isEmpty(), "the test's session bus didn't start");
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    m_environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The accessibility bus runs before the program starts: the program finds it and no other.
    QVERIFY2(!AtspiTree::busAddress(QDBusConnection::connectToBus(
                                         m_busAddress, QStringLiteral("local-widgets-e2e")))
                  .isEmpty(),
             "the accessibility bus didn't come up");
    start(extraDefaults);
    if (QTest::currentTestFailed())
        return;
    m_tree = std::make_unique<AtspiTree>(
        QDBusConnection::connectToBus(m_busAddress, QStringLiteral("local-widgets-e2e")));
    QVERIFY2(m_tree->isConnected(), "the accessibility bus didn't come up");
}

void LocalWidgetsEndToEndTest::countdownAndIntention()
{
    // The dock shows the countdown small and the intention large, the desktop both medium; after
    // a restart the dock shows the countdown large and the intention small.
    m_mode = writing(WidgetSize::small, WidgetSize::large);
    m_kinds = {QStringLiteral("countdown"), QStringLiteral("intention")};

    // A countdown to the start of the day twelve days ahead, the program on a bus of the test's
    // own, its accessibility on.
    const QDate target = QDate::currentDate().addDays(12);
    startAccessible({{QStringLiteral("countdownTitle"), QStringLiteral("Launch")},
                     {QStringLiteral("countdownDate"), ReferenceDate::seconds(target.startOfDay())}});
    if (QTest::currentTestFailed())
        return;
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    Screenshots::save(QStringLiteral("local-widgets-countdown-intention"), screen);

    // The days left on the countdown cards, named after the countdown and its date: the small
    // one's figure over "DAYS", the medium one's figure with "days to go".
    const QStringList countdownCards{QStringLiteral("12 DAYS"), QStringLiteral("12 days to go")};
    QVERIFY2(waitFor([&] {
                 return cardSummaries(QStringLiteral("Launch: "), true) == countdownCards;
             }),
             failure(QStringLiteral("the countdown cards don't show the days to go: ") + shownNames()));

    // Without an intention the intention cards invite under the mode's name.
    const QString invitation = QStringLiteral("Set what you mean to finish in Writing");
    QCOMPARE(cardSummaries(invitation),
             QStringList({QStringLiteral("Writing"), QStringLiteral("Writing")}));

    // The intention is written in the popover of the desktop card, and Return sets it.
    PointerInput::click(card(QStringLiteral("intention")).center());
    // Its main button reads "Set" while the mode has no intention; the field lies above it.
    std::optional<AtspiTree::Node> set;
    QVERIFY2(waitFor([&] {
                 set = m_tree->find(application, [](const AtspiTree::Node& node) {
                     return node.role == QLatin1String("push button") && node.name == QLatin1String("Set");
                 });
                 return set.has_value();
             }),
             failure(QStringLiteral("the intention's popover didn't open: ") + shownNames()));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("local-widgets-intention-popover"), screen);
    const std::optional<QRect> setArea = m_tree->extents(*set);
    QVERIFY(setArea && !setArea->isEmpty());
    PointerInput::click(QPoint(setArea->center().x() - 60, setArea->top() - 25));
    QTest::qWait(300);
    SessionWindows::run(QStringLiteral("xdotool"),
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                         QStringLiteral("Ship the beta")});
    SessionWindows::pressKeys({QStringLiteral("Return")});
    QVERIFY2(waitFor([&] {
                 return saved(QStringLiteral("Intentions.json"))
                            .value(QStringLiteral("current"))
                            .toObject()
                            .value(writingID)
                            .toObject()
                            .value(QStringLiteral("text"))
                            .toString()
                        == QStringLiteral("Ship the beta");
             }),
             failure("the intention set in the popover didn't reach Intentions.json"));
    // The popover closed; both intention cards show it, the large one with its age.
    SessionWindows::movePointer(QPoint(10, 10));
    const QStringList withIntention{QStringLiteral("Writing"), QStringLiteral("Writing · since now")};
    QVERIFY2(waitFor([&] {
                 return cardSummaries(QStringLiteral("Ship the beta")) == withIntention
                        && shown(QStringLiteral("Set")) == 0;
             }),
             failure(QStringLiteral("the cards don't show the intention: ") + shownNames()));
    QTest::qWait(800);
    Screenshots::save(QStringLiteral("local-widgets-intention-set"), screen);

    // The other sizes in the dock, after a restart: the large countdown and the small intention.
    m_mode = writing(WidgetSize::large, WidgetSize::small);
    relaunch();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] {
                 return cardSummaries(QStringLiteral("Launch: "), true)
                        == QStringList({QStringLiteral("12 days to go"), QStringLiteral("12 days to go")});
             }),
             failure(QStringLiteral("the large countdown card doesn't show the days to go: ")
                     + shownNames()));
    // The small intention card shows the intention and nothing besides.
    QVERIFY2(waitFor([&] {
                 return cardSummaries(QStringLiteral("Ship the beta"))
                        == QStringList({QString(), QStringLiteral("Writing")});
             }),
             failure(QStringLiteral("the intention didn't come back: ") + shownNames()));
    QTest::qWait(1500);
    Screenshots::save(QStringLiteral("local-widgets-intention-small-countdown-large"), screen);

    // The desktop card's tick, at its bottom right corner, makes it one of today's done entries.
    const QRect intention = card(QStringLiteral("intention"));
    const int padding = 14;
    const int button = int(0.4 * cardHeight);
    PointerInput::click(intention.bottomRight() - QPoint(padding + button / 2, padding + button / 2));
    QVERIFY2(waitFor([&] {
                 const QJsonObject stored = saved(QStringLiteral("Intentions.json"));
                 const QJsonArray done = stored.value(QStringLiteral("done")).toArray();
                 return stored.value(QStringLiteral("current")).toObject().isEmpty() && done.size() == 1
                        && done.first().toObject().value(QStringLiteral("text")).toString()
                               == QStringLiteral("Ship the beta")
                        && done.first().toObject().value(QStringLiteral("mode")).toString()
                               == QStringLiteral("Writing");
             }),
             failure("the tick didn't make the intention a done entry"));
    // The tick doesn't open the details.
    QCOMPARE(shown(QStringLiteral("Set")), 0);
    SessionWindows::movePointer(QPoint(10, 10));
    const QStringList counted{QStringLiteral("1 done"), QStringLiteral("Writing · 1 done today")};
    QVERIFY2(waitFor([&] { return cardSummaries(invitation) == counted; }),
             failure(QStringLiteral("the cards don't count the done intention: ") + shownNames()));
    QTest::qWait(800);
    Screenshots::save(QStringLiteral("local-widgets-intention-done"), screen);

    // On a dock at the left edge every card is small, whatever its size.
    relaunch({{QStringLiteral("dockPosition"), QStringLiteral("left")}});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] {
                 return cardSummaries(QStringLiteral("Launch: "), true)
                            == QStringList({QStringLiteral("12 DAYS"), QStringLiteral("12 days to go")})
                        && cardSummaries(invitation)
                               == QStringList({QStringLiteral("1 done"),
                                               QStringLiteral("Writing · 1 done today")});
             }),
             failure(QStringLiteral("the side dock's cards aren't small: ") + shownNames()));
    QTest::qWait(1500);
    Screenshots::save(QStringLiteral("local-widgets-side-dock"), screen);

    // The countdown's details clear the date and the title; the cards go back to the day.
    PointerInput::click(card(QStringLiteral("countdown")).center());
    std::optional<AtspiTree::Node> clear;
    QVERIFY2(waitFor([&] {
                 clear = m_tree->find(application, [](const AtspiTree::Node& node) {
                     return node.role == QLatin1String("push button") && node.name == QLatin1String("Clear");
                 });
                 return clear.has_value();
             }),
             failure(QStringLiteral("the countdown's popover didn't open: ") + shownNames()));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("local-widgets-countdown-popover"), screen);
    const std::optional<QRect> clearArea = m_tree->extents(*clear);
    QVERIFY(clearArea && !clearArea->isEmpty());
    PointerInput::click(clearArea->center());
    QVERIFY2(waitFor([&] {
                 const QJsonObject defaults = m_pelorin->defaults();
                 return !defaults.contains(QStringLiteral("countdownDate"))
                        && defaults.value(QStringLiteral("countdownTitle")).toString().isEmpty();
             }),
             failure("Clear didn't remove the countdown's date and title"));
    // The small card in the side dock shows the day's share over "DAY", the desktop's medium one
    // the share "of today".
    const QRegularExpression smallDay(QStringLiteral("^\\d{1,3} DAY$"));
    const QRegularExpression ofToday(QStringLiteral("^\\d{1,3}% of today$"));
    QVERIFY2(waitFor([&] {
                 const QStringList dayCards = cardSummaries(
                     QStringLiteral("How much of the day is gone. Click to count down to a date"));
                 return dayCards.size() == 2
                        && !dayCards.filter(smallDay).isEmpty() && !dayCards.filter(ofToday).isEmpty()
                        && shown(QStringLiteral("Clear")) == 0;
             }),
             failure(QStringLiteral("the countdown cards didn't go back to the day: ") + shownNames()));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("local-widgets-countdown-cleared"), screen);
}

void LocalWidgetsEndToEndTest::todayFollowsTheTime()
{
    // The current mode has the today card large in the dock and medium on the desktop (beside a
    // clock); it has spent 40 s short of an hour today, the budgeted mode all its 30 minutes.
    m_mode = deepWork();
    m_others = {social()};
    m_kinds = {QStringLiteral("today"), QStringLiteral("clock")};
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    startAccessible(
        {{QStringLiteral("driftBudgetDay"), day},
         {QStringLiteral("timeInModeToday"),
          QJsonObject{{todayID, 3560}, {QStringLiteral("e2e-social"), 600}}},
         {QStringLiteral("driftBudgetUsed"), QJsonObject{{QStringLiteral("e2e-social"), 1800}}}});
    if (QTest::currentTestFailed())
        return;
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());

    // Both cards are named after the focused time; the large one lists the modes by time, the
    // budgeted one with its budget used up.
    const QString underAnHour = QStringLiteral("59m in your modes today");
    const QStringList before{QStringLiteral("Focused today · 59m · Deep work 59m · Social used up"),
                             QStringLiteral("Today · 59m focused")};
    QVERIFY2(waitFor([&] { return cardSummaries(underAnHour) == before; }),
             failure(QStringLiteral("the today cards don't show the time saved for today: ")
                     + shownNames()));
    Screenshots::save(QStringLiteral("local-widgets-today"), screen);

    // The desktop card's popover: a row per mode, the budget's state and the stopped drifts.
    PointerInput::click(card(QStringLiteral("today")).center());
    QVERIFY2(waitFor([&] {
                 return shown(QStringLiteral("Deep work: 59m")) == 1
                        && shown(QStringLiteral("Social: 10m, Today's 30m are used up")) == 1
                        && shown(QStringLiteral("0 drifts stopped")) == 1;
             }),
             failure(QStringLiteral("the today popover doesn't list the modes: ") + shownNames()));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("local-widgets-today-popover"), screen);

    // The time passing in the mode reaches the hour on the cards and in the open popover.
    const QStringList after{QStringLiteral("Focused today · 1h 0m · Deep work 1h 0m · Social used up"),
                            QStringLiteral("Today · 1h 0m focused")};
    QVERIFY2(waitFor([&] {
                 return cardSummaries(QStringLiteral("1h 0m in your modes today")) == after
                        && shown(QStringLiteral("Deep work: 1h 0m")) == 1;
             }, 60000),
             failure(QStringLiteral("the today cards didn't follow the time in the mode: ")
                     + shownNames()));
    QCOMPARE(shown(QStringLiteral("Social: 10m, Today's 30m are used up")), 1);
    SessionWindows::pressKeys({QStringLiteral("Escape")});

    // On a dock at the left edge the card is small: hours and minutes.
    relaunch({{QStringLiteral("dockPosition"), QStringLiteral("left")}});
    if (QTest::currentTestFailed())
        return;
    const QRegularExpression hour(QStringLiteral("^1h [0-9]m in your modes today$"));
    const QRegularExpression small(QStringLiteral("^1:0[0-9] focused$"));
    QVERIFY2(waitFor([&] {
                 for (const AtspiTree::Node& node : m_tree->nodes(application)) {
                     if (node.role == QLatin1String("push button") && hour.match(node.name).hasMatch()
                         && small.match(m_tree->description(node)).hasMatch())
                         return true;
                 }
                 return false;
             }),
             failure(QStringLiteral("the side dock's today card isn't small: ") + shownNames()));
    QTest::qWait(1500);
    Screenshots::save(QStringLiteral("local-widgets-today-side-dock"), screen);
}

void LocalWidgetsEndToEndTest::aiUsageFollowsTheAgentLogs()
{
    // The AI usage card large in the dock and medium on the desktop, beside a clock; the agent
    // has written no log yet.
    m_mode = agentWork();
    m_kinds = {QStringLiteral("aiUsage"), QStringLiteral("clock")};
    // The cards count the program's local day: it runs where that day is at its middle, so that
    // a run near midnight doesn't see its replies fall into yesterday while it waits for them.
    const int east = 12 - QDateTime::currentDateTimeUtc().time().hour();
    m_environment.insert(QStringLiteral("TZ"),
                         QStringLiteral("PEL%1%2")
                             .arg(east > 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(std::abs(east)));
    startAccessible();
    if (QTest::currentTestFailed())
        return;
    const QRect screen(QPoint(0, 0), SessionWindows::screenSize());
    const QStringList noLogs{QStringLiteral("No Claude Code yet"), QStringLiteral("No Claude Code yet")};
    QVERIFY2(waitFor([&] {
                 return cardSummaries(QStringLiteral("Claude Code: 0 tokens in 0 responses today"))
                     == noLogs;
             }),
             failure(QStringLiteral("the AI usage cards don't say there are no logs: ")
                     + shownNames()));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("local-widgets-ai-usage-no-logs"), screen);

    // A session logs a reply at some depth of the agent's folder; opening the desktop card's
    // details reads it.
    const QString log =
        m_pelorin->path(QStringLiteral("home/.claude/projects/-home-ada-src/1234/subagents/a.jsonl"));
    QVERIFY(QDir().mkpath(QFileInfo(log).path()));
    const QDateTime now = QDateTime::currentDateTime();
    const auto append = [&](const QByteArray& bytes) {
        QFile file(log);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    append(agentReply(QStringLiteral("msg-1"), now.addSecs(-60), 3'599'000, 1'000));
    PointerInput::click(card(QStringLiteral("aiUsage")).center());
    const auto showing = [&](const QString& help, const QString& tokens) {
        const QStringList summaries = cardSummaries(help);
        return summaries.size() == 2
            && std::all_of(summaries.begin(), summaries.end(), [&](const QString& summary) {
                   return summary.startsWith(tokens + QStringLiteral(" tokens today · window resets in "));
               });
    };
    QVERIFY2(waitFor([&] {
                 return showing(QStringLiteral("Claude Code: 3.6M tokens in 1 responses today"),
                                QStringLiteral("3.6M"))
                     && shown(QStringLiteral("Tokens today")) == 1
                     && shown(QStringLiteral("Five-hour window")) == 1;
             }),
             failure(QStringLiteral("the AI usage cards don't show the logged tokens: ")
                     + shownNames()));
    QTest::qWait(500);
    Screenshots::save(QStringLiteral("local-widgets-ai-usage-popover"), screen);
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(800);
    Screenshots::save(QStringLiteral("local-widgets-ai-usage"), screen);

    // A reply appended while the cards show, first cut mid-line, then finished: counted once.
    const QByteArray next = agentReply(QStringLiteral("msg-2"), now, 400'000, 0);
    append(next.left(30));
    PointerInput::click(card(QStringLiteral("aiUsage")).center());
    QTest::qWait(1500);
    QVERIFY2(showing(QStringLiteral("Claude Code: 3.6M tokens in 1 responses today"),
                     QStringLiteral("3.6M")),
             failure(QStringLiteral("a line cut mid-write counted: ") + shownNames()));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    append(next.mid(30));
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(300);
    PointerInput::click(card(QStringLiteral("aiUsage")).center());
    QVERIFY2(waitFor([&] {
                 return showing(QStringLiteral("Claude Code: 4.0M tokens in 2 responses today"),
                                QStringLiteral("4.0M"));
             }),
             failure(QStringLiteral("the AI usage cards didn't follow the appended line: ")
                     + shownNames()));
    SessionWindows::pressKeys({QStringLiteral("Escape")});

    // On a dock at the left edge the card is small.
    relaunch({{QStringLiteral("dockPosition"), QStringLiteral("left")}});
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] {
                 return showing(QStringLiteral("Claude Code: 4.0M tokens in 2 responses today"),
                                QStringLiteral("4.0M"));
             }),
             failure(QStringLiteral("the side dock's AI usage card didn't read the logs: ")
                     + shownNames()));
    QTest::qWait(1500);
    Screenshots::save(QStringLiteral("local-widgets-ai-usage-side-dock"), screen);
}

QTEST_MAIN(LocalWidgetsEndToEndTest)
#include "LocalWidgetsEndToEndTest.moc"
