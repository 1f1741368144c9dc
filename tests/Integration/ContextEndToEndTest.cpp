// A mode's context as the user meets it: the real program in the headless session, two apps of
// the Writing mode and a page of its site open in a real Chromium with the companion extension.
// After more than two minutes in Writing the user switches to Social, closes one of the apps
// there, and comes back: the context card offers the closed app and the page, and "Restore"
// starts the app again and has the browser open the page.

#include "Pelorin/Core/BrowserBridge.h"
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
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int appDeadline = 20000;     // ms; a step of the program on a slow machine
constexpr int browserDeadline = 60000; // ms; a cold browser start on a slow machine

const QString writerID = QStringLiteral("pelorin-e2e-writer");
const QString notesID = QStringLiteral("pelorin-e2e-notes");
const QString socialID = QStringLiteral("pelorin-e2e-social");
const QString workSite = QStringLiteral("work.test");

// Both modes wait a second before a switch commits, so that no switch is ever suggested to them.
QList<Mode> userModes()
{
    Mode writing;
    writing.id = QStringLiteral("e2e-writing");
    writing.name = QStringLiteral("Writing");
    writing.symbol = QStringLiteral("pencil");
    writing.tint = Tint::teal;
    writing.apps = {writerID, notesID};
    writing.sites = {workSite};
    writing.entryDelay = 1;

    Mode social;
    social.id = QStringLiteral("e2e-social");
    social.name = QStringLiteral("Social");
    social.symbol = QStringLiteral("bubble.left.and.bubble.right");
    social.tint = Tint::coral;
    social.apps = {socialID};
    social.entryDelay = 1;
    return {writing, social};
}

const QByteArray workPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Launch notes</title></head>
<body><p>Notes for the launch</p>
<script>addEventListener('pageshow', () => fetch('/shown?page=work'));</script>
</body></html>
)";

} // namespace

class ContextEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void comingBackToAModeOffersWhatWasClosedAndRestoresIt();

private:
    template <typename Condition>
    bool waitFor(Condition condition, int msecs = appDeadline)
    {
        return m_pelorin->waitWhileRunning(condition, msecs);
    }
    QByteArray failure(const QString& what) const
    {
        return m_pelorin->failureReport(what) + browserLog().toUtf8();
    }
    QString browserLog() const;
    bool currentModeIs(const QString& id) const
    {
        return m_pelorin->defaults().value(QStringLiteral("currentModeID")).toString() == id;
    }
    // The top of the dock's bar on screen, while it shows no card. None while it shows no dock.
    std::optional<int> barTop() const;
    // The centre of the "Restore" button on screen: the middle of the pixels in the Writing
    // mode's colour just above the dock's bar (whose top is at `barTop`), where only the card's
    // button is filled with it. None without one.
    std::optional<QPoint> restoreButton(int barTop) const;

    std::unique_ptr<PelorinProcess> m_pelorin;
    std::unique_ptr<SessionWindows> m_apps;
    QProcess m_browser;
};

void ContextEndToEndTest::initTestCase()
{
    if (!SessionChecks::ready({"xdotool", "xprop"}))
        return;
}

void ContextEndToEndTest::cleanup()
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

QString ContextEndToEndTest::browserLog() const
{
    QFile log(m_pelorin->path(QStringLiteral("browser.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QStringLiteral("\n--- the browser's log:\n")
        + QString::fromUtf8(log.readAll().right(3000));
}

std::optional<int> ContextEndToEndTest::barTop() const
{
    const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
    if (!dock)
        return std::nullopt;
    const QRect area = dock->geometry;
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // Down the middle, the first pixel that isn't the screen behind the panel's empty top.
    const int x = image.width() / 2;
    const QRgb behind = image.pixel(x, 0);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb pixel = image.pixel(x, y);
        if (std::abs(qRed(pixel) - qRed(behind)) + std::abs(qGreen(pixel) - qGreen(behind))
                + std::abs(qBlue(pixel) - qBlue(behind))
            > 30)
            return area.top() + y;
    }
    return std::nullopt;
}

std::optional<QPoint> ContextEndToEndTest::restoreButton(int barTop) const
{
    const QRect area(0, std::max(0, barTop - 250), SessionWindows::screenSize().width(),
                     std::min(248, barTop - 2));
    const QImage image = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QColor tint = Tint(Tint::teal).color();
    qint64 sumX = 0;
    qint64 sumY = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (std::abs(qRed(pixel) - tint.red()) + std::abs(qGreen(pixel) - tint.green())
                    + std::abs(qBlue(pixel) - tint.blue())
                < 30) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    // A capsule of about 70 by 26 pixels, less its text.
    if (count < 300)
        return std::nullopt;
    return area.topLeft() + QPoint(int(sumX / count), int(sumY / count));
}

void ContextEndToEndTest::comingBackToAModeOffersWhatWasClosedAndRestoresIt()
{
    const QString program = TestBrowser::program();
    PELORIN_REQUIRE(!program.isEmpty(),
                    "Chromium isn't installed: the browser half of the context can't run here");

    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
    m_apps = std::make_unique<SessionWindows>();
    const QString testWindow = QStringLiteral(PELORIN_TEST_WINDOW);
    const struct {
        QString id, name, wmClass;
    } apps[] = {{writerID, QStringLiteral("Writer"), QStringLiteral("PelorinE2eWriter")},
                {notesID, QStringLiteral("Jotter"), QStringLiteral("PelorinE2eNotes")},
                {socialID, QStringLiteral("Chatter"), QStringLiteral("PelorinE2eSocial")}};
    for (const auto& app : apps)
        QVERIFY(m_pelorin->installApp(app.id, app.name, app.wmClass,
                                      testWindow + QStringLiteral(" --class ") + app.wmClass));
    seedModes(*m_pelorin, userModes());
    QVERIFY(m_pelorin->writeDefaults({{QStringLiteral("onboardingDone"), true},
                                      {QStringLiteral("currentModeID"), userModes()[0].id}}));
    SessionWindows::Client clients[3];
    for (int i = 0; i < 3; ++i) {
        clients[i] =
            m_apps->start(testWindow,
                          {QStringLiteral("--instance"), apps[i].id, QStringLiteral("--class"),
                           apps[i].wmClass, QStringLiteral("--title"), apps[i].name});
        QVERIFY2(clients[i], "the test windows didn't come up");
    }
    SessionWindows::Client& writer = clients[0];
    SessionWindows::Client& notes = clients[1];
    SessionWindows::Client& social = clients[2];

    QProcessEnvironment logging;
    logging.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("app.pelorin.Pelorin.ModeContext.debug=true"));
    logging.insert(QStringLiteral("PELORIN_LOG_PRIVATE_DATA"), QStringLiteral("1"));
    QVERIFY(m_pelorin->start({}, logging));
    QElapsedTimer inWriting; // the stretch in Writing begins as the program starts
    inWriting.start();
    QVERIFY2(waitFor([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock came up"));

    // The browser, on the Writing mode's site, with the bridge host's manifest in its profile.
    PageServer server;
    QVERIFY(server.listen());
    server.setPage(QStringLiteral("/work"), workPage);
    for (const char* folder : {"profile/NativeMessagingHosts", "tmp"})
        QVERIFY(QDir(m_pelorin->path(QString())).mkpath(QLatin1String(folder)));
    QFile manifest(m_pelorin->path(QStringLiteral("profile/NativeMessagingHosts/"))
                   + NativeHostManifest::fileName());
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    manifest.write(NativeHostManifest::content(QStringLiteral(PELORIN_BRIDGE_PATH),
                                               BrowserBridge::extensionOrigin()));
    manifest.close();
    const QString extension = QStringLiteral(PELORIN_SOURCE_DIR "/extension");
    QProcessEnvironment environment = m_pelorin->environment();
    environment.insert(QStringLiteral("TMPDIR"), m_pelorin->path(QStringLiteral("tmp")));
    const QUrl workUrl = server.url(workSite, QStringLiteral("/work"));
    TestBrowser::start(m_browser, program, environment, m_pelorin->path(QStringLiteral("profile")),
                       extension, m_pelorin->path(QStringLiteral("browser.log")),
                       {QStringLiteral("--password-store=basic"),
                        QStringLiteral("--disable-features=HttpsUpgrades"),
                        QStringLiteral("--window-size=900,600"),
                        QStringLiteral("--host-resolver-rules=MAP %1 127.0.0.1").arg(workSite),
                        workUrl.toString()});
    PELORIN_REQUIRE(
        m_browser.waitForStarted(10000),
        qPrintable(QStringLiteral("Chromium can't start here: ") + m_browser.errorString()));
    const std::optional<SessionWindows::Window> browserWindow =
        TestBrowser::window(m_browser, browserDeadline);
    PELORIN_REQUIRE(browserWindow,
                    qPrintable(QStringLiteral("Chromium shows no window here:") + browserLog()));
    SessionWindows::activate(browserWindow->id);
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == browserWindow->id; },
                     browserDeadline),
             failure("the browser didn't come to the front"));
    QVERIFY2(waitFor([&] { return server.find(QStringLiteral("/shown")) >= 0; }, browserDeadline),
             failure("the browser didn't show the work page"));

    // The stretch in Writing must last two minutes; the browser's tab is reported meanwhile.
    const qint64 rest = 125000 - inWriting.elapsed();
    if (rest > 0)
        QVERIFY2(waitFor([] { return false; }, int(rest)) || m_pelorin->isRunning(),
                 failure("the program ended during the stretch"));
    // Nothing but the bar shows in the dock now (the screen below it is empty).
    const std::optional<int> bar = barTop();
    QVERIFY(bar);
    SessionWindows::activate(social.windows.first());
    QVERIFY2(waitFor([&] { return SessionWindows::activeWindow() == social.windows.first(); }),
             failure("the Social app didn't come to the front"));
    SessionWindows::pressKeys({QStringLiteral("super+alt+2")});
    QVERIFY2(waitFor([&] { return currentModeIs(userModes()[1].id); }),
             failure("the mode key didn't switch to Social"));
    const QRegularExpression left(QStringLiteral("Leaving Writing after \\d+ s with 1 pages seen"));
    QVERIFY2(waitFor([&] { return left.match(m_pelorin->log(100000)).hasMatch(); }),
             failure("Writing was left without its page"));

    // In Social the user quits one of Writing's apps, then goes back. Leaving Writing after two
    // minutes also recaps the stretch in a card of Writing's colour for 9 s: going back once it
    // has gone leaves the context card the only one of that colour.
    notes.process->terminate();
    QVERIFY(notes.process->waitForFinished(10000));
    QVERIFY2(waitFor([&] { return !restoreButton(*bar).has_value(); }, 20000),
             failure("the recap of Writing stayed above the bar"));
    SessionWindows::pressKeys({QStringLiteral("super+alt+1")});
    QVERIFY2(waitFor([&] { return currentModeIs(userModes()[0].id); }),
             failure("the mode key didn't switch back to Writing"));
    const QString offered =
        QStringLiteral("Offering Writing back: apps %1, 0 documents, 1 pages").arg(notesID);
    QVERIFY2(waitFor([&] { return m_pelorin->log(100000).contains(offered); }),
             failure("no context was offered for the closed app and the page"));

    // The card is in the dock; its "Restore" starts the app again and reopens the page.
    std::optional<QPoint> restore;
    // A picture of the screen with the card, for a developer who asks for one.
    QTest::qWait(1000);
    if (const QByteArray folder = qgetenv("PELORIN_SCREENSHOT_DIR"); !folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(folder)
                                                             + QStringLiteral("/context-card.png"));
    const bool found = waitFor([&] { return (restore = restoreButton(*bar)).has_value(); });
    QVERIFY2(found, failure("no context card shows in the dock"));
    const qsizetype shownBefore = server.requests.size();
    SessionWindows::clickAt(*restore);
    QVERIFY2(
        waitFor([&] {
            return !SessionWindows::windowsOfClass(QStringLiteral("PelorinE2eNotes")).isEmpty();
        }),
        failure("Restore didn't start the closed app"));
    QVERIFY2(waitFor([&] { return server.find(QStringLiteral("/shown"), {}, shownBefore) >= 0; },
                     browserDeadline),
             failure("Restore didn't reopen the page\n--- pages:\n" + server.describe()));
    QVERIFY2(waitFor([&] { return !restoreButton(*bar); }),
             failure("the card stayed after Restore"));
    Q_UNUSED(writer)
}

QTEST_MAIN(ContextEndToEndTest)
#include "ContextEndToEndTest.moc"
