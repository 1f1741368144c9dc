#include "Pelorin/Core/BrowserBridge.h"

#include "Support/FakeLocalListener.h"
#include "Support/FakeProcessInfo.h"
#include "Support/FakeUrlOpener.h"
#include "Support/SteppedClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(std::optional<BrowserBridge::App>)

namespace {

constexpr quint32 ourUID = 1000;
// The process tree of the fixture: 10 (the session) ← 100 (the browser) ← 200 (its host).
// Process 300 is another program of the session.
constexpr qint64 session = 10;
constexpr qint64 browserPid = 100;
constexpr qint64 hostPid = 200;
constexpr qint64 strangerPid = 300;

QByteArray line(const QByteArray& json)
{
    return json + '\n';
}

QByteArray tabLine(qint64 tabID, const char* url = "https://example.com/")
{
    return line(QByteArray(R"({"type":"tab","tabId":)") + QByteArray::number(tabID) + R"(,"url":")"
                + url + R"("})");
}

QJsonObject json(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

struct Rig {
    Rig()
    {
        processes.uid = ourUID;
        processes.add(session, 1, QStringLiteral("/usr/bin/openbox"));
        processes.add(browserPid, session, QStringLiteral("/usr/lib/chromium/chromium"));
        processes.add(hostPid, browserPid, QStringLiteral("/opt/pelorin/bin/pelorin-bridge"));
        processes.add(strangerPid, session, QStringLiteral("/usr/bin/xterm"));
        bridge = std::make_unique<BrowserBridge>(listener, processes, opener, clock);
        bridge->onTab = [this](const BrowserBridge::Tab& tab) { tabs.append(tab); };
        bridge->onAsk = [this](qint64 browser, qint64 tabID) { asks.append({browser, tabID}); };
    }

    // A host of this user connects.
    QPointer<FakeLocalConnection> connectHost(qint64 pid = hostPid)
    {
        return listener.connectPeer(LocalConnection::Peer{pid, ourUID});
    }

    QList<qint64> browserIDs() const
    {
        QList<qint64> ids;
        for (const BrowserBridge::Browser& browser : bridge->browsers())
            ids.append(browser.id);
        return ids;
    }

    FakeLocalListener listener;
    FakeProcessInfo processes;
    FakeUrlOpener opener;
    SteppedClock clock;
    std::unique_ptr<BrowserBridge> bridge;
    QList<BrowserBridge::Tab> tabs;
    QList<QPair<qint64, qint64>> asks;
};

} // namespace

class BrowserBridgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void siteRule_data();
    void siteRule();
    void listensInPelorinsFolder();
    void linesAreHandledInOrderAcrossReads();
    void tabsFromAConnectionWithoutHello();
    void browsersFollowTheLatestHello();
    void helloNamesOnlyTrueAncestors_data();
    void helloNamesOnlyTrueAncestors();
    void helloNamesTheBrowserByItsDesktopID_data();
    void helloNamesTheBrowserByItsDesktopID();
    void helloSurvivesAProcessLoop();
    void peersOfOtherUsersAreRefused_data();
    void peersOfOtherUsersAreRefused();
    void aClosedConnectionIsForgotten();
    void tooManyBytesWithoutNewlineCloseTheConnection();
    void aCallbackMayDestroyTheBridge();
    void silentConnectionsAreCappedAndTimedOut();
    void bytesWaitingOverAllConnectionsAreBounded();
    void outgoingMessages();
    void openPrefersTheOldestBrowser();
};

void BrowserBridgeTest::siteRule_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<std::optional<QString>>("site");
    const std::optional<QString> none;
    auto site = [](const char* text) { return std::optional<QString>(QString::fromLatin1(text)); };

    QTest::newRow("capitals, www and a trailing dot")
        << QStringLiteral("https://WWW.Example.COM./path") << site("example.com");
    QTest::newRow("empty labels are no address") << QStringLiteral("http://example.com../") << none;
    QTest::newRow("two www keep one")
        << QStringLiteral("http://www.www.example.com/") << site("www.example.com");
    QTest::newRow("www inside stays")
        << QStringLiteral("https://news.www.example.com/") << site("news.www.example.com");
    QTest::newRow("port, path, query, fragment")
        << QStringLiteral("http://example.com:8080/a/b?c=d#e") << site("example.com");
    QTest::newRow("address") << QStringLiteral("http://127.0.0.1:8000/") << site("127.0.0.1");
    QTest::newRow("international name stays encoded")
        << QStringLiteral("https://xn--bcher-kva.de/") << site("xn--bcher-kva.de");
    QTest::newRow("file") << QStringLiteral("file:///etc/hosts") << none;
    QTest::newRow("browser page") << QStringLiteral("chrome://extensions") << none;
    QTest::newRow("about") << QStringLiteral("about:blank") << none;
    QTest::newRow("ftp") << QStringLiteral("ftp://example.com/") << none;
    QTest::newRow("no host") << QStringLiteral("http:///path") << none;
    QTest::newRow("no url") << QString() << none;
}

void BrowserBridgeTest::siteRule()
{
    QFETCH(QString, url);
    QFETCH(std::optional<QString>, site);
    BrowserBridge::Tab tab;
    if (!url.isNull())
        tab.url = QUrl(url);
    QCOMPARE(tab.site(), site);
}

void BrowserBridgeTest::listensInPelorinsFolder()
{
    Rig rig;
    QVERIFY(rig.bridge->listen());
    QVERIFY(rig.bridge->isListening());
    QVERIFY2(rig.listener.path.endsWith(QStringLiteral("/Pelorin/bridge.sock")),
             qPrintable(rig.listener.path));

    Rig failing;
    failing.listener.failListen = true;
    QVERIFY(!failing.bridge->listen());
    QVERIFY(!failing.bridge->isListening());
}

void BrowserBridgeTest::linesAreHandledInOrderAcrossReads()
{
    Rig rig;
    // The controller's reaction to one line is complete before the next one is handled.
    QList<int> seenAtAsk;
    rig.bridge->onAsk = [&](qint64, qint64) { seenAtAsk.append(int(rig.tabs.size())); };
    const auto host = rig.connectHost();

    host->receive(tabLine(1) + line(R"({"type":"ask","tabId":1})") + tabLine(2));
    QCOMPARE(rig.tabs.size(), 2);
    QCOMPARE(seenAtAsk, QList<int>{1});

    const QByteArray split = tabLine(3, "https://split.example/");
    host->receive(split.left(10));
    host->receive(split.mid(10, 20));
    QCOMPARE(rig.tabs.size(), 2);
    host->receive(split.mid(30) + "not json\n\n[1]\n{}\n" + tabLine(4));
    QCOMPARE(rig.tabs.size(), 4);
    QCOMPARE(rig.tabs[2].tabID, 3);
    QCOMPARE(rig.tabs[2].url, QUrl(QStringLiteral("https://split.example/")));
    QCOMPARE(rig.tabs[3].tabID, 4);
    QVERIFY(!host->isClosed());
}

void BrowserBridgeTest::tabsFromAConnectionWithoutHello()
{
    Rig rig;
    const auto host = rig.connectHost();
    host->receive(line(R"({"type":"tab","tabId":7,"title":"Inbox"})"));
    host->receive(line(R"({"type":"tab","tabId":7,"title":"Inbox"})"));

    const BrowserBridge::Tab expected{0, 7, std::nullopt, QStringLiteral("Inbox")};
    QCOMPARE(rig.tabs, (QList<BrowserBridge::Tab>{expected, expected}));
    QVERIFY(!rig.bridge->browser(0));
    QVERIFY(rig.bridge->browsers().isEmpty());
}

void BrowserBridgeTest::browsersFollowTheLatestHello()
{
    Rig rig;
    QSignalSpy changed(rig.bridge.get(), &BrowserBridge::browsersChanged);
    const auto first = rig.connectHost();
    const auto second = rig.connectHost();
    const QByteArray hello = line(R"({"type":"hello","pids":[100,10]})");

    first->receive(hello);
    second->receive(hello);
    QCOMPARE(rig.browserIDs(), (QList<qint64>{0, 1}));
    first->receive(hello);
    QCOMPARE(rig.browserIDs(), (QList<qint64>{1, 0}));
    QCOMPARE(changed.size(), 3);
    QVERIFY(rig.tabs.isEmpty());

    rig.bridge->open({QUrl(QStringLiteral("https://example.com/"))});
    QVERIFY(first->written().isEmpty());
    QCOMPARE(second->writtenLines().size(), 1);
}

void BrowserBridgeTest::helloNamesOnlyTrueAncestors_data()
{
    QTest::addColumn<QByteArray>("pids");
    QTest::addColumn<bool>("resolver");
    QTest::addColumn<std::optional<BrowserBridge::App>>("app");
    const auto chromium = std::optional(BrowserBridge::App{browserPid, QStringLiteral("chromium")});
    const auto known =
        std::optional(BrowserBridge::App{browserPid, QStringLiteral("org.chromium.Chromium")});
    const std::optional<BrowserBridge::App> none;

    QTest::newRow("parent first, known app") << QByteArray("[100,10]") << true << known;
    QTest::newRow("the first known app, not the first pid")
        << QByteArray("[10,100]") << true << known;
    QTest::newRow("program name without a resolver") << QByteArray("[100,10]") << false << chromium;
    QTest::newRow("a stranger is skipped") << QByteArray("[300,100]") << true << known;
    QTest::newRow("only a stranger") << QByteArray("[300]") << true << none;
    QTest::newRow("only a stranger, no resolver") << QByteArray("[300]") << false << none;
    QTest::newRow("the host itself") << QByteArray("[200]") << false << none;
    QTest::newRow("an unknown pid") << QByteArray("[4242]") << false << none;
    QTest::newRow("no pids") << QByteArray("[]") << true << none;
    QTest::newRow("malformed pids") << QByteArray("[100,\"10\"]") << true << none;
}

void BrowserBridgeTest::helloNamesOnlyTrueAncestors()
{
    QFETCH(QByteArray, pids);
    QFETCH(bool, resolver);
    QFETCH(std::optional<BrowserBridge::App>, app);

    Rig rig;
    if (resolver) {
        rig.bridge->bundleIDForProcess = [](qint64 pid) {
            // The session and the stranger are running apps too, but not the browser's.
            if (pid == browserPid)
                return QStringLiteral("org.chromium.Chromium");
            if (pid == strangerPid)
                return QStringLiteral("debian-xterm");
            return QString();
        };
    }
    const auto host = rig.connectHost();
    host->receive(line(R"({"type":"hello","pids":)" + pids + "}"));

    QCOMPARE(rig.bridge->browsers().size(), 1);
    QCOMPARE(rig.bridge->browser(0)->app, app);
}

void BrowserBridgeTest::helloNamesTheBrowserByItsDesktopID_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("throughAShell");
    QTest::addColumn<QString>("bundleID");

    QTest::newRow("Chromium") << "/usr/lib/chromium/chromium" << false << "chromium";
    QTest::newRow("Chrome") << "/opt/google/chrome/chrome" << false << "google-chrome";
    QTest::newRow("Chrome Beta") << "/opt/google/chrome-beta/chrome" << false
                                 << "google-chrome-beta";
    QTest::newRow("Chrome Dev") << "/opt/google/chrome-unstable/chrome" << false
                                << "google-chrome-unstable";
    QTest::newRow("Brave") << "/opt/brave.com/brave/brave" << false << "brave-browser";
    QTest::newRow("Edge") << "/opt/microsoft/msedge/msedge" << false << "microsoft-edge";
    QTest::newRow("Vivaldi") << "/opt/vivaldi/vivaldi-bin" << false << "vivaldi-stable";
    QTest::newRow("the browser above a shell")
        << "/opt/google/chrome/chrome" << true << "google-chrome";
    QTest::newRow("an unknown browser: its program's name")
        << "/usr/lib/otherbrowser/otherbrowser" << false << "otherbrowser";
    QTest::newRow("an unknown browser above a shell: the nearest program")
        << "/usr/lib/otherbrowser/otherbrowser" << true << "sh";
}

// Before its first window the browser is no running app yet: its program names it.
void BrowserBridgeTest::helloNamesTheBrowserByItsDesktopID()
{
    QFETCH(QString, program);
    QFETCH(bool, throughAShell);
    QFETCH(QString, bundleID);

    Rig rig;
    rig.bridge->bundleIDForProcess = [](qint64) { return QString(); };
    rig.processes.add(400, session, program);
    rig.processes.add(401, 400, QStringLiteral("/usr/bin/sh"));
    const qint64 parent = throughAShell ? 401 : 400;
    rig.processes.add(402, parent, QStringLiteral("/opt/pelorin/bin/pelorin-bridge"));
    const auto host = rig.connectHost(402);
    const QByteArray pids = throughAShell ? "[401,400,10]" : "[400,10]";
    host->receive(line(R"({"type":"hello","pids":)" + pids + "}"));
    const qint64 pid = bundleID == QLatin1String("sh") ? 401 : 400;
    QCOMPARE(rig.bridge->browser(0)->app, std::optional(BrowserBridge::App{pid, bundleID}));
}

void BrowserBridgeTest::helloSurvivesAProcessLoop()
{
    Rig rig;
    rig.processes.add(500, 501);
    rig.processes.add(501, 500, QStringLiteral("/usr/bin/odd"));
    const auto host = rig.connectHost(500);
    host->receive(line(R"({"type":"hello","pids":[501]})"));
    QCOMPARE(rig.bridge->browser(0)->app,
             std::optional(BrowserBridge::App{501, QStringLiteral("odd")}));
}

void BrowserBridgeTest::peersOfOtherUsersAreRefused_data()
{
    QTest::addColumn<std::optional<LocalConnection::Peer>>("peer");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("this user") << std::optional(LocalConnection::Peer{hostPid, ourUID}) << true;
    QTest::newRow("another user") << std::optional(LocalConnection::Peer{hostPid, ourUID + 1})
                                  << false;
    QTest::newRow("root") << std::optional(LocalConnection::Peer{hostPid, 0}) << false;
    QTest::newRow("unknown") << std::optional<LocalConnection::Peer>() << false;
}

void BrowserBridgeTest::peersOfOtherUsersAreRefused()
{
    QFETCH(std::optional<LocalConnection::Peer>, peer);
    QFETCH(bool, accepted);

    Rig rig;
    const auto host = rig.listener.connectPeer(peer);
    QCOMPARE(host->isClosed(), !accepted);
    host->receive(line(R"({"type":"hello","pids":[100]})") + tabLine(1));
    QCOMPARE(rig.bridge->browsers().size(), accepted ? 1 : 0);
    QCOMPARE(rig.tabs.size(), accepted ? 1 : 0);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(host.isNull(), !accepted);
    // A refused peer uses up no connection id.
    const auto next = rig.connectHost();
    next->receive(tabLine(2));
    QCOMPARE(rig.tabs.last().browser, accepted ? 1 : 0);
}

void BrowserBridgeTest::aClosedConnectionIsForgotten()
{
    Rig rig;
    const auto host = rig.connectHost();
    host->receive(line(R"({"type":"hello","pids":[100]})") + tabLine(1));
    QSignalSpy changed(rig.bridge.get(), &BrowserBridge::browsersChanged);

    host->hangUp();
    QCOMPARE(changed.size(), 1);
    QVERIFY(rig.bridge->browsers().isEmpty());
    QVERIFY(!rig.bridge->browser(0));
    QCOMPARE(rig.tabs.size(), 1);

    // Messages for its tabs go nowhere, and its id is not given out again.
    rig.bridge->veil(rig.tabs.first(), QStringLiteral("example.com"), Mode{});
    rig.bridge->send(QJsonObject{{QStringLiteral("type"), QStringLiteral("unveil")}}, 0);
    QVERIFY(host->written().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(host.isNull());
    const auto next = rig.connectHost();
    next->receive(tabLine(2));
    QCOMPARE(rig.tabs.last().browser, 1);
}

void BrowserBridgeTest::tooManyBytesWithoutNewlineCloseTheConnection()
{
    constexpr qsizetype limit = BridgeLineBuffer::maxLine;
    Rig rig;
    const auto host = rig.connectHost();
    host->receive(line(R"({"type":"hello","pids":[100]})"));
    host->receive(QByteArray(limit - 1, ' '));
    host->receive(" ");
    QVERIFY(!host->isClosed());

    // The complete line before the excess is still handled.
    Rig second;
    const auto other = second.connectHost();
    other->receive(line(R"({"type":"hello","pids":[100]})"));
    other->receive(tabLine(1) + QByteArray(limit + 1, ' '));
    QCOMPARE(second.tabs.size(), 1);
    QVERIFY(other->isClosed());
    QVERIFY(second.bridge->browsers().isEmpty());

    host->receive(" ");
    QVERIFY(host->isClosed());
    QVERIFY(rig.bridge->browsers().isEmpty());
}

// A flood of connections that never say hello holds neither descriptors nor places: at most
// `maxConnections` are open at once, each for a few seconds, and a browser still gets in.
void BrowserBridgeTest::silentConnectionsAreCappedAndTimedOut()
{
    constexpr int cap = BrowserBridge::maxConnections;
    Rig rig;
    const auto browser = rig.connectHost();
    browser->receive(line(R"({"type":"hello","pids":[100]})"));

    QList<QPointer<FakeLocalConnection>> silent;
    for (int i = 0; i < 1000; ++i)
        silent.append(rig.connectHost());
    QCOMPARE(rig.bridge->connectionCount(), cap);
    const auto open = [](const QList<QPointer<FakeLocalConnection>>& peers) {
        return std::count_if(peers.cbegin(), peers.cend(),
                             [](const auto& peer) { return peer && !peer->isClosed(); });
    };
    QCOMPARE(open(silent), cap - 1);
    QVERIFY(!silent.last()->isClosed()); // the oldest silent ones made room

    // A browser connecting now gets in and stays; the silent ones are ended once their time is up.
    const auto late = rig.connectHost();
    rig.clock.advance(BrowserBridge::helloTimeout - 1);
    late->receive(line(R"({"type":"hello","pids":[100]})"));
    rig.clock.advance(1);
    QCOMPARE(open(silent), 0);
    QVERIFY(!browser->isClosed());
    QVERIFY(!late->isClosed());
    QCOMPARE(rig.browserIDs().size(), 2);

    // With every place taken by a browser, a new connection is ended at once.
    QList<QPointer<FakeLocalConnection>> browsers;
    for (int i = 2; i < cap; ++i) {
        browsers.append(rig.connectHost());
        browsers.last()->receive(line(R"({"type":"hello","pids":[100]})"));
    }
    const auto extra = rig.connectHost();
    QVERIFY(extra.isNull() || extra->isClosed());
    QCOMPARE(rig.bridge->connectionCount(), cap);
    QCOMPARE(open(browsers), cap - 2);
}

// Hosts that send half a line and stop can make the bridge hold only so much: past the bound the
// connection holding the most is ended, and a browser sending whole lines goes on.
void BrowserBridgeTest::bytesWaitingOverAllConnectionsAreBounded()
{
    Rig rig;
    const auto browser = rig.connectHost();
    browser->receive(line(R"({"type":"hello","pids":[100]})"));
    QList<QPointer<FakeLocalConnection>> stuck;
    for (int i = 1; i < BrowserBridge::maxConnections; ++i) {
        stuck.append(rig.connectHost());
        stuck.last()->receive(line(R"({"type":"hello","pids":[100]})"));
        stuck.last()->receive(QByteArray(BridgeLineBuffer::maxLine, ' '));
        QVERIFY(rig.bridge->bufferedBytes() <= BrowserBridge::maxBuffered);
    }
    const qsizetype ended = std::count_if(
        stuck.cbegin(), stuck.cend(), [](const auto& peer) { return !peer || peer->isClosed(); });
    QCOMPARE(ended, stuck.size() - BrowserBridge::maxBuffered / BridgeLineBuffer::maxLine);

    browser->receive(tabLine(7));
    QVERIFY(!browser->isClosed());
    QCOMPARE(rig.tabs.last().tabID, 7);
}

void BrowserBridgeTest::aCallbackMayDestroyTheBridge()
{
    Rig rig;
    int calls = 0;
    rig.bridge->onTab = [&](const BrowserBridge::Tab&) {
        ++calls;
        rig.bridge.reset();
    };
    const auto host = rig.connectHost();
    host->receive(tabLine(1) + tabLine(2));
    QCOMPARE(calls, 1);
}

void BrowserBridgeTest::outgoingMessages()
{
    Rig rig;
    const auto host = rig.connectHost();
    host->receive(tabLine(12));
    Mode owner;
    owner.name = QStringLiteral("Social\n“Time”"); // a newline stays inside its JSON string
    owner.tint = Tint::coral;

    rig.bridge->veil(rig.tabs.first(), QStringLiteral("example.com"), owner);
    rig.bridge->send(QJsonObject{{QStringLiteral("type"), QStringLiteral("unveil")},
                                 {QStringLiteral("tabId"), 12}},
                     0);
    rig.bridge->send(QJsonObject{{QStringLiteral("type"), QStringLiteral("unveil")}}, 99);
    // Too long for the host to pass on: not sent at all rather than cut.
    rig.bridge->send(
        QJsonObject{{QStringLiteral("type"), QStringLiteral("back")},
                    {QStringLiteral("site"), QString(BridgeLineBuffer::maxLine, u'x')}},
        0);

    const QList<QByteArray> lines = host->writtenLines();
    QCOMPARE(lines.size(), 2);
    for (const QByteArray& sent : lines)
        QVERIFY2(!sent.contains(' '), sent.constData()); // compact
    QCOMPARE(json(lines[0]),
             (QJsonObject{{QStringLiteral("type"), QStringLiteral("veil")},
                          {QStringLiteral("tabId"), 12},
                          {QStringLiteral("site"), QStringLiteral("example.com")},
                          {QStringLiteral("mode"), owner.name},
                          {QStringLiteral("color"), Tint(Tint::coral).hex()}}));
    QCOMPARE(json(lines[1]),
             (QJsonObject{{QStringLiteral("type"), QStringLiteral("unveil")},
                          {QStringLiteral("tabId"), 12}}));
}

void BrowserBridgeTest::openPrefersTheOldestBrowser()
{
    Rig rig;
    const QList<QUrl> urls{
        QUrl(QStringLiteral("https://a.example/x?y=1")), QUrl(QStringLiteral("file:///etc/passwd")),
        QUrl(QStringLiteral("javascript:alert(1)")), QUrl(QStringLiteral("http://b.example/"))};
    const QList<QUrl> pages{urls[0], urls[3]};

    rig.bridge->open({});
    rig.bridge->open({urls[1], urls[2]});
    QVERIFY(rig.opener.opened.isEmpty());

    // A connection that never said "hello" is no browser to open pages in.
    const auto silent = rig.connectHost();
    rig.bridge->open(urls);
    QCOMPARE(rig.opener.opened, pages);
    QVERIFY(silent->written().isEmpty());

    const auto host = rig.connectHost();
    host->receive(line(R"({"type":"hello","pids":[4242]})"));
    rig.opener.opened.clear();
    rig.bridge->open(urls);
    QVERIFY(rig.opener.opened.isEmpty());
    QCOMPARE(host->writtenLines().size(), 1);
    QCOMPARE(json(host->writtenLines().first()),
             (QJsonObject{{QStringLiteral("type"), QStringLiteral("open")},
                          {QStringLiteral("urls"),
                           QJsonArray{QStringLiteral("https://a.example/x?y=1"),
                                      QStringLiteral("http://b.example/")}}}));
}

QTEST_GUILESS_MAIN(BrowserBridgeTest)
#include "BrowserBridgeTest.moc"
