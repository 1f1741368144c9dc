// The dock's stack tiles as the user meets them: the real program in the headless session. The
// tiles stand only while Pelorin is the whole dock; a minimized window gets a tile that brings it
// back; the Trash tile follows the Trash and takes files dropped on it; the Downloads tile lists
// the folder's newest files. The pointer is moved and clicked through XTest.

#include "Pelorin/Models/Mode.h"
#include "Support/PelorinProcess.h"
#include "Support/PointerInput.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/SeededModes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <memory>

#include <signal.h>

namespace {

constexpr int appDeadline = 20000; // ms; a step of the program on a slow machine

const QString appID = QStringLiteral("pelorin-e2e-delta");
const QString appClass = QStringLiteral("PelorinE2eDelta");
const QString windowTitle = QStringLiteral("Delta sketch");
const QRgb appColour = qRgb(255, 0, 255);

Mode work()
{
    Mode mode;
    mode.id = QStringLiteral("e2e-work");
    mode.name = QStringLiteral("Work");
    mode.symbol = QStringLiteral("pencil");
    mode.tint = Tint::blue;
    mode.apps = {appID};
    return mode;
}

} // namespace

class StackTilesEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void noTilesWhileAnotherDockLeads();
    void minimizedWindowComesBackOnClick();
    void trashFollowsTheTrashAndTakesDrops_data();
    void trashFollowsTheTrashAndTakesDrops();
    void downloadsListsTheNewestFiles();

private:
    // Starts the program (the one made beforehand, if any) with the one app installed (icon of `appColour`), "Replace the system
    // dock" as given, and a minimized window of the app.
    void startWith(bool replaceDock, const QProcessEnvironment& extraEnvironment = {});
    // Makes the session's GVfs see the Trash in the program's data folder, as it does in a
    // user's session: the session's bus starts GVfs's daemons with the program's folders from
    // now on, and those already running, with the session's own folders, are ended.
    void gvfsSeesTheProgramsFolders();
    // Ends the session's GVfs daemons: the bus starts them again when a program next needs them.
    static void endGvfsDaemons();
    // The pid of the session's GVfs daemon and the programs it started (its backends); empty when
    // none runs.
    static QList<qint64> gvfsDaemons();
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline);
    QByteArray failure(const QString& what) const;
    QImage dockImage() const;
    // The columns of the dock's picture where the app's icon shows, as runs left to right, in
    // screen coordinates.
    QList<QRect> appIcons() const;
    // The centre of the stack tile `places` places after the minimized window's tile (before
    // it when negative): tiles are as wide as the icon and stand about a quarter of it apart.
    static QPoint tileBeside(const QRect& minimizedTile, int places);
    QString trashFiles() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<SessionWindows> m_apps;
    SessionWindows::Client m_client;
    QProcess m_dragSource;
};

void StackTilesEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop", "gio"}))
        return;
}

void StackTilesEndToEndTest::startWith(bool replaceDock, const QProcessEnvironment& extraEnvironment)
{
    if (!m_pelorin)
        m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    m_apps = std::make_unique<SessionWindows>();
    const QString testWindow = QStringLiteral(PELORIN_TEST_WINDOW);
    QVERIFY(m_pelorin->installApp(appID, QStringLiteral("Delta"), appClass,
                                  testWindow + QStringLiteral(" --class ") + appClass, appColour));
    seedModes(*m_pelorin, {work()});
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                      {QStringLiteral("currentModeID"), work().id},
                                      {QStringLiteral("replaceDock"), replaceDock}}));
    QVERIFY(QDir().mkpath(m_pelorin->path(QStringLiteral("home/Downloads"))));

    m_client = m_apps->start(
        testWindow, {QStringLiteral("--class"), appClass, QStringLiteral("--title"), windowTitle},
        m_pelorin->environment());
    QVERIFY2(m_client, "the app's window didn't come up");
    SessionWindows::run(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowminimize"), QString::number(m_client.windows.first())});
    QVERIFY(QTest::qWaitFor([&] { return SessionWindows::isIconified(m_client.windows.first()); },
                            5000));

    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY(m_pelorin->start({}, extraEnvironment));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));
}

QList<qint64> StackTilesEndToEndTest::gvfsDaemons()
{
    bool clean = false;
    const QString answer = SessionWindows::run(
        QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
         QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
         QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
         QStringLiteral("org.gtk.vfs.Daemon")},
        &clean);
    // "(uint32 1234,)"; an error when the name has no owner.
    const QRegularExpressionMatch pid =
        QRegularExpression(QStringLiteral("uint32 (\\d+)")).match(answer);
    if (!clean || !pid.hasMatch())
        return {};
    QList<qint64> daemons{pid.captured(1).toLongLong()};
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(daemons.first()));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray& child : children.readAll().simplified().split(' ')) {
            if (!child.isEmpty())
                daemons.append(child.toLongLong());
        }
    }
    return daemons;
}

void StackTilesEndToEndTest::gvfsSeesTheProgramsFolders()
{
    QVERIFY2(QFile::exists(QStringLiteral("/usr/libexec/gvfsd-trash")),
             "GVfs's Trash daemon is missing: install gvfs and gvfs-daemons (scripts/setup)");
    const QProcessEnvironment environment = m_pelorin->environment();
    bool clean = false;
    SessionWindows::run(
        QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
         QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
         QStringLiteral("org.freedesktop.DBus.UpdateActivationEnvironment"),
         QStringLiteral("{'HOME': '%1', 'XDG_DATA_HOME': '%2'}")
             .arg(environment.value(QStringLiteral("HOME")),
                  environment.value(QStringLiteral("XDG_DATA_HOME")))},
        &clean);
    QVERIFY2(clean, "the session's bus didn't take the program's folders");
    endGvfsDaemons();
}

void StackTilesEndToEndTest::endGvfsDaemons()
{
    const QList<qint64> running = gvfsDaemons();
    for (const qint64 pid : running)
        ::kill(pid_t(pid), SIGTERM);
    QVERIFY2(QTest::qWaitFor([] { return gvfsDaemons().isEmpty(); }, appDeadline),
             "the session's GVfs daemon didn't end");
}

void StackTilesEndToEndTest::cleanup()
{
    if (m_dragSource.state() != QProcess::NotRunning) {
        m_dragSource.kill();
        m_dragSource.waitForFinished(5000);
    }
    if (m_pelorin)
        m_pelorin->stop();
    if (m_apps)
        m_apps->stopAll();
    m_apps.reset();
    m_pelorin.reset();
}

template <typename Condition>
bool StackTilesEndToEndTest::waitFor(Condition condition, int msecs)
{
    return m_pelorin->waitWhileRunning(condition, msecs);
}

QByteArray StackTilesEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what);
}

QImage StackTilesEndToEndTest::dockImage() const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return {};
    const QRect area = dock->geometry;
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QList<QRect> StackTilesEndToEndTest::appIcons() const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    const QImage image = dockImage();
    if (!dock || image.isNull())
        return {};
    QList<QRect> runs;
    QRect run;
    for (int x = 0; x < image.width(); ++x) {
        QRect column;
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (appColour & 0xFFFFFF)) {
                column |= QRect(x, y, 1, 1);
                ++count;
            }
        }
        if (count >= 8) {
            run |= column;
        } else if (!run.isEmpty()) {
            if (run.width() >= 8)
                runs.append(run.translated(dock->geometry.topLeft()));
            run = QRect();
        }
    }
    return runs;
}

QPoint StackTilesEndToEndTest::tileBeside(const QRect& minimizedTile, int places)
{
    return minimizedTile.center() + QPoint(places * minimizedTile.width() * 5 / 4, 0);
}

QString StackTilesEndToEndTest::trashFiles() const
{
    return m_pelorin->dataHome() + QStringLiteral("/Trash/files");
}

void StackTilesEndToEndTest::noTilesWhileAnotherDockLeads()
{
    startWith(false);
    QList<QRect> icons;
    QVERIFY2(waitFor([&] { return !(icons = appIcons()).isEmpty(); }),
             failure("the dock shows no icon of the app"));
    // The minimized windows are scanned every 5 s; give them that and more.
    QTest::qWait(6000);
    icons = appIcons();
    QVERIFY2(appIcons().size() == 1,
             failure("a minimized window's tile stands while another dock leads"));
}

void StackTilesEndToEndTest::minimizedWindowComesBackOnClick()
{
    startWith(true);
    // The mode's app, then its minimized window's tile (its icon under a window badge).
    QList<QRect> icons;
    QVERIFY2(waitFor([&] { return (icons = appIcons()).size() == 2; }),
             failure("no tile of the minimized window"));
    const QPoint tile = icons.last().center();
    PointerInput::click(tile);
    QVERIFY2(waitFor([&] { return !SessionWindows::isIconified(m_client.windows.first()); }),
             failure("a click on the tile didn't bring the window back"));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY2(waitFor([&] { return appIcons().size() == 1; }),
             failure("the tile stayed after its window came back"));
}

void StackTilesEndToEndTest::trashFollowsTheTrashAndTakesDrops_data()
{
    QTest::addColumn<bool>("gvfs");
    // Most desktops run GVfs: the Trash is read and followed through its trash:/// daemon.
    QTest::newRow("through GVfs") << true;
    // Without it the Trash folder itself is read and followed.
    QTest::newRow("without GVfs") << false;
}

void StackTilesEndToEndTest::trashFollowsTheTrashAndTakesDrops()
{
    QFETCH(bool, gvfs);
    QProcessEnvironment gio;
    if (!gvfs)
        gio.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    if (gvfs)
        gvfsSeesTheProgramsFolders();
    else
        endGvfsDaemons();
    if (QTest::currentTestFailed())
        return;
    startWith(true, gio);
    if (QTest::currentTestFailed())
        return;
    // The program follows trash:/// through GVfs, whose Trash daemon then runs; without GVfs none.
    const auto trashDaemonRuns = [] {
        for (const qint64 pid : gvfsDaemons()) {
            QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (command.open(QIODevice::ReadOnly) && command.readAll().contains("gvfsd-trash"))
                return true;
        }
        return false;
    };
    if (gvfs)
        QVERIFY2(waitFor(trashDaemonRuns), failure("GVfs's Trash daemon didn't start"));
    QList<QRect> icons;
    QVERIFY2(waitFor([&] { return (icons = appIcons()).size() == 2; }),
             failure("no tile of the minimized window"));
    const std::optional<QPoint> trash = tileBeside(icons.last(), 1);
    SessionWindows::movePointer(QPoint(10, 10));
    QTest::qWait(800);
    const QRect tileArea(trash->x() - 12, trash->y() - 12, 24, 24);
    const auto tilePicture = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, tileArea.x(), tileArea.y(), tileArea.width(), tileArea.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage empty = tilePicture();

    // A file dropped on the tile goes to the Trash, which then shows full.
    const QString file = m_pelorin->path(QStringLiteral("old-draft.txt"));
    {
        QFile draft(file);
        QVERIFY(draft.open(QIODevice::WriteOnly));
        draft.write("draft\n");
    }
    m_dragSource.setProcessEnvironment(m_pelorin->environment());
    m_dragSource.start(QStringLiteral(PELORIN_DRAG_SOURCE),
                       {QStringLiteral("--url"), QUrl::fromLocalFile(file).toString()});
    QVERIFY(m_dragSource.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return m_dragSource.readAllStandardOutput().contains("ready"); },
                            appDeadline));
    QList<SessionWindows::Window> sourceWindows;
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !(sourceWindows = SessionWindows::visibleWindows(m_dragSource.processId()))
                        .isEmpty();
        },
        appDeadline));
    PointerInput::drag(sourceWindows.first().geometry.center(), *trash);
    QVERIFY2(waitFor([&] { return !QFile::exists(file); }),
             failure("the dropped file didn't leave its folder"));
    QVERIFY2(QFile::exists(trashFiles() + QStringLiteral("/old-draft.txt")),
             failure("the dropped file isn't in the Trash"));
    SessionWindows::movePointer(QPoint(10, 10));
    QVERIFY2(waitFor([&] { return tilePicture() != empty; }),
             failure("the Trash tile didn't turn full"));

    QProcessEnvironment outside = m_pelorin->environment();
    outside.insert(gio);
    const auto runGio = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(outside);
        process.start(QStringLiteral("gio"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    };

    // Emptied from outside, the tile follows: empty again. Through GVfs as a file manager empties
    // it; without GVfs, where `gio trash --empty` can't, by removing what the Trash holds.
    if (gvfs) {
        QVERIFY(runGio({QStringLiteral("trash"), QStringLiteral("--empty")}));
        QVERIFY(QDir(trashFiles()).isEmpty());
    } else {
        for (const char* part : {"/Trash/files", "/Trash/info"}) {
            const QDir folder(m_pelorin->dataHome() + QLatin1String(part));
            for (const QString& name : folder.entryList(QDir::Files | QDir::NoDotAndDotDot))
                QVERIFY(QFile::remove(folder.filePath(name)));
        }
    }
    QVERIFY2(waitFor([&] { return tilePicture() == empty; }),
             failure("the Trash tile didn't follow the emptied Trash"));

    // And a file trashed from outside fills it again.
    QFile other(m_pelorin->path(QStringLiteral("other.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    QVERIFY(runGio({QStringLiteral("trash"), other.fileName()}));
    QVERIFY2(waitFor([&] { return tilePicture() != empty; }),
             failure("the Trash tile didn't follow a file trashed from outside"));
    if (!gvfs)
        QVERIFY2(!trashDaemonRuns(), "GVfs's Trash daemon runs, though nothing here uses GVfs");
}

void StackTilesEndToEndTest::downloadsListsTheNewestFiles()
{
    startWith(true);
    const QString downloads = m_pelorin->path(QStringLiteral("home/Downloads"));
    for (const char* name : {"report.pdf", "photo.png", ".partial"}) {
        QFile file(downloads + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QList<QRect> icons;
    QVERIFY2(waitFor([&] { return (icons = appIcons()).size() == 2; }),
             failure("no tile of the minimized window"));
    // The Downloads tile stands just before the minimized window's tile.
    const std::optional<QPoint> tile = tileBeside(icons.last(), -1);
    PointerInput::click(*tile);
    QList<SessionWindows::Window> list;
    QVERIFY2(waitFor([&] {
                 for (const SessionWindows::Window& window : m_pelorin->windows()) {
                     if (window.name == QStringLiteral("Downloads")
                         && window.geometry.width() == 300)
                         list.append(window);
                 }
                 return !list.isEmpty();
             }),
             failure("a click on the tile didn't open the list"));
    QVERIFY2(list.first().geometry.bottom() < tile->y(), failure("the list doesn't open above"));
    // A header and two rows (the hidden file is left out): taller than the header alone.
    QVERIFY2(waitFor([&] {
                 const QList<SessionWindows::Window> now =
                     SessionWindows::windowsNamed("Downloads");
                 for (const SessionWindows::Window& window : now) {
                     if (window.geometry.width() == 300 && window.geometry.height() > 100)
                         return true;
                 }
                 return false;
             }),
             failure("the list shows no rows"));

    // A second click on the tile closes it.
    PointerInput::click(*tile);
    QVERIFY2(waitFor([&] {
                 for (const SessionWindows::Window& window : m_pelorin->windows()) {
                     if (window.name == QStringLiteral("Downloads")
                         && window.geometry.width() == 300)
                         return false;
                 }
                 return true;
             }),
             failure("a second click didn't close the list"));
}

QTEST_MAIN(StackTilesEndToEndTest)
#include "StackTilesEndToEndTest.moc"
