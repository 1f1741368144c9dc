// The front-subject road on test doubles: what a verdict leads to, the veil and its delayed gate,
// the gate's ways out, tidying up, and what a mode change or the end of a focus session undo.

#include "Pelorin/GateFlow.h"

#include "Pelorin/AppController.h"
#include "Pelorin/Core/Classifier.h"
#include "Pelorin/Core/DriftBudget.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/Gate.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/ModeSuggestions.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/Core/SessionRecap.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Platform/OnScreenWindows.h"
#include "Pelorin/UI/Windowing/FloatingPanel.h"

#include "Support/FakeLocalConnection.h"
#include "Support/FakePlatform.h"
#include "Support/TempHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

using App = RunningApps::App;
using Verdict = Classifier::Verdict;
using Subject = Classifier::Subject;
using Tab = BrowserBridge::Tab;

constexpr qint32 selfPid = 1;
constexpr qint32 writerPid = 100;
constexpr qint32 editorPid = 110;
constexpr qint32 chatPid = 200;
constexpr qint32 browserPid = 300;
constexpr qint32 hostPid = 301;
constexpr qint32 filesPid = 400;
constexpr quint32 ourUID = 1000;

Mode mode(const char* id, const QStringList& apps, const QStringList& sites)
{
    Mode m;
    m.id = QString::fromLatin1(id);
    m.name = m.id.at(0).toUpper() + m.id.mid(1);
    m.symbol = QStringLiteral("pencil");
    m.apps = apps;
    m.sites = sites;
    m.entryDelay = 10;
    return m;
}

// Writing (current) holds the writer; Social the chat app and a site; Reading a news site and
// the same social site. The editor and the video site belong to no mode.
struct Road {
    // `prepare` may change the modes and the stored defaults before the controller is made.
    explicit Road(const std::function<void(QList<Mode>&, Defaults&)>& prepare = {})
    {
        platform.defaults.setBool(QStringLiteral("onboardingDone"), true);
        platform.runningApps.setCurrentProcess(selfPid);
        platform.runningApps.setApps({writer, editor, chat, browser, files});
        for (const qint32 pid : {writerPid, editorPid, chatPid, browserPid, filesPid})
            platform.appWindows.setVisible(pid, true);
        platform.processInfo.uid = ourUID;
        platform.processInfo.add(browserPid, 1, QStringLiteral("/usr/lib/chromium/chromium"));
        platform.processInfo.add(hostPid, browserPid, QStringLiteral("/opt/pelorin/bin/pelorin-bridge"));
        QList<Mode> modes{
            mode("writing", {QStringLiteral("writer")}, {QStringLiteral("docs.example")}),
            mode("social", {QStringLiteral("chat")}, {QStringLiteral("social.example")}),
            mode("reading", {}, {QStringLiteral("news.example"), QStringLiteral("social.example")})};
        if (prepare)
            prepare(modes, platform.defaults);
        controller = std::make_unique<AppController>(platform.services);
        controller->engine().replaceModes(modes);
        platform.runningApps.bringToFront(writer);
        controller->applicationDidFinishLaunching({QStringLiteral("pelorin")});
    }

    GateFlow& flow() { return controller->gateFlow(); }
    Gate& gate() { return controller->gate(); }
    ModeEngine& engine() { return controller->engine(); }
    FloatingPanel* panel() const { return controller->gateFlow().panel(); }
    Mode modeNamed(const char* id) const { return *controller->engine().modeWithID(QString::fromLatin1(id)); }

    // The browser's host says hello; its connection is browser 0.
    void connectBrowser()
    {
        host = platform.bridgeListener.connectPeer(LocalConnection::Peer{hostPid, ourUID});
        host->receive(R"({"type":"hello","pids":[300]})" "\n");
    }
    Tab report(qint64 tabID, const QString& url)
    {
        const QJsonObject message{{QStringLiteral("type"), QStringLiteral("tab")},
                                  {QStringLiteral("tabId"), tabID},
                                  {QStringLiteral("url"), url},
                                  {QStringLiteral("title"), QStringLiteral("Page")}};
        host->receive(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
        return Tab{0, tabID, QUrl(url), QStringLiteral("Page")};
    }
    // The messages sent to the browser since the last call.
    QStringList sentTypes()
    {
        QStringList types;
        const QList<QByteArray> lines = host->writtenLines();
        for (qsizetype i = m_read; i < lines.size(); ++i)
            types.append(QJsonDocument::fromJson(lines[i]).object().value(QStringLiteral("type")).toString());
        m_read = lines.size();
        return types;
    }
    // During a focus session the browser in front shows Social's site in tab 5, veiled, and the
    // gate is asked for after its wait.
    void holdSocialSite()
    {
        connectBrowser();
        controller->focus().start(std::nullopt);
        toFront(browser);
        report(5, QStringLiteral("https://social.example/"));
        platform.clock.advance(1.5);
    }
    QJsonObject lastSent() const
    {
        return QJsonDocument::fromJson(host->writtenLines().constLast()).object();
    }
    void toFront(const App& app)
    {
        platform.runningApps.clearRequests();
        platform.runningApps.bringToFront(app);
    }
    QStringList requests() const
    {
        QStringList list;
        for (const auto& request : platform.runningApps.requests())
            list.append(request.action + QLatin1Char(' ') + QString::number(request.pid));
        return list;
    }
    int gateCues() const { return int(platform.systemSounds.events.count(QStringLiteral("play Tink"))); }

    const App writer = makeRunningApp(writerPid, QStringLiteral("writer"), QStringLiteral("Writer"));
    const App editor = makeRunningApp(editorPid, QStringLiteral("editor"), QStringLiteral("Editor"));
    const App chat = makeRunningApp(chatPid, QStringLiteral("chat"), QStringLiteral("Chat"));
    const App browser = makeRunningApp(browserPid, QStringLiteral("chromium"), QStringLiteral("Chromium"));
    const App files = makeRunningApp(filesPid, QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"));

    FakePlatform platform;
    std::unique_ptr<AppController> controller;
    QPointer<FakeLocalConnection> host;
    qsizetype m_read = 0;
};

Verdict verdict(const char* modeID, Verdict::Certainty certainty = Verdict::Certainty::certain)
{
    Verdict v;
    if (modeID)
        v.modeID = QString::fromLatin1(modeID);
    v.certainty = certainty;
    v.what = QStringLiteral("a video");
    v.source = Verdict::Source::model;
    return v;
}

} // namespace

Q_DECLARE_METATYPE(Verdict::Certainty)
Q_DECLARE_METATYPE(std::optional<QPointF>)

class GateFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        QVERIFY(m_home->isValid());
    }

    void actOnAVerdict_data();
    void actOnAVerdict();
    void theGateStandsWhereTheHeldWindowIs_data();
    void theGateStandsWhereTheHeldWindowIs();
    void veilThenAskAfterAWait_data();
    void veilThenAskAfterAWait();
    void askedVeilsWaitForTheNextModeChange();
    void judgingTabsByTheModesSites();
    void aTabWithoutSiteClearsTheChipAndTheLastSubject();
    void activationsHoldAndReleaseTheGate();
    void theGateGoesWithTheAppItHolds();
    void stayOnAnApp_data();
    void stayOnAnApp();
    void stayOnASiteSendsItBack();
    void stayTwiceCountsOnce();
    void theAppStaySentAwayPassingByOnTheWayBack();
    void reasonRule_data();
    void reasonRule();
    void allowOnceUntilTheNextModeChange();
    void addingToTheModeLetsThrough();
    void switchingToTheOwnerReleasesTheGate();
    void returnInTheCardsReasonFieldSwitches();
    void endingTheSessionUndoesTheGate();
    void tidyUp();
    void correctingTheChipReleasesTheGate();
    void nothingInFrontClearsTheChip();
    void closedBrowsersAreForgotten();
    void hostileAddressesNeverPass_data();
    void hostileAddressesNeverPass();
    void aTabFromAnUnnamedBrowserIsNotJudged();
    void anAppOfAnotherModeInFrontIsSuggestedAndSwitchedTo();
    void anAnswerAtTheGateWithdrawsWhatItMadeMoot_data();
    void anAnswerAtTheGateWithdrawsWhatItMadeMoot();

private:
    std::unique_ptr<TempHome> m_home;
};

// MARK: - What a verdict leads to

void GateFlowTest::actOnAVerdict_data()
{
    QTest::addColumn<QByteArray>("modeID"); // empty: no mode
    QTest::addColumn<Verdict::Certainty>("certainty");
    QTest::addColumn<bool>("site");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("subjectInFront"); // the app, or the tab's browser
    QTest::addColumn<QString>("outcome");

    using C = Verdict::Certainty;
    QTest::newRow("no mode") << QByteArray() << C::certain << false << true << true << "nothing";
    QTest::newRow("a deleted mode") << QByteArray("gone") << C::certain << false << true << true << "nothing";
    QTest::newRow("current mode, app in front") << QByteArray("writing") << C::unsure << false << false << true << "allowed";
    QTest::newRow("current mode, app behind") << QByteArray("writing") << C::certain << false << true << false << "nothing";
    QTest::newRow("current mode, site") << QByteArray("writing") << C::certain << true << true << true << "nothing";
    QTest::newRow("other mode, likely app") << QByteArray("social") << C::likely << false << true << true << "nothing";
    QTest::newRow("other mode, unsure site") << QByteArray("social") << C::unsure << true << true << true << "nothing";
    QTest::newRow("other mode, certain app") << QByteArray("social") << C::certain << false << true << true << "gate";
    QTest::newRow("certain app, no session") << QByteArray("social") << C::certain << false << false << true << "nothing";
    QTest::newRow("certain app, behind") << QByteArray("social") << C::certain << false << true << false << "nothing";
    QTest::newRow("certain site") << QByteArray("social") << C::certain << true << true << true << "veil";
    QTest::newRow("certain site, no session") << QByteArray("social") << C::certain << true << false << true << "nothing";
    QTest::newRow("certain site, browser behind") << QByteArray("social") << C::certain << true << true << false << "nothing";
}

void GateFlowTest::actOnAVerdict()
{
    QFETCH(QByteArray, modeID);
    QFETCH(Verdict::Certainty, certainty);
    QFETCH(bool, site);
    QFETCH(bool, focus);
    QFETCH(bool, subjectInFront);
    QFETCH(QString, outcome);

    Road road;
    road.connectBrowser();
    if (focus)
        road.controller->focus().start(std::nullopt);
    // The video site and the editor belong to no mode, so no rule holds them back first.
    const Tab tab = road.report(5, QStringLiteral("https://video.example/watch"));
    road.toFront(subjectInFront ? (site ? road.browser : road.editor) : road.writer);
    road.sentTypes();
    const std::optional<App> allowedBefore = road.flow().lastAllowedApp();

    const Subject subject = site ? Subject::site(QStringLiteral("video.example"), tab.title)
                                 : Subject::app(QStringLiteral("editor"), QStringLiteral("Editor"));
    road.flow().act(verdict(modeID.isEmpty() ? nullptr : modeID.constData(), certainty), subject,
                    site ? std::optional<Tab>(tab) : std::nullopt);

    const std::optional<Gate::Blocked>& held = road.gate().blocked();
    if (outcome == QLatin1String("gate")) {
        QVERIFY(held);
        QCOMPARE(held->bundleID, QStringLiteral("editor"));
        QCOMPARE(held->name, QStringLiteral("Editor"));
        QCOMPARE(held->owner.id, QStringLiteral("social"));
        QCOMPARE(held->note, std::optional<QString>(QStringLiteral("a video")));
        QVERIFY(road.panel()->isVisible());
        return;
    }
    QVERIFY(!held);
    if (outcome == QLatin1String("veil")) {
        QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("veil")});
        QCOMPARE(road.lastSent().value(QStringLiteral("mode")).toString(), QStringLiteral("Social"));
        QVERIFY(road.flow().isAskPending());
        return;
    }
    QCOMPARE(road.sentTypes(), QStringList());
    QVERIFY(!road.flow().isAskPending());
    if (outcome == QLatin1String("allowed"))
        QCOMPARE(road.flow().lastAllowedApp(), std::optional<App>(road.editor));
    else
        QCOMPARE(road.flow().lastAllowedApp(), allowedBefore);
}

// The gate stands on the screen of the window it holds back, where the user is looking; an app's
// whose window isn't found, where the pointer is.
void GateFlowTest::theGateStandsWhereTheHeldWindowIs_data()
{
    QTest::addColumn<QString>("windows");
    QTest::addColumn<std::optional<QPointF>>("at");
    QTest::newRow("the app's window in front")
        << "editor" << std::optional<QPointF>(QPointF(1700, 300));
    QTest::newRow("behind a panel kept above")
        << "panel, editor" << std::optional<QPointF>(QPointF(1700, 300));
    QTest::newRow("no window of the app") << "writer" << std::optional<QPointF>();
    QTest::newRow("the list can't be read") << "none" << std::optional<QPointF>();
}

void GateFlowTest::theGateStandsWhereTheHeldWindowIs()
{
    QFETCH(QString, windows);
    QFETCH(std::optional<QPointF>, at);

    Road road;
    road.controller->focus().start(std::nullopt);
    using Window = OnScreenWindows::Window;
    QList<Window> list;
    for (const QString& name : windows.split(QStringLiteral(", "))) {
        if (name == QLatin1String("panel"))
            list.append(Window{hostPid, 3, QRectF(0, 0, 1280, 40)});
        else if (name == QLatin1String("editor"))
            list.append(Window{editorPid, 0, QRectF(1400, 100, 600, 400)});
        else if (name == QLatin1String("writer"))
            list.append(Window{writerPid, 0, QRectF(100, 100, 600, 400)});
    }
    road.platform.onScreenWindows.windows =
        windows == QLatin1String("none") ? std::nullopt : std::optional<QList<Window>>(list);
    road.toFront(road.editor);
    road.flow().act(verdict("social"),
                    Subject::app(QStringLiteral("editor"), QStringLiteral("Editor")),
                    std::nullopt);
    QVERIFY(road.gate().blocked());
    QVERIFY(road.panel()->isVisible());
    QCOMPARE(road.panel()->centreOn(), at);
}

// MARK: - Veils

void GateFlowTest::veilThenAskAfterAWait_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing changes") << QString() << true;
    QTest::newRow("another tab is active") << QStringLiteral("tab") << false;
    QTest::newRow("the tab moved to another site") << QStringLiteral("site") << false;
    QTest::newRow("the browser went behind") << QStringLiteral("behind") << false;
}

void GateFlowTest::veilThenAskAfterAWait()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, asks);

    Road road;
    road.connectBrowser();
    road.controller->preferences().setSounds(true);
    road.controller->focus().start(std::nullopt);
    road.toFront(road.browser);
    road.sentTypes();

    // A site another mode lists is veiled at once, for the first such mode in the list.
    road.report(5, QStringLiteral("https://www.social.example/feed"));
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("veil")});
    QCOMPARE(road.lastSent().value(QStringLiteral("mode")).toString(), QStringLiteral("Social"));
    QCOMPARE(road.flow().veiledTabs().size(), 1);

    road.platform.clock.advance(1.0);
    if (meanwhile == QLatin1String("tab")) {
        // Reported while the browser is behind, so only remembered.
        road.toFront(road.writer);
        road.report(6, QStringLiteral("https://social.example/"));
        road.platform.runningApps.bringToFront(road.browser);
        road.gate().setBlocked(std::nullopt);
    } else if (meanwhile == QLatin1String("site")) {
        road.toFront(road.writer);
        road.report(5, QStringLiteral("https://video.example/"));
        road.platform.runningApps.bringToFront(road.browser);
    } else if (meanwhile == QLatin1String("behind")) {
        road.toFront(road.writer);
    }
    road.platform.clock.advance(0.4);
    QVERIFY(!road.gate().blocked());
    road.platform.clock.advance(0.2);

    QCOMPARE(bool(road.gate().blocked()), asks);
    if (asks) {
        const Gate::Blocked held = *road.gate().blocked();
        QCOMPARE(held.kind, Gate::Blocked::Kind::site);
        QCOMPARE(held.host, QStringLiteral("social.example"));
        QCOMPARE(held.name, QStringLiteral("social.example"));
        QCOMPARE(held.owner.id, QStringLiteral("social"));
        QVERIFY(road.flow().veiledTabs().first().asked);
        QCOMPARE(road.gateCues(), 1);
    } else {
        QVERIFY(road.flow().veiledTabs().isEmpty() || !road.flow().veiledTabs().first().asked);
    }
}

void GateFlowTest::askedVeilsWaitForTheNextModeChange()
{
    Road road;
    road.holdSocialSite();
    QVERIFY(road.gate().blocked());

    // The same site again while the panel holds it: the veil again, no second ask.
    road.sentTypes();
    road.report(5, QStringLiteral("https://social.example/b"));
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("veil")});
    QVERIFY(!road.flow().isAskPending());

    // Once asked, the tab is not asked about again until a mode change, but the browser's own
    // "ask" still brings the gate at once.
    road.gate().setBlocked(std::nullopt);
    road.report(5, QStringLiteral("https://social.example/c"));
    QVERIFY(!road.flow().isAskPending());
    road.host->receive(R"({"type":"ask","tabId":5})" "\n");
    QVERIFY(road.gate().blocked());
    road.gate().setBlocked(std::nullopt);

    // A commit of the current mode resets the flag.
    road.controller->modeDidChange(road.engine().current());
    QVERIFY(!road.flow().veiledTabs().first().asked);
    road.report(5, QStringLiteral("https://social.example/d"));
    QVERIFY(road.flow().isAskPending());
}

void GateFlowTest::judgingTabsByTheModesSites()
{
    Road road;
    road.connectBrowser();
    road.toFront(road.browser);

    // Outside a session every judged tab with a site is unveiled, veiled or not.
    road.sentTypes();
    road.report(1, QStringLiteral("https://social.example/"));
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("unveil")});

    // The session's start judges the tab in front: veiled.
    road.sentTypes();
    road.controller->focus().start(std::nullopt);
    QStringList types = road.sentTypes();
    types.removeDuplicates(); // the activation and the window report each judge it
    QCOMPARE(types, QStringList{QStringLiteral("veil")});
    // The current mode's site (a subdomain counts) is unveiled, never veiled.
    road.report(1, QStringLiteral("https://app.docs.example/"));
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("unveil")});
    road.report(1, QStringLiteral("https://app.docs.example/"));
    QCOMPARE(road.sentTypes(), QStringList());
    // A site listed in two other modes is veiled for the first of them.
    road.report(1, QStringLiteral("https://social.example/"));
    QCOMPARE(road.lastSent().value(QStringLiteral("mode")).toString(), QStringLiteral("Social"));
    // A tab that moves on to a site no mode lists loses its veil.
    road.sentTypes();
    road.report(1, QStringLiteral("https://video.example/"));
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("unveil")});
    QVERIFY(road.flow().veiledTabs().isEmpty());
    // Letters in common without the dot are another site.
    road.report(1, QStringLiteral("https://notsocial.example/"));
    QCOMPARE(road.sentTypes(), QStringList());

    // A tab of a browser behind is remembered and judged once the browser comes forward.
    road.toFront(road.writer);
    road.report(2, QStringLiteral("https://news.example/"));
    QCOMPARE(road.sentTypes(), QStringList());
    road.toFront(road.browser);
    types = road.sentTypes();
    types.removeDuplicates();
    QCOMPARE(types, QStringList{QStringLiteral("veil")});
    QCOMPARE(road.lastSent().value(QStringLiteral("mode")).toString(), QStringLiteral("Reading"));
}

void GateFlowTest::aTabWithoutSiteClearsTheChipAndTheLastSubject()
{
    Road road;
    road.connectBrowser();
    road.toFront(road.browser);
    road.report(1, QStringLiteral("https://docs.example/"));
    QVERIFY(road.controller->classifier().front());
    QVERIFY(road.flow().lastSubject());

    road.report(1, QStringLiteral("chrome://newtab/"));
    QVERIFY(!road.controller->classifier().front());
    QVERIFY(!road.flow().lastSubject());
    // A later mode change has nothing to put back on the chip.
    road.engine().requestSwitch(road.modeNamed("social"));
    QVERIFY(!road.controller->classifier().front());
}

// MARK: - Activations

void GateFlowTest::activationsHoldAndReleaseTheGate()
{
    Road road;
    // Without a session another mode's app is only classified.
    road.toFront(road.chat);
    QVERIFY(!road.gate().blocked());

    road.controller->focus().start(std::nullopt);
    // The app in front meets the gate as the session begins.
    QVERIFY(road.gate().blocked());
    QCOMPARE(road.gate().blocked()->bundleID, QStringLiteral("chat"));
    QCOMPARE(road.gate().blocked()->owner.name, QStringLiteral("Social"));
    QVERIFY(road.panel()->isVisible());

    // Pelorin itself coming forward (it does to show the panel) changes nothing; the held app
    // coming forward again keeps the gate.
    road.toFront(makeRunningApp(selfPid, QStringLiteral("pelorin")));
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());

    // Any other app takes the gate down; one of the current mode becomes the last allowed.
    road.toFront(road.editor);
    QVERIFY(!road.gate().blocked());
    QVERIFY(!road.panel()->isVisible());
    road.toFront(road.writer);
    QCOMPARE(road.flow().lastAllowedApp(), std::optional<App>(road.writer));
}

// The app the gate asks about goes away (its last window closed) while nothing else comes to the
// front: the gate goes at once, with no wait. Another app ending leaves it up.
void GateFlowTest::theGateGoesWithTheAppItHolds()
{
    Road road;
    road.controller->focus().start(std::nullopt);
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());
    road.flow().stay(); // answered, but not yet closed when the app goes
    road.platform.runningApps.end(editorPid);
    QVERIFY(road.gate().blocked());
    QVERIFY(road.panel()->isVisible());
    road.platform.runningApps.clearRequests();
    road.platform.runningApps.end(chatPid);
    QVERIFY(!road.gate().blocked());
    QVERIFY(!road.panel()->isVisible());
    // Nothing is left for the answer to send back.
    road.platform.clock.advance(1);
    QVERIFY(road.requests().isEmpty());
    QVERIFY(!road.flow().staying());

    // A site held in a browser: the browser quitting, or its connection to Pelorin ending.
    for (const bool quits : {true, false}) {
        Road site;
        site.holdSocialSite();
        QVERIFY(site.gate().blocked());
        if (quits)
            site.platform.runningApps.end(browserPid);
        else
            site.host->hangUp();
        QVERIFY(!site.gate().blocked());
        QVERIFY(!site.panel()->isVisible());
    }
}

// MARK: - Stay

void GateFlowTest::stayOnAnApp_data()
{
    QTest::addColumn<QString>("lastAllowed");
    QTest::addColumn<bool>("filesRunning");
    QTest::addColumn<bool>("minimised"); // the windows of the app to return to
    QTest::addColumn<QString>("activated");
    QTest::newRow("back to the last allowed app") << "writer" << true << false << "activate 100";
    QTest::newRow("its windows minimised: left so") << "writer" << true << true << QString();
    QTest::newRow("it has quit: the file manager") << "quit" << true << false << "activate 400";
    QTest::newRow("the file manager minimised") << "quit" << true << true << QString();
    QTest::newRow("it belongs to another mode now") << "other" << true << false << "activate 400";
    QTest::newRow("nothing to return to") << "quit" << false << false << QString();
}

void GateFlowTest::stayOnAnApp()
{
    QFETCH(QString, lastAllowed);
    QFETCH(bool, filesRunning);
    QFETCH(bool, minimised);
    QFETCH(QString, activated);

    Road road;
    if (minimised) {
        road.platform.appWindows.setVisible(writerPid, false);
        road.platform.appWindows.setVisible(filesPid, false);
    }
    if (!filesRunning)
        road.platform.runningApps.end(filesPid);
    road.controller->focus().start(std::nullopt);
    if (lastAllowed == QLatin1String("quit"))
        road.platform.runningApps.end(writerPid);
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());
    if (lastAllowed == QLatin1String("other")) {
        Mode writing = road.engine().current();
        writing.apps.clear();
        road.engine().update(writing);
    }

    road.platform.runningApps.clearRequests();
    road.controller->recap(); // made before, so that its count is read below
    const int stoppedBefore = road.controller->recap().stoppedToday();
    road.flow().stay();
    QVERIFY(road.flow().staying());
    QCOMPARE(road.controller->recap().stoppedToday(), stoppedBefore + 1);
    road.platform.clock.advance(0.29);
    QVERIFY(road.gate().blocked());
    road.platform.clock.advance(0.02);
    QVERIFY(!road.flow().staying());
    QVERIFY(!road.gate().blocked());
    QVERIFY(!road.panel()->isVisible());
    QStringList expected;
    if (!activated.isEmpty())
        expected.append(activated);
    expected.append(QStringLiteral("hide 200"));
    QCOMPARE(road.requests(), expected);
}

void GateFlowTest::stayOnASiteSendsItBack()
{
    Road road;
    road.holdSocialSite();
    QVERIFY(road.gate().blocked());
    road.sentTypes();
    road.platform.runningApps.clearRequests();

    road.flow().stay();
    road.platform.clock.advance(0.3);
    QVERIFY(!road.gate().blocked());
    QVERIFY(road.flow().veiledTabs().isEmpty());
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("back")});
    const Mode writing = road.engine().current();
    QCOMPARE(road.lastSent(), (QJsonObject{{QStringLiteral("type"), QStringLiteral("back")},
                                           {QStringLiteral("tabId"), 5},
                                           {QStringLiteral("site"), QStringLiteral("social.example")},
                                           {QStringLiteral("owner"), QStringLiteral("Social")},
                                           {QStringLiteral("mode"), QStringLiteral("Writing")},
                                           {QStringLiteral("color"), writing.tint.hex()}}));
    QCOMPARE(road.requests(), QStringList{QStringLiteral("activate 300")});
}

void GateFlowTest::stayTwiceCountsOnce()
{
    Road road;
    road.controller->focus().start(std::nullopt);
    road.toFront(road.chat);
    const int before = road.controller->recap().stoppedToday();
    road.flow().stay();
    road.flow().stay();
    QCOMPARE(road.controller->recap().stoppedToday(), before + 1);

    // Let through meanwhile: the stay's closing step finds nothing to send back.
    road.flow().allowOnce();
    road.platform.runningApps.clearRequests();
    road.platform.clock.advance(0.3);
    QVERIFY(!road.flow().staying());
    QCOMPARE(road.requests(), QStringList());
}

// After Stay the window manager may report the held app in front once more while the focus
// finds its way back (the hide and the activation are still on their way): that is no user going
// back to it. A real return to it still meets the gate.
void GateFlowTest::theAppStaySentAwayPassingByOnTheWayBack()
{
    Road road;
    road.controller->focus().start(std::nullopt);
    const auto stayOnChat = [&] {
        road.toFront(road.chat);
        QVERIFY(road.gate().blocked());
        road.flow().stay();
        road.platform.clock.advance(0.3);
        QVERIFY(!road.gate().blocked());
    };

    // In front again on the way back, then the app sent back to arrives.
    stayOnChat();
    road.toFront(road.chat);
    QVERIFY(!road.gate().blocked());
    QVERIFY(!road.panel()->isVisible());
    road.toFront(road.writer);
    QVERIFY(!road.gate().blocked());
    // The user going back to it afterwards meets the gate at once.
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());
    QVERIFY(road.panel()->isVisible());

    // Still in front when the return should long have happened (nothing came back, or the hide
    // didn't take): it meets the gate then.
    stayOnChat();
    road.toFront(road.chat);
    road.platform.clock.advance(0.9);
    QVERIFY(!road.gate().blocked());
    road.platform.clock.advance(0.2);
    QVERIFY(road.gate().blocked());
    QCOMPARE(road.gate().blocked()->bundleID, QStringLiteral("chat"));

    // Gone from the front by then: nothing comes back.
    stayOnChat();
    road.toFront(road.chat);
    road.platform.runningApps.clearFront();
    road.platform.clock.advance(1.1);
    QVERIFY(!road.gate().blocked());
}

// MARK: - The switch and its reason

void GateFlowTest::reasonRule_data()
{
    QTest::addColumn<Preferences::Strictness>("strictness");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("usedUp");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("outcome"); // "now", "waits <seconds>" or "refused"

    using S = Preferences::Strictness;
    QTest::newRow("strict, no session: no wait, no reason") << S::strict << false << false << QString() << "now";
    QTest::newRow("strict, session, empty") << S::strict << true << false << QString() << "refused";
    QTest::newRow("strict, session, blank") << S::strict << true << false << QStringLiteral("  \n\t ") << "refused";
    QTest::newRow("strict, session, 7 after trimming") << S::strict << true << false << QStringLiteral("  because  ") << "refused";
    QTest::newRow("strict, session, 8 with a blank inside") << S::strict << true << false << QStringLiteral("\n need it! ") << "waits 30";
    // A family emoji, a thumb with a skin tone and letters with combining accents: one each.
    const QString clusters = QStringLiteral("👩‍💻👍🏽e\u0301e\u0301e\u0301e\u0301");
    QTest::newRow("strict, session, 7 clusters") << S::strict << true << false << clusters + QStringLiteral("e\u0301") << "refused";
    QTest::newRow("strict, session, 8 clusters") << S::strict << true << false << clusters + QStringLiteral("ab") << "waits 30";
    QTest::newRow("balanced, session") << S::balanced << true << false << QString() << "waits 10";
    QTest::newRow("used up, no session") << S::gentle << false << true << QString() << "refused";
    QTest::newRow("used up, a reason") << S::gentle << false << true << QStringLiteral("deadline!") << "waits 30";
}

void GateFlowTest::reasonRule()
{
    QFETCH(Preferences::Strictness, strictness);
    QFETCH(bool, focus);
    QFETCH(bool, usedUp);
    QFETCH(QString, reason);
    QFETCH(QString, outcome);

    Road road([&](QList<Mode>& modes, Defaults& defaults) {
        if (!usedUp)
            return;
        modes[1].dailyBudget = 60;
        defaults.setString(QStringLiteral("driftBudgetDay"), DriftBudget::today(SteppedClock().now()));
        defaults.setValue(QStringLiteral("driftBudgetUsed"), QJsonObject{{QStringLiteral("social"), 60.0}});
    });
    road.controller->preferences().setStrictness(strictness);
    if (focus)
        road.controller->focus().start(std::nullopt);
    Gate::Blocked held;
    held.bundleID = QStringLiteral("chat");
    held.pid = chatPid;
    held.name = QStringLiteral("Chat");
    held.owner = road.modeNamed("social");
    QCOMPARE(road.controller->budget().isUsedUp(held.owner), usedUp);
    road.flow().present(held);
    road.gate().setReason(reason);
    road.flow().switchToBlockedOwner();

    if (outcome == QLatin1String("refused")) {
        QVERIFY(!road.engine().pending());
        QCOMPARE(road.engine().current().id, QStringLiteral("writing"));
        QCOMPARE(road.gate().reason(), reason); // the typed text stays
        return;
    }
    if (outcome == QLatin1String("now")) {
        QCOMPARE(road.engine().current().id, QStringLiteral("social"));
        return;
    }
    QVERIFY(road.engine().pending());
    const double seconds = outcome.mid(6).toDouble();
    QCOMPARE(road.platform.clock.now().secsTo(road.engine().pending()->deadline), qint64(seconds));
    // Pressing again asks for no reason and moves the deadline 3 s earlier.
    road.gate().setReason(QString());
    road.flow().switchToBlockedOwner();
    QCOMPARE(road.platform.clock.now().secsTo(road.engine().pending()->deadline), qint64(seconds - 3));
}

// MARK: - Letting through

void GateFlowTest::allowOnceUntilTheNextModeChange()
{
    Road road;
    road.connectBrowser();
    road.controller->focus().start(std::nullopt);
    road.toFront(road.chat);
    road.platform.runningApps.clearRequests();
    road.flow().allowOnce();
    QVERIFY(!road.gate().blocked());
    QCOMPARE(road.requests(), QStringList{QStringLiteral("activate 200")});
    QCOMPARE(road.flow().lastAllowedApp(), std::optional<App>(road.chat));
    road.toFront(road.writer);
    road.toFront(road.chat);
    QVERIFY(!road.gate().blocked());

    // A site let through once is unveiled (it was veiled) and not veiled again.
    road.toFront(road.browser);
    road.report(5, QStringLiteral("https://social.example/"));
    road.platform.clock.advance(1.5);
    road.sentTypes();
    road.flow().allowOnce();
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("unveil")});
    road.report(5, QStringLiteral("https://social.example/next"));
    QCOMPARE(road.sentTypes(), QStringList());

    // The next mode change asks again.
    road.controller->modeDidChange(road.engine().current());
    QVERIFY(road.flow().allowedOnce().isEmpty());
    QVERIFY(road.flow().sitesAllowedOnce().isEmpty());
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());
}

void GateFlowTest::addingToTheModeLetsThrough()
{
    Road road;
    road.controller->focus().start(std::nullopt);
    road.toFront(road.chat);
    road.flow().addBlockedToCurrentMode();
    QVERIFY(!road.gate().blocked());
    QVERIFY(road.engine().current().apps.contains(QStringLiteral("chat")));
    road.toFront(road.writer);
    road.toFront(road.chat);
    QVERIFY(!road.gate().blocked());
}

void GateFlowTest::switchingToTheOwnerReleasesTheGate()
{
    Road road;
    road.connectBrowser();
    road.controller->preferences().setTidyOnSwitch(false);
    road.controller->focus().start(std::nullopt);
    // A veiled tab of the new mode's site, and one of a site the new mode doesn't list.
    road.toFront(road.browser);
    road.report(5, QStringLiteral("https://social.example/"));
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());
    road.platform.runningApps.clearRequests();
    road.sentTypes();

    road.flow().switchToBlockedOwner();
    QVERIFY(road.engine().pending()); // balanced: the owner's 10 s
    // A stay drops the pending switch to the held subject's mode.
    road.flow().stay();
    QVERIFY(!road.engine().pending());
    road.platform.clock.advance(0.3);
    road.toFront(road.writer); // where Stay sent the user back
    road.toFront(road.chat);
    road.flow().switchToBlockedOwner();
    road.platform.runningApps.clearRequests();
    road.platform.clock.advance(10);

    QCOMPARE(road.engine().current().id, QStringLiteral("social"));
    QVERIFY(!road.gate().blocked());
    QVERIFY(road.requests().contains(QStringLiteral("activate 200")));
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("unveil")});
    QVERIFY(road.flow().veiledTabs().isEmpty());
}

// The card in the gate panel as the user meets it: typing goes to the reason field, and Return
// there asks for the switch, which then waits; the same key must not also count as Stay.
void GateFlowTest::returnInTheCardsReasonFieldSwitches()
{
    Road road;
    road.controller->preferences().setStrictness(Preferences::Strictness::strict);
    road.controller->focus().start(std::nullopt);
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());
    FloatingPanel* panel = road.panel();
    QVERIFY(panel->isVisible());
    QTRY_VERIFY(panel->activeFocusItem());
    QCOMPARE(panel->activeFocusItem()->objectName(), QStringLiteral("reason"));

    for (const char key : QByteArrayLiteral("too short"))
        QTest::keyClick(panel, key);
    QCOMPARE(road.gate().reason(), QStringLiteral("too short"));
    QTest::keyClick(panel, Qt::Key_Return);
    QVERIFY(road.engine().pending());
    QCOMPARE(road.engine().pending()->mode.id, QStringLiteral("social"));
    QVERIFY(!road.flow().staying());
    QVERIFY(road.gate().blocked());

    // With the switch waiting, Return is Stay again: the switch is dropped.
    QTest::keyClick(panel, Qt::Key_Return);
    QVERIFY(!road.engine().pending());
    QVERIFY(road.flow().staying());
}

void GateFlowTest::endingTheSessionUndoesTheGate()
{
    Road road;
    road.connectBrowser();
    road.controller->focus().start(std::nullopt);
    road.toFront(road.browser);
    road.report(5, QStringLiteral("https://social.example/"));
    road.toFront(road.chat);
    road.flow().switchToBlockedOwner();
    QVERIFY(road.engine().pending());
    road.sentTypes();

    road.controller->focus().stop();
    QVERIFY(!road.gate().blocked());
    QVERIFY(!road.flow().isAskPending());
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("unveil")});
    // The switch waited only because of the session: it happens now.
    QVERIFY(!road.engine().pending());
    QCOMPARE(road.engine().current().id, QStringLiteral("social"));
}

// MARK: - Tidying up

void GateFlowTest::tidyUp()
{
    Road road;
    const App reader = makeRunningApp(500, QStringLiteral("reader"));
    const App loose = makeRunningApp(600, QStringLiteral("calculator"));
    road.platform.runningApps.launch(reader);
    road.platform.runningApps.launch(loose);
    Mode reading = road.modeNamed("reading");
    reading.apps = {QStringLiteral("reader"), QStringLiteral("writer")};
    road.engine().update(reading);

    road.platform.runningApps.clearRequests();
    road.flow().tidyUp();
    // Another mode's app is hidden and remembered; the current mode's (also listed elsewhere),
    // shared and unlisted apps stay.
    QCOMPARE(road.requests(), (QStringList{QStringLiteral("hide 200"), QStringLiteral("hide 500")}));
    QCOMPARE(road.flow().tidiedAway(), (QSet<QString>{QStringLiteral("chat"), QStringLiteral("reader")}));

    // After a switch to its mode it is shown again.
    road.platform.runningApps.clearRequests();
    road.controller->preferences().setTidyOnSwitch(true);
    road.engine().requestSwitch(road.modeNamed("reading"));
    QVERIFY(road.requests().contains(QStringLiteral("unhide 500")));
    QVERIFY(road.requests().contains(QStringLiteral("hide 100")) == false); // writer is in Reading
    QVERIFY(road.requests().contains(QStringLiteral("hide 200")));
    QVERIFY(!road.flow().tidiedAway().contains(QStringLiteral("reader")));

    // Off: nothing is hidden or shown on a switch.
    road.controller->preferences().setTidyOnSwitch(false);
    road.platform.runningApps.clearRequests();
    road.engine().requestSwitch(road.modeNamed("writing"));
    QVERIFY(!road.requests().contains(QStringLiteral("hide 500")));
    QVERIFY(!road.requests().contains(QStringLiteral("unhide 200")));
}

// MARK: - The chip

void GateFlowTest::correctingTheChipReleasesTheGate()
{
    Road road;
    road.controller->focus().start(std::nullopt);
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());
    // The chip shows the chat app (by rule for Social).
    road.flow().classify(Subject::app(QStringLiteral("chat"), QStringLiteral("Chat")), std::nullopt);
    QVERIFY(road.controller->classifier().front());
    QVERIFY(road.flow().isDrifting());
    QCOMPARE(road.flow().budgetSpending()->id, QStringLiteral("social"));
    QCOMPARE(road.flow().suggestionFront()->key, QStringLiteral("chat"));

    road.controller->correctFront(QStringLiteral("reading"));
    QVERIFY(road.gate().blocked());
    road.controller->correctFront(QStringLiteral("writing"));
    QVERIFY(!road.gate().blocked());
    QVERIFY(!road.flow().isDrifting());
}

void GateFlowTest::nothingInFrontClearsTheChip()
{
    Road road;
    Classifier& classifier = road.controller->classifier();
    const auto judged = [&] {
        return classifier.front() ? classifier.front()->subject.key() : QString();
    };
    road.toFront(road.editor);
    road.toFront(road.writer);
    QCOMPARE(judged(), QStringLiteral("writer"));

    // The window manager passing through no window on its way to the next changes nothing.
    road.platform.runningApps.leaveFront();
    road.platform.clock.advance(0.1);
    road.toFront(road.chat);
    road.platform.clock.advance(1);
    QCOMPARE(judged(), QStringLiteral("chat"));

    // A switch that tidies the app in front away: once nothing is in front, the chip goes, and
    // neither the next switch nor a focus session puts it back.
    road.controller->preferences().setTidyOnSwitch(true);
    road.engine().requestSwitch(road.modeNamed("reading"));
    QVERIFY(road.requests().contains(QStringLiteral("hide 200")));
    road.platform.runningApps.leaveFront();
    QCOMPARE(judged(), QStringLiteral("chat"));
    road.platform.clock.advance(0.3);
    QCOMPARE(judged(), QString());
    QVERIFY(!road.flow().lastSubject());
    QVERIFY(!road.controller->windowTitles().front());
    road.engine().requestSwitch(road.modeNamed("social"));
    road.controller->focus().start(std::nullopt);
    road.engine().requestSwitch(road.modeNamed("writing"));
    QCOMPARE(judged(), QString());
    QVERIFY(!road.gate().blocked());

    // The next app in front is judged again.
    road.toFront(road.writer);
    QCOMPARE(judged(), QStringLiteral("writer"));
}

void GateFlowTest::closedBrowsersAreForgotten()
{
    Road road;
    road.connectBrowser();
    road.report(1, QStringLiteral("https://docs.example/"));
    QCOMPARE(road.flow().activeTabs().size(), 1);
    road.host->hangUp();
    QVERIFY(road.flow().activeTabs().isEmpty());
}

// Addresses a browser would still go to, reported through the bridge during a focus session: a
// listed site is veiled for its mode whatever the odd characters around it, and an address that
// can't be read is veiled for no mode, until the tab shows a site that may pass.
void GateFlowTest::hostileAddressesNeverPass_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("veiledFor"); // the owner's name; "" for no mode; "-" not veiled

    const QString social = QStringLiteral("Social");
    const QString unknown = QStringLiteral("");
    QTest::newRow("| in the path") << "https://social.example/a|b" << social;
    QTest::newRow("{ } in the path") << "https://social.example/{a}" << social;
    QTest::newRow("^ in the path") << "https://social.example/a^b" << social;
    QTest::newRow("backtick in the path") << "https://social.example/a`b" << social;
    QTest::newRow("space in the path") << "https://social.example/a b" << social;
    QTest::newRow("| in the query") << "https://social.example/?q=a|b" << social;
    QTest::newRow("userinfo") << "https://docs.example@social.example/" << social;
    QTest::newRow("backslash ends the host") << "https://social.example\\@docs.example/" << social;
    QTest::newRow("backslashes for slashes") << "https:\\\\social.example\\feed" << social;
    QTest::newRow("no slashes") << "https:social.example/" << social;
    QTest::newRow("blanks around") << " \thttps://social.example/\n" << social;
    QTest::newRow("international name") << "https://b\u00fccher.example/" << social;
    QTest::newRow("international name, ascii form") << "https://xn--bcher-kva.example/" << social;
    const QString longPath(100 * 1024, QLatin1Char('a'));
    QTest::newRow("100 KB") << QStringLiteral("https://social.example/") + longPath << social;
    QTest::newRow("| in the host") << "https://social.example|x/" << unknown;
    QTest::newRow("{ in the host") << "https://social{.example/" << unknown;
    QTest::newRow("space in the host") << "https://social .example/" << unknown;
    QTest::newRow("%40 in the host") << "https://docs.example%40social.example/" << unknown;
    QTest::newRow("not an address") << "social example" << unknown;
    QTest::newRow("the current mode's site") << "https://docs.example/a|b" << QStringLiteral("-");
}

void GateFlowTest::hostileAddressesNeverPass()
{
    QFETCH(QString, url);
    QFETCH(QString, veiledFor);

    Road road([](QList<Mode>& modes, Defaults&) {
        modes[1].sites.append(QStringLiteral("b\u00fccher.example"));
    });
    road.connectBrowser();
    road.toFront(road.browser);
    road.controller->focus().start(std::nullopt);
    road.sentTypes();

    road.report(5, url);
    if (veiledFor == QLatin1String("-")) {
        QCOMPARE(road.sentTypes(), QStringList());
        return;
    }
    QCOMPARE(road.sentTypes(), QStringList{QStringLiteral("veil")});
    QCOMPARE(road.lastSent().value(QStringLiteral("mode")).toString(), veiledFor);
    QCOMPARE(road.flow().veiledTabs().size(), 1);

    // No gate is offered for a page of no mode; a site that may pass lifts the veil.
    road.platform.clock.advance(1.5);
    QCOMPARE(road.gate().blocked().has_value(), !veiledFor.isEmpty());
    road.report(5, QStringLiteral("https://docs.example/"));
    QVERIFY(road.sentTypes().contains(QStringLiteral("unveil")));
    QVERIFY(road.flow().veiledTabs().isEmpty());
}

// A connection that never said which browser it is can't be the browser in front, not even when
// no app is known to be in front.
void GateFlowTest::aTabFromAnUnnamedBrowserIsNotJudged()
{
    Road road;
    road.platform.runningApps.clearFront();
    road.host = road.platform.bridgeListener.connectPeer(LocalConnection::Peer{hostPid, ourUID});
    road.report(5, QStringLiteral("https://social.example/"));
    QCOMPARE(road.sentTypes(), QStringList());
    QCOMPARE(road.flow().lastSubject(), std::nullopt);
}

// The suggestion card's road: Social's app in front is suggested at once after the start, and
// after 20 s later on; the card's "Switch" switches.
void GateFlowTest::anAppOfAnotherModeInFrontIsSuggestedAndSwitchedTo()
{
    Road road([](QList<Mode>& modes, Defaults&) { modes[1].entryDelay = 0; });
    ModeSuggestions& suggestions = road.controller->suggestions();
    road.platform.clock.advance(30);
    QVERIFY(!suggestions.suggestion());

    road.toFront(road.chat);
    QVERIFY(suggestions.suggestion());
    QCOMPARE(suggestions.suggestion()->mode.id, QStringLiteral("social"));
    QVERIFY(suggestions.suggestion()->because.startsWith(QStringLiteral("You opened ")));
    suggestions.dismiss();

    road.toFront(road.writer);
    road.platform.clock.advance(1800);
    road.toFront(road.chat);
    road.platform.clock.advance(19);
    QVERIFY(!suggestions.suggestion());
    road.platform.clock.advance(6);
    QVERIFY(suggestions.suggestion());

    suggestions.accept();
    QCOMPARE(road.engine().current().id, QStringLiteral("social"));
    QVERIFY(!suggestions.suggestion());
}

// Staying, letting through once or adding the app to the current mode each say "not that mode":
// the suggestion to switch to it goes, and after adding, the chip names the current mode.
void GateFlowTest::anAnswerAtTheGateWithdrawsWhatItMadeMoot_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("stay") << "stay";
    QTest::newRow("allow once") << "allow once";
    QTest::newRow("add to the mode") << "add";
}

void GateFlowTest::anAnswerAtTheGateWithdrawsWhatItMadeMoot()
{
    QFETCH(QString, answer);
    Road road([](QList<Mode>& modes, Defaults&) { modes[1].entryDelay = 0; });
    ModeSuggestions& suggestions = road.controller->suggestions();
    road.toFront(road.chat);
    QVERIFY(suggestions.suggestion());
    QCOMPARE(suggestions.suggestion()->mode.id, QStringLiteral("social"));

    road.controller->focus().start(std::nullopt);
    road.toFront(road.writer);
    road.toFront(road.chat);
    QVERIFY(road.gate().blocked());
    QVERIFY(suggestions.suggestion());

    if (answer == QLatin1String("stay"))
        road.flow().stay();
    else if (answer == QLatin1String("allow once"))
        road.flow().allowOnce();
    else
        road.flow().addBlockedToCurrentMode();
    QVERIFY(!suggestions.suggestion());

    if (answer == QLatin1String("add")) {
        const std::optional<Classifier::Judgement>& front = road.controller->classifier().front();
        QVERIFY(front && front->verdict);
        QCOMPARE(front->verdict->modeID, std::optional<QString>(road.engine().current().id));
    }
}

QTEST_MAIN(GateFlowTest)
#include "GateFlowTest.moc"
