// The program as the user starts it, in the headless session: the first run opens the
// onboarding, a settings page can be asked for on the command line, the dock stands at the
// bottom edge, SIGTERM quits through the quit steps, and losing the session bus doesn't end it.

#include "Support/PrivateSessionBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Runs a command of the session's tools and gives its standard output.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

struct Window {
    QString id;
    QString name;
    QString type;
    QRect geometry;
};

// The visible windows of a process.
QList<Window> windowsOf(qint64 pid)
{
    QList<Window> windows;
    const QStringList ids = run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(pid)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        Window window;
        window.id = id;
        const QString props = run(QStringLiteral("xprop"),
                                  {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_WINDOW_TYPE"),
                                   QStringLiteral("WM_NAME")});
        const QRegularExpression name(QStringLiteral("WM_NAME\\(\\w+\\) = \"(.*)\""));
        window.name = name.match(props).captured(1);
        const QRegularExpression type(QStringLiteral("_NET_WM_WINDOW_TYPE\\(ATOM\\) = (\\S+)"));
        window.type = type.match(props).captured(1);
        const QString shape = run(QStringLiteral("xdotool"),
                                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        const auto value = [&](const QString& key) {
            return QRegularExpression(key + QStringLiteral("=(-?\\d+)")).match(shape).captured(1).toInt();
        };
        window.geometry = QRect(value(QStringLiteral("X")), value(QStringLiteral("Y")),
                                value(QStringLiteral("WIDTH")), value(QStringLiteral("HEIGHT")));
        windows.append(window);
    }
    return windows;
}

} // namespace

class PelorinAppTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aFirstRunOpensTheOnboarding();
    void theDockStandsAtTheBottomEdgeAndSettingsOpenOnTheAskedPage();
    void aDockJustStartedMapsNoLibraryOfACardOrSound();
    void startingAToolLeavesItRunning();
    void sigtermQuitsThroughTheQuitSteps();
    void losingTheSessionBusLeavesItRunning();

private:
    void markOnboardingDone();
    // `extra` is added to the environment; with `logFile`, standard error goes there.
    void launch(const QStringList& arguments = {},
                const QProcessEnvironment& extra = QProcessEnvironment(),
                const QString& logFile = QString());
    std::optional<Window> waitForWindow(const std::function<bool(const Window&)>& matches);

    std::unique_ptr<QTemporaryDir> m_home;
    QProcess m_pelorin;
};

void PelorinAppTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void PelorinAppTest::cleanup()
{
    if (m_pelorin.state() != QProcess::NotRunning) {
        m_pelorin.kill();
        m_pelorin.waitForFinished(5000);
    }
}

void PelorinAppTest::markOnboardingDone()
{
    QDir(m_home->path()).mkpath(QStringLiteral("config/Pelorin"));
    QFile defaults(m_home->filePath(QStringLiteral("config/Pelorin/app.pelorin.Pelorin.json")));
    QVERIFY(defaults.open(QIODevice::WriteOnly));
    defaults.write("{\n    \"onboardingDone\": true\n}\n");
}

void PelorinAppTest::launch(const QStringList& arguments, const QProcessEnvironment& extra,
                            const QString& logFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home->filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(extra);
    m_pelorin.setProcessEnvironment(environment);
    if (logFile.isEmpty()) {
        m_pelorin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
        m_pelorin.setProcessChannelMode(QProcess::SeparateChannels);
        m_pelorin.setStandardErrorFile(logFile);
    }
    m_pelorin.setStandardOutputFile(QProcess::nullDevice());
    m_pelorin.setStandardInputFile(QProcess::nullDevice());
    m_pelorin.start(QStringLiteral(PELORIN_APP_PATH), arguments);
    QVERIFY(m_pelorin.waitForStarted());
}

std::optional<Window> PelorinAppTest::waitForWindow(const std::function<bool(const Window&)>& matches)
{
    std::optional<Window> found;
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
            if (m_pelorin.state() == QProcess::NotRunning)
                return true;
            for (const Window& window : windowsOf(m_pelorin.processId())) {
                if (matches(window)) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        15000);
    return found;
}

void PelorinAppTest::aFirstRunOpensTheOnboarding()
{
    launch();
    const auto onboarding = waitForWindow([](const Window& w) { return w.name == QLatin1String("Welcome to Pelorin"); });
    QVERIFY2(onboarding, "no onboarding window");
}

void PelorinAppTest::theDockStandsAtTheBottomEdgeAndSettingsOpenOnTheAskedPage()
{
    markOnboardingDone();
    launch({QStringLiteral("--settings-page"), QStringLiteral("dock")});

    const auto dock = waitForWindow([](const Window& w) { return w.type == QLatin1String("_NET_WM_WINDOW_TYPE_DOCK"); });
    QVERIFY2(dock, "no dock window");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The panel reaches past the bottom edge by its overhang, centred on the screen and no wider
    // than it (its window spans what the bar draws).
    QVERIFY2(dock->geometry.bottom() >= screen.bottom(), qPrintable(QStringLiteral("dock at %1,%2 %3x%4")
             .arg(dock->geometry.x()).arg(dock->geometry.y()).arg(dock->geometry.width()).arg(dock->geometry.height())));
    QVERIFY(dock->geometry.top() > screen.center().y());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(dock->geometry.width() > 0 && dock->geometry.width() <= available.width());
    QVERIFY2(qAbs(dock->geometry.center().x() - available.center().x()) <= 1,
             qPrintable(QStringLiteral("dock from x %1, %2 wide").arg(dock->geometry.x()).arg(dock->geometry.width())));

    const auto settings = waitForWindow([](const Window& w) { return w.name == QLatin1String("Pelorin Settings"); });
    QVERIFY2(settings, "no settings window");
}

void PelorinAppTest::aDockJustStartedMapsNoLibraryOfACardOrSound()
{
    // The calendar's, the task lists', the sound server's and the sound cues' libraries come with
    // their modules, when first used. The app icons (PNG pictures among them) load no image
    // format plugin. SQLite comes with the mode store's module for the store's work, and goes
    // with it once the store has none left.
    markOnboardingDone();
    launch();
    const auto dock = waitForWindow([](const Window& w) { return w.type == QLatin1String("_NET_WM_WINDOW_TYPE_DOCK"); });
    QVERIFY2(dock, "no dock window");
    const auto maps = [this] {
        QFile file(QStringLiteral("/proc/%1/maps").arg(m_pelorin.processId()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray mapped = maps();
    QVERIFY(!mapped.isEmpty());
    for (const char* library : {"libical.so", "libecal", "libedataserver", "libpulse", "libQt6Multimedia",
                                "/imageformats/", "libQt6Sql"})
        QVERIFY2(!mapped.contains(library), library);
    QTRY_VERIFY_WITH_TIMEOUT(!maps().contains("libsqlite3"), 5000);
    QVERIFY(!maps().contains("pelorin-modestore"));
}

void PelorinAppTest::startingAToolLeavesItRunning()
{
    // The desktop's settings are read at start with the `gsettings` tool, started from a
    // background queue. Qt runs the child's first steps on a small stack borrowed from that
    // thread; with the loader printing every symbol it looks up, a lookup made there overran it
    // and broke the thread's own frames.
    markOnboardingDone();
    const QString logs = m_home->filePath(QStringLiteral("loader"));
    QProcessEnvironment loader;
    loader.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("bindings"));
    loader.insert(QStringLiteral("LD_DEBUG_OUTPUT"), logs);
    launch({}, loader);
    QVERIFY(waitForWindow([](const Window& w) { return w.type == QLatin1String("_NET_WM_WINDOW_TYPE_DOCK"); }));
    // The loader writes one log per process: the program's and its tools'.
    const QDir home(m_home->path());
    QTRY_VERIFY_WITH_TIMEOUT(home.entryList({QStringLiteral("loader.*")}, QDir::Files).size() >= 2, 10000);
    QTest::qWait(1000);
    QCOMPARE(m_pelorin.state(), QProcess::Running);
}

void PelorinAppTest::sigtermQuitsThroughTheQuitSteps()
{
    markOnboardingDone();
    launch();
    QVERIFY(waitForWindow([](const Window& w) { return w.type == QLatin1String("_NET_WM_WINDOW_TYPE_DOCK"); }));

    ::kill(pid_t(m_pelorin.processId()), SIGTERM);
    QVERIFY(m_pelorin.waitForFinished(10000));
    QCOMPARE(m_pelorin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_pelorin.exitCode(), 0);
    // The modes seeded at start were written out before the process ended.
    QVERIFY(QFile::exists(m_home->filePath(QStringLiteral("data/Pelorin/Modes.store"))));
}

void PelorinAppTest::losingTheSessionBusLeavesItRunning()
{
    // A bus of this test's own, so that the session's bus stays up for everyone else. It has a
    // runtime folder of its own too: what it starts for the program (the accessibility bus) would
    // otherwise take the session's sockets and remove them when this bus goes.
    PrivateSessionBus bus;
    const QString address = bus.start();
    QVERIFY(!address.isEmpty());

    markOnboardingDone();
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    const QString log = m_home->filePath(QStringLiteral("pelorin.log"));
    launch({}, extra, log);
    QVERIFY(waitForWindow(
        [](const Window& w) { return w.type == QLatin1String("_NET_WM_WINDOW_TYPE_DOCK"); }));
    QTest::qWait(1000); // the program's bus connections settle

    bus.stop();
    const auto logText = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QVERIFY2(QTest::qWaitFor(
                 [&] { return logText().contains(QLatin1String("session bus went away")); }, 10000),
             qPrintable(logText().right(3000)));
    QTest::qWait(2000);
    QVERIFY2(m_pelorin.state() == QProcess::Running, qPrintable(logText().right(3000)));
}

QTEST_MAIN(PelorinAppTest)
#include "PelorinAppTest.moc"
