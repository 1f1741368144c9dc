// The app buttons' menu and drops as the user meets them: the real program in the headless
// session with one mode of three fixture apps, each with a plain-coloured icon so that the test
// finds it on the dock. A right click opens the menu, whose window rows raise windows and whose
// Quit closes the app; a file dragged from another window onto an app opens in that app; an app
// button dragged onto another moves there, and dragged text is refused.

#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Models/Mode.h"

#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <memory>

#include <signal.h>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString workModeID = QStringLiteral("e2e-work");

struct FixtureApp {
    QString id;
    QString name;
    QString wmClass;
    QRgb colour;
};

const FixtureApp alphaApp{QStringLiteral("pelorin-e2e-alpha"), QStringLiteral("Alpha"),
                          QStringLiteral("PelorinE2eAlpha"), qRgb(255, 0, 255)};
const FixtureApp betaApp{QStringLiteral("pelorin-e2e-beta"), QStringLiteral("Beta"),
                         QStringLiteral("PelorinE2eBeta"), qRgb(0, 200, 255)};
const FixtureApp gammaApp{QStringLiteral("pelorin-e2e-gamma"), QStringLiteral("Gamma"),
                          QStringLiteral("PelorinE2eGamma"), qRgb(255, 200, 0)};

} // namespace

class DockMenuEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theMenuRaisesAWindowAndQuitClosesTheApp();
    void aFileDroppedOnAnAppOpensInIt();
    void anAppDraggedOntoAnotherMovesThereAndTextIsRefused();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline);
    QByteArray failure(const QString& what) const;
    // Where the app's icon is on the screen; empty while the dock doesn't show it.
    QRect iconOf(const FixtureApp& app) const;
    // Waits for the dock to show the app's icon; empty when it doesn't.
    QRect waitForIcon(const FixtureApp& app);
    // The program's windows now.
    QList<quint32> windowIDs() const;
    // The menu the program has opened: a window that was not there `before`.
    std::optional<SessionWindows::Window> openMenu(const QList<quint32>& before) const;
    // Starts a drag source window with `arguments`; its centre, or nothing when it didn't come.
    std::optional<QPoint> startDragSource(const QStringList& arguments);
    // The order of the Work mode's apps as the program saved it.
    QStringList savedApps() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<SessionWindows> m_apps;
    QProcess m_dragSource;
};

void DockMenuEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
}

void DockMenuEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    m_apps = std::make_unique<SessionWindows>();
    const QString testWindow = QStringLiteral(PELORIN_TEST_WINDOW);

    for (const FixtureApp& app : {alphaApp, betaApp, gammaApp}) {
        // Beta is started with the files it is given: its window is titled with the first.
        const QString exec = testWindow + QStringLiteral(" --class ") + app.wmClass
            + (app.id == betaApp.id ? QStringLiteral(" --title %f") : QString());
        QVERIFY(m_pelorin->installApp(app.id, app.name, app.wmClass, exec, app.colour));
    }
    {
        Mode work;
        work.id = workModeID;
        work.name = QStringLiteral("Work");
        work.symbol = QStringLiteral("pencil");
        work.tint = Tint::blue;
        work.apps = {alphaApp.id, betaApp.id, gammaApp.id};
        seedModes(*m_pelorin, {work});
    }
    QVERIFY(m_pelorin->writeDefaults(
        {{QStringLiteral("onboardingDone"), true}, {QStringLiteral("currentModeID"), workModeID}}));
    QVERIFY(m_pelorin->start());
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
}

void DockMenuEndToEndTest::cleanup()
{
    if (m_dragSource.state() != QProcess::NotRunning) {
        m_dragSource.kill();
        m_dragSource.waitForFinished(5000);
    }
    if (m_apps)
        m_apps->stopAll();
    m_apps.reset();
    m_pelorin.reset();
}

template <typename Condition>
bool DockMenuEndToEndTest::waitFor(Condition condition, int msecs)
{
    return m_pelorin->waitWhileRunning(condition, msecs);
}

QByteArray DockMenuEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what);
}

QRect DockMenuEndToEndTest::iconOf(const FixtureApp& app) const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return {};
    const QRect area = dock->geometry;
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QRect found;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (app.colour & 0xFFFFFF)) {
                found |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    // A few stray pixels of the same colour are not an icon.
    return count >= 100 ? found.translated(area.topLeft()) : QRect();
}

QRect DockMenuEndToEndTest::waitForIcon(const FixtureApp& app)
{
    QRect icon;
    (void)waitFor([&] { return !(icon = iconOf(app)).isEmpty(); });
    return icon;
}

QList<quint32> DockMenuEndToEndTest::windowIDs() const
{
    QList<quint32> ids;
    for (const SessionWindows::Window& window : m_pelorin->windows())
        ids.append(window.id);
    return ids;
}

std::optional<SessionWindows::Window>
DockMenuEndToEndTest::openMenu(const QList<quint32>& before) const
{
    // The app's name label and window pictures come up beside the icon too, as panels of the
    // dock's kind.
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (!before.contains(window.id) && !window.type.endsWith(QStringLiteral("_DOCK"))
            && !window.type.endsWith(QStringLiteral("_TOOLTIP")))
            return window;
    }
    return std::nullopt;
}

std::optional<QPoint> DockMenuEndToEndTest::startDragSource(const QStringList& arguments)
{
    m_dragSource.setProcessEnvironment(m_pelorin->environment());
    m_dragSource.start(QStringLiteral(PELORIN_DRAG_SOURCE), arguments);
    if (!m_dragSource.waitForStarted()
        || !QTest::qWaitFor([&] { return m_dragSource.readAllStandardOutput().contains("ready"); },
                            appDeadline))
        return std::nullopt;
    QList<SessionWindows::Window> windows;
    (void)QTest::qWaitFor(
        [&] {
            return !(windows = SessionWindows::visibleWindows(m_dragSource.processId())).isEmpty();
        },
        appDeadline);
    if (windows.isEmpty())
        return std::nullopt;
    return windows.first().geometry.center();
}

QStringList DockMenuEndToEndTest::savedApps() const
{
    ModeStore store(false, m_pelorin->applicationSupport(QStringLiteral("Modes.store")));
    const ModeStore::LoadResult saved = store.load();
    if (!saved.modes)
        return {};
    for (const Mode& mode : *saved.modes) {
        if (mode.id == workModeID)
            return mode.apps;
    }
    return {};
}

void DockMenuEndToEndTest::theMenuRaisesAWindowAndQuitClosesTheApp()
{
    const SessionWindows::Client app = m_apps->start(
        QStringLiteral(PELORIN_TEST_WINDOW),
        {QStringLiteral("--class"), alphaApp.wmClass, QStringLiteral("--title"),
         QStringLiteral("Alpha notes"), QStringLiteral("--windows"), QStringLiteral("2")});
    QVERIFY2(app && app.windows.size() == 2, "the app's windows didn't come up");
    const QRect icon = waitForIcon(alphaApp);
    QVERIFY2(!icon.isEmpty(), failure("the dock shows no icon of the app"));

    // The window rows come first, in the app's order: choose the one that is not in front.
    // The second window may take the front as it maps: wait for one of the app's to hold it.
    QVERIFY2(waitFor([&] {
                 const std::optional<quint32> active = SessionWindows::activeWindow();
                 return active && app.windows.contains(*active);
             }),
             "no window of the app is active");
    const int row = SessionWindows::activeWindow() == app.windows.at(0) ? 2 : 1;
    const quint32 chosen = app.windows.at(row - 1);
    const QList<quint32> before = windowIDs();
    PointerInput::click(icon.center(), 3);
    QVERIFY2(waitFor([&] { return openMenu(before).has_value(); }), failure("no menu opened"));
    QStringList keys(row, QStringLiteral("Down"));
    SessionWindows::pressKeys(keys + QStringList{QStringLiteral("Return")});
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == chosen; }),
             failure("the chosen window didn't come to the front"));
    QVERIFY(waitFor([&] { return !openMenu(before); }));

    // Then the two windows, Show All Windows, Hide and Quit.
    PointerInput::click(icon.center(), 3);
    QVERIFY2(waitFor([&] { return openMenu(before).has_value(); }),
             failure("no menu opened again"));
    SessionWindows::pressKeys(QStringList(5, QStringLiteral("Down"))
                              + QStringList{QStringLiteral("Return")});
    QVERIFY2(app.process->waitForFinished(appDeadline), failure("the app didn't quit"));
    QCOMPARE(app.process->exitStatus(), QProcess::NormalExit);
}

void DockMenuEndToEndTest::aFileDroppedOnAnAppOpensInIt()
{
    const QString file = m_pelorin->path(QStringLiteral("dropped-notes.txt"));
    {
        QFile notes(file);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("notes\n");
    }
    const QRect icon = waitForIcon(betaApp);
    QVERIFY2(!icon.isEmpty(), failure("the dock shows no icon of the app"));
    const std::optional<QPoint> source =
        startDragSource({QStringLiteral("--url"), QUrl::fromLocalFile(file).toString()});
    QVERIFY2(source, "the drag source didn't come up");

    PointerInput::drag(*source, icon.center());
    QVERIFY2(QTest::qWaitFor(
                 [&] { return m_dragSource.readAllStandardOutput().contains("dropped copy"); },
                 appDeadline),
             failure("the drop wasn't taken"));
    // GIO started the app with the file as its argument: its window is titled with the path.
    QString window;
    QVERIFY2(waitFor([&] {
                 window = SessionWindows::run(QStringLiteral("xdotool"),
                                              {QStringLiteral("search"), QStringLiteral("--name"),
                                               QStringLiteral("^") + file + QStringLiteral("$")})
                              .trimmed();
                 return !window.isEmpty();
             }),
             failure("the app didn't open the file"));
    const qint64 pid = SessionWindows::run(QStringLiteral("xdotool"),
                                           {QStringLiteral("getwindowpid"),
                                            window.section(QLatin1Char('\n'), 0, 0)})
                           .trimmed()
                           .toLongLong();
    if (pid > 1)
        ::kill(pid_t(pid), SIGTERM);
}

void DockMenuEndToEndTest::anAppDraggedOntoAnotherMovesThereAndTextIsRefused()
{
    QRect target = waitForIcon(alphaApp);
    QVERIFY2(!target.isEmpty(), failure("the dock shows no icon of the app"));

    // Gamma onto the near part of Alpha: just before it.
    std::optional<QPoint> source = startDragSource({QStringLiteral("--app"), gammaApp.id});
    QVERIFY2(source, "the drag source didn't come up");
    PointerInput::drag(*source, QPoint(target.left() + target.width() / 5, target.center().y()));
    QVERIFY2(QTest::qWaitFor(
                 [&] { return m_dragSource.readAllStandardOutput().contains("dropped copy"); },
                 appDeadline),
             failure("the drop wasn't taken"));
    const QStringList moved{gammaApp.id, alphaApp.id, betaApp.id};
    QVERIFY2(waitFor([&] { return savedApps() == moved; }),
             failure("the mode wasn't reordered: " + savedApps().join(u' ')));
    QVERIFY2(waitFor([&] {
                 const QRect first = iconOf(gammaApp);
                 const QRect second = iconOf(alphaApp);
                 return !first.isEmpty() && !second.isEmpty() && first.right() < second.left();
             }),
             failure("the dock doesn't show the new order"));
    m_dragSource.kill();
    m_dragSource.waitForFinished(5000);

    // Text naming an app is not an app button: refused, nothing changes.
    target = waitForIcon(gammaApp);
    source = startDragSource({QStringLiteral("--text"), betaApp.id});
    QVERIFY2(source, "the drag source didn't come up");
    PointerInput::drag(*source, QPoint(target.left() + target.width() / 5, target.center().y()));
    QVERIFY2(QTest::qWaitFor(
                 [&] { return m_dragSource.readAllStandardOutput().contains("dropped ignore"); },
                 appDeadline),
             failure("the text drop wasn't refused"));
    QCOMPARE(savedApps(), moved);
}

QTEST_MAIN(DockMenuEndToEndTest)
#include "DockMenuEndToEndTest.moc"
