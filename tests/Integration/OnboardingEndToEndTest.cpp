// A first run of the real program in the headless session: the onboarding window comes up, the
// user picks two templates by clicking their cards and goes on with Return; the browser step
// writes Chromium's host manifest, and a real Chromium that loads the extension connects, which
// the step shows; finishing gives the dock the picked modes, and they are what is saved.

#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Core/NativeHostManifest.h"
#include "Pelorin/Models/Mode.h"

#include "Support/PelorinProcess.h"
#include "Support/SessionWindows.h"
#include "Support/TestBrowser.h"
#include "Support/ToolCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

constexpr int deadline = 60000; // ms; a cold browser start on a slow machine

// The colour of the status row once the extension is connected.
const QColor connectedGreen(0x34, 0xc7, 0x59);

QColor tintOf(const char* templateID)
{
    return Mode::templateWithID(QString::fromLatin1(templateID))->tint.color();
}

} // namespace

class OnboardingEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void firstRunSetsUpModesAndTheBrowser();

private:
    std::optional<SessionWindows::Window> onboardingWindow() const;
    QImage grab(const QRect& area) const;
    // The pixels of exactly `colour` in the onboarding window: their bounding box (in screen
    // coordinates) and count.
    QRect find(const QColor& colour, int* count = nullptr) const;
    // Clicks the template card drawn in `colour`.
    bool clickCard(const QColor& colour);
    void startBrowser();
    QByteArray failure(const QString& what) const;

    QString m_browser;
    std::unique_ptr<PelorinProcess> m_pelorin;
    QProcess m_chromium;
};

void OnboardingEndToEndTest::initTestCase()
{
    m_browser = TestBrowser::program();
    PELORIN_REQUIRE(!m_browser.isEmpty(), "Chromium isn't installed");
    // The program writes the manifest only when its bridge host stands beside it.
    QVERIFY2(QFileInfo(QFileInfo(QStringLiteral(PELORIN_APP_PATH)).absolutePath()
                       + QStringLiteral("/pelorin-bridge"))
                 .isExecutable(),
             "no pelorin-bridge beside pelorin");
    m_pelorin = std::make_unique<PelorinProcess>(QStringLiteral(PELORIN_APP_PATH));
    QVERIFY(m_pelorin->isValid());
}

void OnboardingEndToEndTest::cleanupTestCase()
{
    if (m_chromium.state() != QProcess::NotRunning) {
        m_chromium.terminate();
        if (!m_chromium.waitForFinished(10000)) {
            m_chromium.kill();
            m_chromium.waitForFinished(5000);
        }
    }
    m_pelorin.reset();
}

std::optional<SessionWindows::Window> OnboardingEndToEndTest::onboardingWindow() const
{
    for (const SessionWindows::Window& window : m_pelorin->windows()) {
        if (window.name == QLatin1String("Welcome to Pelorin"))
            return window;
    }
    return std::nullopt;
}

QImage OnboardingEndToEndTest::grab(const QRect& area) const
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QRect OnboardingEndToEndTest::find(const QColor& colour, int* count) const
{
    const std::optional<SessionWindows::Window> window = onboardingWindow();
    if (count)
        *count = 0;
    if (!window)
        return {};
    const QImage image = grab(window->geometry);
    const QRgb wanted = colour.rgb() & 0xFFFFFF;
    QRect found;
    int pixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == wanted) {
                found |= QRect(x, y, 1, 1);
                ++pixels;
            }
        }
    }
    if (count)
        *count = pixels;
    return found.translated(window->geometry.topLeft());
}

bool OnboardingEndToEndTest::clickCard(const QColor& colour)
{
    // A picked card is framed in its colour, an unpicked one shows only its symbol in it.
    int count = 0;
    const QRect card = find(colour, &count);
    if (count < 20)
        return false;
    SessionWindows::clickAt(card.center());
    return true;
}

void OnboardingEndToEndTest::startBrowser()
{
    // The browser's configuration folder, where the onboarding put the manifest.
    const QString profile = m_pelorin->configHome() + QStringLiteral("/chromium");
    QProcessEnvironment environment = m_pelorin->environment();
    environment.insert(QStringLiteral("TMPDIR"), m_pelorin->path(QStringLiteral("cache")));
    TestBrowser::start(m_chromium, m_browser, environment, profile,
                       QStringLiteral(PELORIN_SOURCE_DIR "/extension"),
                       m_pelorin->path(QStringLiteral("browser.log")),
                       {QStringLiteral("--headless=new"), QStringLiteral("about:blank")});
    QVERIFY2(m_chromium.waitForStarted(10000), qPrintable(m_chromium.errorString()));
}

QByteArray OnboardingEndToEndTest::failure(const QString& what) const
{
    QByteArray report = m_pelorin->failureReport(what);
    QFile log(m_pelorin->path(QStringLiteral("browser.log")));
    if (log.open(QIODevice::ReadOnly))
        report += "\n--- the browser's log:\n" + log.readAll().right(3000);
    return report;
}

void OnboardingEndToEndTest::firstRunSetsUpModesAndTheBrowser()
{
    // Chromium as the desktop lists it; no other supported browser in this home.
    QVERIFY(m_pelorin->installApp(QStringLiteral("chromium"), QStringLiteral("Chromium"),
                                  QStringLiteral("chromium"), QStringLiteral("/bin/true")));
    QVERIFY(m_pelorin->start());
    std::optional<SessionWindows::Window> window;
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return (window = onboardingWindow()).has_value(); },
                                         30000),
             failure("no onboarding window"));
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return m_pelorin->dock().has_value(); }, 30000),
             failure("no dock behind the onboarding"));

    const auto dockHas = [&](const QColor& colour) {
        const std::optional<SessionWindows::Window> dock = m_pelorin->dock();
        if (!dock)
            return false;
        const QImage image = grab(dock->geometry);
        // The colour as drawn, give or take the rounding of a gradient's last steps.
        const auto near = [&colour](QRgb pixel) {
            return qAbs(qRed(pixel) - colour.red()) <= 2 && qAbs(qGreen(pixel) - colour.green()) <= 2
                && qAbs(qBlue(pixel) - colour.blue()) <= 2;
        };
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                pixels += near(line[x]);
        }
        return pixels >= 10;
    };

    // Welcome: Return presses "Get Started".
    SessionWindows::activate(window->id);
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] { return SessionWindows::activeWindow() == window->id; }, 10000),
             failure("the onboarding window isn't active"));
    SessionWindows::pressKeys({QStringLiteral("Return")});

    // The modes: Writing, Building and Social are picked; unpick Writing and Social, pick
    // Meeting. Each card is clicked once its step has slid into place.
    const QColor writing = tintOf("writing");
    const QColor social = tintOf("social");
    const QColor meeting = tintOf("meeting");
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] {
                     int count = 0;
                     const QRect card = find(social, &count);
                     return count > 100 && card.width() > 100 && card.left() > window->geometry.x()
                         && card.right() < window->geometry.right();
                 },
                 10000),
             failure("the modes step didn't show"));
    QTest::qWait(500);
    for (const QColor& card : {writing, social, meeting}) {
        QVERIFY2(clickCard(card), failure(QStringLiteral("no card in ") + card.name()));
        QTest::qWait(200);
    }
    // Meeting is framed now, Writing and Social not.
    const auto framed = [&](const QColor& colour) {
        int pixels = 0;
        return find(colour, &pixels).width() > 100 && pixels > 100;
    };
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] { return framed(meeting) && !framed(social) && !framed(writing); }, 5000),
             failure("the clicks didn't pick Building and Meeting"));

    // Continue to the browser step, which writes Chromium's host manifest.
    SessionWindows::pressKeys({QStringLiteral("Return")});
    const QString manifestPath = m_pelorin->configHome()
        + QStringLiteral("/chromium/NativeMessagingHosts/") + NativeHostManifest::fileName();
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return QFile::exists(manifestPath); }, 10000),
             failure("no host manifest for Chromium"));
    QFile manifestFile(manifestPath);
    QVERIFY(manifestFile.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    QCOMPARE(manifest.value(QStringLiteral("name")).toString(),
             QStringLiteral("app.pelorin.bridge"));
    QCOMPARE(QFileInfo(manifest.value(QStringLiteral("path")).toString()).canonicalFilePath(),
             QFileInfo(QFileInfo(QStringLiteral(PELORIN_APP_PATH)).absolutePath()
                       + QStringLiteral("/pelorin-bridge"))
                 .canonicalFilePath());

    // While no extension is connected the step waits; the browser loads the extension, which
    // starts pelorin-bridge through that manifest, and the step shows it connected.
    int green = 0;
    find(connectedGreen, &green);
    QCOMPARE(green, 0);
    startBrowser();
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] {
                     find(connectedGreen, &green);
                     return green > 20;
                 },
                 deadline),
             failure("the extension didn't connect"));

    QVERIFY2(dockHas(writing), failure("the dock didn't show the first mode before"));

    // On to the closing step and finish.
    SessionWindows::pressKeys({QStringLiteral("Return")});
    QTest::qWait(800);
    SessionWindows::pressKeys({QStringLiteral("Return")});
    QVERIFY2(m_pelorin->waitWhileRunning([&] { return !onboardingWindow(); }, 10000),
             failure("the onboarding window didn't close"));
    QVERIFY2(
        m_pelorin->waitWhileRunning(
            [&] { return m_pelorin->defaults().value(QStringLiteral("onboardingDone")).toBool(); },
            10000),
        failure("onboardingDone wasn't set"));
    QCOMPARE(m_pelorin->defaults().value(QStringLiteral("currentModeID")).toString(),
             QStringLiteral("building"));

    // The dock's mode pill shows the first picked mode as the current one, in its colour, and
    // Writing (current before) is gone from it.
    QVERIFY2(m_pelorin->waitWhileRunning(
                 [&] { return dockHas(tintOf("building")) && !dockHas(writing); }, 10000),
             failure("the dock doesn't show the picked modes"));

    // What is saved is the picked templates, in picked order.
    m_pelorin->stop();
    ModeStore store(false, m_pelorin->applicationSupport(QStringLiteral("Modes.store")));
    const ModeStore::LoadResult saved = store.load();
    QVERIFY(saved.modes);
    QStringList ids;
    for (const Mode& mode : *saved.modes)
        ids.append(mode.id);
    QCOMPARE(ids, (QStringList{"building", "meeting"}));
}

QTEST_MAIN(OnboardingEndToEndTest)
#include "OnboardingEndToEndTest.moc"
