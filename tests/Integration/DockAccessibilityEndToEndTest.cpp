// The dock's bar as assistive tools meet it: the real program in the headless session with its
// accessibility on and one mode of two installed apps. Walking the accessibility tree from the
// application down, through the dock's window, reaches each app's button by the app's name, as
// a push button lying where the dock's window is.
//
// A widget card whose click does something else (the timer's starts it) offers the details and
// its context menu as actions of its own: "Show Details" opens the details without starting the
// timer, the menu action opens the menu at the card, and the menu is worked by keys alone.

#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"
#include "Support/PelorinProcess.h"
#include "Support/SeededModes.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QDBusConnection>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 30000; // ms; the program's start on a slow machine
const QString application = QStringLiteral("Pelorin");

} // namespace

class DockAccessibilityEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void theBarsButtonsAreInTheTree();
    void aCardsDetailsAndMenuAreActions();

private:
    QByteArray failure(const QString& what) const;
    // Starts the program with accessibility on, in `mode`; false when no dock came up.
    bool start(const Mode& mode);
    // A window of the program by its title; none when none shows.
    std::optional<SessionWindows::Window> window(const QString& title) const;
    // The program's popup menu that shows; none when none does.
    std::optional<SessionWindows::Window> menu() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<AtspiTree> m_tree;
};

void DockAccessibilityEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "dbus-daemon"}))
        return;
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.a11y.Bus.service")),
             "the accessibility bus (at-spi2-core) is missing: run scripts/setup");
}

void DockAccessibilityEndToEndTest::cleanup()
{
    m_tree.reset();
    if (m_pelorin)
        m_pelorin->stop();
    m_pelorin.reset();
}

QByteArray DockAccessibilityEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what, m_tree.get(), application);
}

bool DockAccessibilityEndToEndTest::start(const Mode& mode)
{
    seedModes(*m_pelorin, {mode});
    if (!m_pelorin->writeDefaults(
            {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), mode.id}}))
        return false;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The accessibility bus runs before the program starts: the program finds it and no other.
    m_tree = std::make_unique<AtspiTree>(QDBusConnection::sessionBus());
    if (!m_tree->isConnected())
        return false;
    SessionWindows::movePointer(QPoint(10, 10));
    return m_pelorin->start({}, environment)
        && m_pelorin->waitWhileRunning([&] { return m_pelorin->dock().has_value(); }, appDeadline);
}

std::optional<SessionWindows::Window>
DockAccessibilityEndToEndTest::window(const QString& title) const
{
    for (const SessionWindows::Window& shown : m_pelorin->windows()) {
        if (shown.name == title)
            return shown;
    }
    return std::nullopt;
}

std::optional<SessionWindows::Window> DockAccessibilityEndToEndTest::menu() const
{
    for (const SessionWindows::Window& shown : m_pelorin->windows()) {
        if (shown.type.endsWith(QLatin1String("_POPUP_MENU")))
            return shown;
    }
    return std::nullopt;
}

void DockAccessibilityEndToEndTest::theBarsButtonsAreInTheTree()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    const QStringList names{QStringLiteral("Writer"), QStringLiteral("Jotter")};
    Mode mode;
    mode.id = QStringLiteral("e2e-writing");
    mode.name = QStringLiteral("Writing");
    mode.symbol = QStringLiteral("pencil");
    for (const QString& name : names) {
        const QString id = QStringLiteral("pelorin-e2e-") + name.toLower();
        QVERIFY(m_pelorin->installApp(id, name, QStringLiteral("PelorinE2e") + name,
                                      QStringLiteral("/bin/true")));
        mode.apps.append(id);
    }
    QVERIFY2(start(mode), failure("no dock came up"));

    for (const QString& name : names) {
        std::optional<AtspiTree::Node> button;
        QVERIFY2(m_pelorin->waitWhileRunning(
                     [&] { return (button = m_tree->named(application, name)).has_value(); },
                     appDeadline),
                 failure(QStringLiteral("no node named %1 in the tree").arg(name)));
        QCOMPARE(button->role, QStringLiteral("push button"));
        const std::optional<QRect> extents = m_tree->extents(*button);
        QVERIFY(extents && !extents->isEmpty());
        const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
        QVERIFY2(dock && dock->geometry.contains(*extents),
                 failure(QStringLiteral("the %1 button lies at %2,%3 %4x%5, off the dock")
                             .arg(name)
                             .arg(extents->x())
                             .arg(extents->y())
                             .arg(extents->width())
                             .arg(extents->height())));
    }
}

void DockAccessibilityEndToEndTest::aCardsDetailsAndMenuAreActions()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    Mode mode;
    mode.id = QStringLiteral("e2e-focus");
    mode.name = QStringLiteral("Focus");
    mode.symbol = QStringLiteral("pencil");
    mode.widgets = {{DockWidget::timer, WidgetSize::medium}};
    QVERIFY2(start(mode), failure("no dock came up"));

    const QString stopped = QStringLiteral("Focus timer. Click to start");
    std::optional<AtspiTree::Node> card;
    QVERIFY2(
        m_pelorin->waitWhileRunning(
            [&] { return (card = m_tree->named(application, stopped)).has_value(); }, appDeadline),
        failure(QStringLiteral("no timer card in the tree")));
    QCOMPARE(card->role, QStringLiteral("push button"));
    QCOMPARE(m_tree->actions(*card),
             (QStringList{QStringLiteral("Press"), QStringLiteral("Show Details"),
                          QStringLiteral("ShowMenu")}));

    // The details open, and the timer stays as it was.
    QVERIFY(m_tree->doAction(*card, QStringLiteral("Show Details")));
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] { return window(QStringLiteral("Details")).has_value(); }, appDeadline),
             failure("\"Show Details\" opened no details"));
    QVERIFY2(m_tree->named(application, stopped), failure("\"Show Details\" started the timer"));
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return !window(QStringLiteral("Details")); },
                                         appDeadline),
             failure("the details stayed open"));

    // The menu opens and takes the keys: Down, Return chooses
    // its first entry, "Show Details".
    QVERIFY(m_tree->doAction(*card, QStringLiteral("ShowMenu")));
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return menu().has_value(); }, appDeadline),
             failure("the menu action opened no menu"));
    SessionWindows::pressKeys({QStringLiteral("Down"), QStringLiteral("Return")});
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] { return window(QStringLiteral("Details")).has_value(); }, appDeadline),
             failure("choosing \"Show Details\" by keys opened no details"));
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return !menu(); }, appDeadline),
             failure("the menu stayed open"));

    // The click itself is an action too: it starts the timer.
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    QVERIFY(m_pelorin->waitWhileRunning([&] { return !window(QStringLiteral("Details")); },
                                        appDeadline));
    const auto running = [&] {
        return m_tree->named(application, QStringLiteral("Focus timer. Click to pause"))
            .has_value();
    };
    QVERIFY(m_tree->doAction(*card, QStringLiteral("Press")));
    // On a busy machine the first press can come while the details just closed still hold the
    // card, and be lost as a click then is: one more, only if the timer is still stopped.
    if (!m_pelorin->waitWhileRunning(running, 3000)) {
        QVERIFY(m_tree->named(application, stopped));
        QVERIFY(m_tree->doAction(*card, QStringLiteral("Press")));
    }
    QVERIFY2(m_pelorin->waitWhileRunning(running, appDeadline),
             failure("the press action did not start the timer"));
}

QTEST_MAIN(DockAccessibilityEndToEndTest)
#include "DockAccessibilityEndToEndTest.moc"
