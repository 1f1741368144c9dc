// The gate as the user meets it: the real program in the headless session, during a focus
// session, with two modes of the user's own, on two monitors side by side. An app of the other
// mode comes to the front and the gate panel holds it back, on the monitor of its window; Stay,
// Allow once and the switch answer it; a real Chromium with the companion extension gets a site
// of the other mode veiled and, after Stay, sent back.

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/NativeHostManifest.h"
#include "Pelorin/Models/Mode.h"

#include "Support/PageServer.h"
#include "Support/PelorinProcess.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"
#include "Support/TestBrowser.h"
#include "Support/ToolCheck.h"
#include "Support/SeededModes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

#include <cstdlib>
#include <memory>

namespace {

constexpr int appDeadline = 20000;     // ms; a step of the program on a slow machine
constexpr int browserDeadline = 60000; // ms; a cold browser start on a slow machine

const QString writerID = QStringLiteral("pelorin-e2e-writer");
const QString socialID = QStringLiteral("pelorin-e2e-social");
const QString writingModeID = QStringLiteral("e2e-writing");
const QString socialModeID = QStringLiteral("e2e-social");
const QString socialSite = QStringLiteral("social.test");
const QString workSite = QStringLiteral("work.test");

// The session's screen, split into two monitors side by side: the dock stands on the left one.
const QRect leftMonitor(0, 0, 1280, 800);
const QRect rightMonitor(1280, 0, 1280, 800);

QList<Mode> userModes()
{
    Mode writing;
    writing.id = writingModeID;
    writing.name = QStringLiteral("Writing");
    writing.symbol = QStringLiteral("pencil");
    writing.tint = Tint::amber;
    writing.apps = {writerID};

    Mode social;
    social.id = socialModeID;
    social.name = QStringLiteral("Social");
    social.symbol = QStringLiteral("bubble.left.and.bubble.right");
    social.tint = Tint::coral;
    social.apps = {socialID};
    social.sites = {socialSite};
    social.entryDelay = 2;
    return {writing, social};
}

// The pages: a work page that is one big link to the Social site (followed by a click, so that
// the browser keeps the work page to go back to), and a page of the Social site that reports
// when the extension's veil comes or goes. Both say when they are shown.
const QByteArray workPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Work notes</title></head>
<body style="margin: 0">
<a href="@SOCIAL@" style="position: fixed; inset: 0; display: block">Notes</a>
<script>
addEventListener('pageshow', () => fetch('/shown?page=work'));
</script></body></html>
)";

const QByteArray socialPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Social feed</title></head>
<body><p>What everyone is up to</p>
<script>
addEventListener('pageshow', () => fetch('/shown?page=social'));
let shown = null;
function check() {
    const host = document.getElementById('pelorin-veil');
    const now = host && host.shadowRoot ? host.shadowRoot.textContent : null;
    if (now === shown)
        return;
    shown = now;
    fetch(now === null ? '/veil?state=off' : '/veil?state=on&text=' + encodeURIComponent(now));
}
new MutationObserver(check).observe(document.documentElement, { childList: true, subtree: true });
</script></body></html>
)";

// Where the card's buttons lie in the gate panel; they take no keyboard focus (Escape and Return
// are Stay), so the test clicks them as the user does. The card is 380 px wide with 36 px of panel
// around it and 22 px of margin inside. Its last row holds "Allow once" and "Add to <mode>"
// (about 21 px high, centred together); 16 px above it the row of Stay (the left half) and the
// switch (the right half) is 34 px high.
QPoint allowOnceButton(QSize panel)
{
    return {panel.width() / 2 - 58, panel.height() - 36 - 22 - 10};
}

QPoint switchButton(QSize panel)
{
    return {panel.width() / 2 + 86, panel.height() - 36 - 22 - 21 - 16 - 17};
}

} // namespace

class GateEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void stayHidesTheAppAndBringsBackTheModesApp();
    void allowOnceLetsTheAppThrough();
    void switchingWaitsOutTheOwnersDelayThenCommits();
    void theGateStandsOnTheMonitorOfTheWindowItHolds();
    void aSiteOfAnotherModeIsVeiledAndSentBack();

private:
    // Waits up to `msecs` for `condition` while the program runs.
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline);
    // What a failure shows: `what`, the program's windows and the end of its log.
    QByteArray failure(const QString& what) const;
    // Waits for the gate panel, which must hold `key` for the Social mode, have the keyboard
    // focus and have come to rest; none (after a failure) when it doesn't.
    std::optional<SessionWindows::Window> gateFor(const QString& key, const QString& what);
    QString browserLog() const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<SessionWindows> m_apps;
    SessionWindows::Client m_writer;
    SessionWindows::Client m_social;
    QProcess m_browser;
};

void GateEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop", "xrandr"}))
        return;
    QCOMPARE(SessionWindows::screenSize(), leftMonitor.united(rightMonitor).size());
    const auto monitor = [](const QString& name, const QRect& area, const QString& output) {
        bool clean = false;
        SessionWindows::run(QStringLiteral("xrandr"),
                            {QStringLiteral("--setmonitor"), name,
                             QStringLiteral("%1/338x%2/211+%3+%4")
                                 .arg(area.width())
                                 .arg(area.height())
                                 .arg(area.x())
                                 .arg(area.y()),
                             output},
                            &clean);
        return clean;
    };
    QVERIFY2(monitor(QStringLiteral("left"), leftMonitor, QStringLiteral("screen"))
                 && monitor(QStringLiteral("right"), rightMonitor, QStringLiteral("none")),
             "the screen couldn't be split into two monitors");
}

void GateEndToEndTest::init()
{
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    m_apps = std::make_unique<SessionWindows>();
    const QString testWindow = QStringLiteral(PELORIN_TEST_WINDOW);

    // The user's own modes, saved as the program saves them, and a focus session that runs.
    QVERIFY(m_pelorin->installApp(writerID, QStringLiteral("Writer"),
                                  QStringLiteral("PelorinE2eWriter"),
                                  testWindow + QStringLiteral(" --class PelorinE2eWriter")));
    QVERIFY(m_pelorin->installApp(socialID, QStringLiteral("Chatter"),
                                  QStringLiteral("PelorinE2eSocial"),
                                  testWindow + QStringLiteral(" --class PelorinE2eSocial")));
    seedModes(*m_pelorin, userModes());
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                      {QStringLiteral("currentModeID"), writingModeID},
                                      {QStringLiteral("focusOn"), true}}));

    // The two apps, and a window of no mode in front while the program starts.
    m_social = m_apps->start(testWindow,
                             {QStringLiteral("--instance"), socialID, QStringLiteral("--class"),
                              QStringLiteral("PelorinE2eSocial"), QStringLiteral("--title"),
                              QStringLiteral("Chatter")});
    m_writer = m_apps->start(testWindow,
                             {QStringLiteral("--instance"), writerID, QStringLiteral("--class"),
                              QStringLiteral("PelorinE2eWriter"), QStringLiteral("--title"),
                              QStringLiteral("Draft")});
    const SessionWindows::Client scratch =
        m_apps->start(testWindow, {QStringLiteral("--title"), QStringLiteral("Scratch")});
    QVERIFY2(m_social && m_writer && scratch, "the test windows didn't come up");
    QVERIFY2(
        QTest::qWaitFor([&] { return SessionWindows::activeWindow() == scratch.windows.first(); },
                        appDeadline),
        "the window manager didn't activate the newest window");

    // The program says which subject the gate holds, and for which mode.
    QProcessEnvironment logging;
    logging.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("app.pelorin.Pelorin.Gate.debug=true"));
    logging.insert(QStringLiteral("PELORIN_LOG_PRIVATE_DATA"), QStringLiteral("1"));
    QVERIFY(m_pelorin->start({}, logging));
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));

    // The Writing app in front: the app the user works in.
    SessionWindows::activate(m_writer.windows.first());
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == m_writer.windows.first(); }),
             failure("the Writing app didn't come to the front"));
}

void GateEndToEndTest::cleanup()
{
    if (m_browser.state() != QProcess::NotRunning) {
        m_browser.terminate();
        if (!m_browser.waitForFinished(10000)) {
            m_browser.kill();
            m_browser.waitForFinished(5000);
        }
    }
    if (m_pelorin)
        m_pelorin->stop();
    m_apps.reset();
    m_pelorin.reset();
}

template <typename Condition>
bool GateEndToEndTest::waitFor(Condition condition, int msecs)
{
    return m_pelorin->waitWhileRunning(condition, msecs);
}

QByteArray GateEndToEndTest::failure(const QString& what) const
{
    return m_pelorin->failureReport(what);
}

std::optional<SessionWindows::Window> GateEndToEndTest::gateFor(const QString& key,
                                                                const QString& what)
{
    const auto fail = [&](const QString& message) {
        QTest::qFail(failure(message).constData(), __FILE__, __LINE__);
        return std::nullopt;
    };
    std::optional<SessionWindows::Window> gate;
    if (!waitFor([&] { return (gate = m_pelorin->gatePanel()).has_value(); }))
        return fail(QStringLiteral("no gate panel came up for ") + what);
    // The panel names the mode that owns the subject; the program says so in its log.
    const QRegularExpression holding(
        QStringLiteral("holding \"?%1\"? of \"?Social\"?").arg(QRegularExpression::escape(key)));
    if (!waitFor([&] { return holding.match(m_pelorin->log(100000)).hasMatch(); }))
        return fail(QStringLiteral("the gate didn't hold %1 for the Social mode").arg(key));
    if (!waitFor([&] { return SessionWindows::focusedWindow() == gate->id; }))
        return fail(
            QStringLiteral("the gate panel %1 never took the keyboard focus").arg(gate->id));
    // Popped in and at rest: two readings agree.
    std::optional<SessionWindows::Window> last;
    const bool resting = waitFor([&] {
        const std::optional<SessionWindows::Window> now = m_pelorin->gatePanel();
        const bool same = now && last && now->geometry == last->geometry;
        last = now;
        return same;
    });
    if (!resting)
        return fail(QStringLiteral("the gate panel didn't come to rest"));
    return last;
}

void GateEndToEndTest::stayHidesTheAppAndBringsBackTheModesApp()
{
    SessionWindows::activate(m_social.windows.first());
    if (!gateFor(socialID, QStringLiteral("the Social app during a focus session")))
        return;

    // Escape on the panel is Stay.
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    QVERIFY2(waitFor([&] { return !m_pelorin->gatePanel(); }),
             failure("Stay didn't close the gate panel"));
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == m_writer.windows.first(); }),
             failure("Stay didn't bring back the Writing app"));
    QVERIFY2(waitFor([&] { return SessionWindows::isIconified(m_social.windows.first()); }),
             failure("Stay didn't hide the Social app"));
}

void GateEndToEndTest::allowOnceLetsTheAppThrough()
{
    SessionWindows::activate(m_social.windows.first());
    const std::optional<SessionWindows::Window> gate =
        gateFor(socialID, QStringLiteral("the Social app during a focus session"));
    if (!gate)
        return;

    SessionWindows::click(gate->id, allowOnceButton(gate->geometry.size()));
    QVERIFY2(waitFor([&] { return !m_pelorin->gatePanel(); }),
             failure("Allow once didn't close the gate panel"));
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == m_social.windows.first(); }),
             failure("Allow once didn't bring the Social app to the front"));
    QVERIFY(!SessionWindows::isIconified(m_social.windows.first()));
    // Let through, not added: the Writing mode still lists only its own app.
    ModeStore store(false, m_pelorin->applicationSupport(QStringLiteral("Modes.store")));
    const std::optional<QList<Mode>> saved = store.load().modes;
    QVERIFY(saved && !saved->isEmpty());
    QCOMPARE(saved->first().apps, QStringList{writerID});
}

void GateEndToEndTest::switchingWaitsOutTheOwnersDelayThenCommits()
{
    SessionWindows::activate(m_social.windows.first());
    const std::optional<SessionWindows::Window> gate =
        gateFor(socialID, QStringLiteral("the Social app during a focus session"));
    if (!gate)
        return;

    QElapsedTimer pressed;
    pressed.start();
    SessionWindows::click(gate->id, switchButton(gate->geometry.size()));
    const auto current = [&] {
        return m_pelorin->defaults().value(QStringLiteral("currentModeID")).toString();
    };
    QVERIFY2(waitFor([&] { return current() == socialModeID; }),
             failure("the switch to Social never committed (current mode: " + current() + ")"));
    // Social's entry delay is 2 s; timers may fire a little early.
    QVERIFY2(pressed.elapsed() >= 1500,
             qPrintable(QStringLiteral("committed %1 ms after the press").arg(pressed.elapsed())));

    // In the mode that owns it, the app is let through and comes to the front.
    QVERIFY2(waitFor([&] { return !m_pelorin->gatePanel(); }),
             failure("the gate panel stayed up after switching to the mode that owns the app"));
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == m_social.windows.first(); }),
             failure("the Social app didn't come to the front after the switch"));
}

void GateEndToEndTest::theGateStandsOnTheMonitorOfTheWindowItHolds()
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    QVERIFY(dock && leftMonitor.contains(dock->geometry.center()));
    // The Social app's window on the right monitor, far from the dock.
    const quint32 social = m_social.windows.first();
    SessionWindows::run(QStringLiteral("xdotool"),
                        {QStringLiteral("windowmove"), QString::number(social),
                         QStringLiteral("1700"), QStringLiteral("200")});
    SessionWindows::activate(social);
    const std::optional<SessionWindows::Window> gate =
        gateFor(socialID, QStringLiteral("the Social app on the right monitor"));
    if (!gate)
        return;
    // A centred panel there: across its middle, and wholly on it.
    QVERIFY2(rightMonitor.contains(gate->geometry),
             failure(QStringLiteral("the gate panel stands at %1,%2 %3x%4")
                         .arg(gate->geometry.x())
                         .arg(gate->geometry.y())
                         .arg(gate->geometry.width())
                         .arg(gate->geometry.height())));
    QVERIFY2(
        std::abs(gate->geometry.center().x() - rightMonitor.center().x()) <= 2,
        failure(
            QStringLiteral("the gate panel's middle is at x %1").arg(gate->geometry.center().x())));
}

QString GateEndToEndTest::browserLog() const
{
    QFile log(m_pelorin->path(QStringLiteral("browser.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QStringLiteral("\n--- the browser's log:\n")
        + QString::fromUtf8(log.readAll().right(3000));
}

void GateEndToEndTest::aSiteOfAnotherModeIsVeiledAndSentBack()
{
    const QString program = TestBrowser::program();
    PELORIN_REQUIRE(!program.isEmpty(),
                    "Chromium isn't installed: the browser half of the gate can't run here");
    // Both sites are served here; the browser maps their names to 127.0.0.1.
    PageServer server;
    QVERIFY(server.listen());
    server.setPage(QStringLiteral("/work"),
                   QByteArray(workPage).replace(
                       "@SOCIAL@", server.url(socialSite, QStringLiteral("/social")).toEncoded()));
    server.setPage(QStringLiteral("/social"), socialPage);

    // With its own profile folder, the browser looks for the bridge host's manifest inside it.
    for (const char* folder : {"profile/NativeMessagingHosts", "tmp"})
        QVERIFY(QDir(m_pelorin->path(QString())).mkpath(QLatin1String(folder)));
    QFile manifest(m_pelorin->path(QStringLiteral("profile/NativeMessagingHosts/"))
                   + NativeHostManifest::fileName());
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    manifest.write(NativeHostManifest::content(QStringLiteral(PELORIN_BRIDGE_PATH),
                                               BrowserBridge::extensionOrigin()));
    manifest.close();

    // A real browser window on the session's display, sharing the program's folders.
    const QString extension = QStringLiteral(PELORIN_SOURCE_DIR "/extension");
    QProcessEnvironment environment = m_pelorin->environment();
    environment.insert(QStringLiteral("TMPDIR"), m_pelorin->path(QStringLiteral("tmp")));
    TestBrowser::start(
        m_browser, program, environment, m_pelorin->path(QStringLiteral("profile")), extension,
        m_pelorin->path(QStringLiteral("browser.log")),
        {QStringLiteral("--password-store=basic"),
         QStringLiteral("--disable-features=HttpsUpgrades"),
         QStringLiteral("--window-size=900,600"),
         QStringLiteral("--host-resolver-rules=MAP %1 127.0.0.1, MAP %2 127.0.0.1")
             .arg(socialSite, workSite),
         server.url(workSite, QStringLiteral("/work")).toString()});
    PELORIN_REQUIRE(
        m_browser.waitForStarted(10000),
        qPrintable(QStringLiteral("Chromium can't start here: ") + m_browser.errorString()));
    std::optional<SessionWindows::Window> browserWindow =
        TestBrowser::window(m_browser, browserDeadline);
    PELORIN_REQUIRE(browserWindow,
                    qPrintable(QStringLiteral("Chromium shows no window here:") + browserLog()));

    SessionWindows::activate(browserWindow->id);
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == browserWindow->id; },
                     browserDeadline),
             failure("the browser didn't come to the front"));
    QVERIFY2(
        waitFor(
            [&] { return server.find(QStringLiteral("/shown"), QStringLiteral("page=work")) >= 0; },
            browserDeadline),
        failure("the browser didn't show the work page" + browserLog()));

    // The user follows the link to the Social site: the extension covers the tab, naming the mode.
    // A click can come before the page takes input (or while the window still settles its
    // size): it is made again, on the window as it is then, until the Social page shows.
    const auto socialShown = [&] {
        return server.find(QStringLiteral("/shown"), QStringLiteral("page=social")) >= 0;
    };
    for (int attempt = 0; attempt < 5 && !socialShown(); ++attempt) {
        for (const SessionWindows::Window& window :
             SessionWindows::visibleWindows(m_browser.processId())) {
            if (window.id == browserWindow->id)
                browserWindow = window;
        }
        SessionWindows::click(browserWindow->id,
                              browserWindow->geometry.center() - browserWindow->geometry.topLeft());
        waitFor(socialShown, 3000);
    }
    qsizetype veiled = -1;
    QVERIFY2(waitFor([&] { return (veiled = server.find(QStringLiteral("/veil"))) >= 0; },
                     browserDeadline),
             failure("the Social site's tab was never veiled\n--- pages:\n" + server.describe()
                     + browserLog()));
    const QUrlQuery veil(server.requests.at(veiled));
    QCOMPARE(veil.queryItemValue(QStringLiteral("state")), QStringLiteral("on"));
    const QString veilText = veil.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    QVERIFY2(veilText.contains(socialSite) && veilText.contains(QStringLiteral("Social")),
             qPrintable(veilText));
    const qsizetype social = server.find(QStringLiteral("/shown"), QStringLiteral("page=social"));
    QVERIFY(social >= 0);

    // Then the gate panel holds the site; Stay takes the tab back to the page before.
    if (!gateFor(socialSite, QStringLiteral("the veiled Social site")))
        return;
    SessionWindows::pressKeys({QStringLiteral("Escape")});
    QVERIFY2(waitFor([&] { return !m_pelorin->gatePanel(); }),
             failure("Stay didn't close the gate panel"));
    QVERIFY2(waitFor(
                 [&] {
                     return server.find(QStringLiteral("/shown"), QStringLiteral("page=work"),
                                        social)
                         >= 0;
                 },
                 browserDeadline),
             failure("Stay didn't send the tab back from the Social site\n--- pages:\n"
                     + server.describe() + browserLog()));
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == browserWindow->id; }),
             failure("Stay didn't bring the browser back to the front"));
}

QTEST_GUILESS_MAIN(GateEndToEndTest)
#include "GateEndToEndTest.moc"
