// A real Chromium loads the companion extension, starts pelorin-bridge through the host
// manifest, and talks to BrowserBridge over the socket: hello, the active tab, a veil that
// reaches the page, the veil's question, unveil, open, and a veil that holds while its page
// reloads.

#include "Pelorin/Core/BrowserBridge.h"
#include "Pelorin/Core/NativeHostManifest.h"
#include "Pelorin/Platform/Linux/ProcProcessInfo.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/UnixSocketListener.h"

#include "Support/FakeUrlOpener.h"
#include "Support/PageServer.h"
#include "Support/TestBrowser.h"
#include "Support/ToolCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

constexpr int deadline = 60000; // ms; a cold browser start on a slow machine

const QByteArray pageTitle = "Pelorin test page";

// The page reports to the server whenever the extension's veil comes or goes, and presses the
// veil's button once, as a user would.
const QByteArray page = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Pelorin test page</title></head>
<body><p>Work in progress</p>
<script>
let shown = null;
let pressed = false;
function check() {
    const host = document.getElementById('pelorin-veil');
    const now = host && host.shadowRoot ? host.shadowRoot.textContent : null;
    if (now === shown)
        return;
    shown = now;
    if (now === null) {
        fetch('/veil?state=off');
        return;
    }
    fetch('/veil?state=on&text=' + encodeURIComponent(now));
    const button = host.shadowRoot.querySelector('button');
    if (button && !pressed) {
        pressed = true;
        button.click();
    }
}
new MutationObserver(check).observe(document.documentElement, { childList: true, subtree: true });
</script></body></html>
)";

// A page that never finishes loading (its image is never served). Once veiled it reloads
// itself, and reports whether the veil covers it in each load, and how far that load had come.
const QByteArray heldPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Held page</title>
<script>
const load = sessionStorage.getItem('reloaded') === '1' ? 'second' : 'first';
let shown = null;
function check() {
    const host = document.getElementById('pelorin-veil');
    const now = host && host.shadowRoot && host.shadowRoot.textContent ? 'on' : 'off';
    if (now === shown)
        return;
    shown = now;
    fetch('/held-veil?state=' + now + '&load=' + load + '&ready=' + document.readyState);
    if (now === 'on' && load === 'first') {
        sessionStorage.setItem('reloaded', '1');
        location.reload();
    }
}
new MutationObserver(check).observe(document, { childList: true, subtree: true });
check();
</script></head>
<body><p>Held</p><img src="/stall.png"></body></html>
)";

} // namespace

class BrowserBridgeEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void extensionTalksToPelorin();

private:
    void startBrowser(const QUrl& url);
    QString browserLog() const;
    // Waits for `condition` while the browser runs, up to the deadline.
    template <typename Condition>
    bool waitFor(Condition condition);

    QString m_browser;
    std::unique_ptr<QTemporaryDir> m_temp;
    QProcess m_process;
};

void BrowserBridgeEndToEndTest::initTestCase()
{
    m_browser = TestBrowser::program();
    PELORIN_REQUIRE(!m_browser.isEmpty(), "Chromium isn't installed");
    QVERIFY2(QFileInfo(QStringLiteral(PELORIN_BRIDGE_PATH)).isExecutable(), PELORIN_BRIDGE_PATH);

    // Socket paths must fit in 108 bytes: the browser's and Pelorin's are made in this folder.
    m_temp = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/pelorin-e2e-XXXXXX"));
    QVERIFY(m_temp->isValid());
    for (const char* folder : {"data", "profile/NativeMessagingHosts", "tmp"})
        QVERIFY(QDir(m_temp->path()).mkpath(QLatin1String(folder)));
    // Pelorin and the host find the socket through the same data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_temp->filePath(QStringLiteral("data"))));

    // With its own profile folder, Chromium looks for host manifests inside it.
    QFile manifest(m_temp->filePath(QStringLiteral("profile/NativeMessagingHosts/")
                                    + NativeHostManifest::fileName()));
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    manifest.write(NativeHostManifest::content(QStringLiteral(PELORIN_BRIDGE_PATH),
                                               BrowserBridge::extensionOrigin()));
}

void BrowserBridgeEndToEndTest::cleanupTestCase()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

void BrowserBridgeEndToEndTest::startBrowser(const QUrl& url)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), m_temp->filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_temp->filePath(QStringLiteral("data")));
    TestBrowser::start(m_process, m_browser, environment,
                       m_temp->filePath(QStringLiteral("profile")),
                       QStringLiteral(PELORIN_SOURCE_DIR "/extension"),
                       m_temp->filePath(QStringLiteral("browser.log")),
                       {QStringLiteral("--headless=new"), url.toString()});
    QVERIFY2(m_process.waitForStarted(10000), qPrintable(m_process.errorString()));
}

QString BrowserBridgeEndToEndTest::browserLog() const
{
    QFile log(m_temp->filePath(QStringLiteral("browser.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = log.readAll();
    return QString::fromUtf8(text.right(4000));
}

template <typename Condition>
bool BrowserBridgeEndToEndTest::waitFor(Condition condition)
{
    return QTest::qWaitFor([&] { return condition() || m_process.state() == QProcess::NotRunning; },
                           deadline)
        && condition();
}

void BrowserBridgeEndToEndTest::extensionTalksToPelorin()
{
    PageServer server;
    QVERIFY(server.listen());
    server.setPage(QStringLiteral("/"), page);
    server.setPage(QStringLiteral("/opened"), page);
    auto lastVeil = [&server]() -> QUrlQuery {
        for (qsizetype i = server.requests.size() - 1; i >= 0; --i) {
            if (server.requests[i].path() == QLatin1String("/veil"))
                return QUrlQuery(server.requests[i]);
        }
        return {};
    };

    UnixSocketListener listener;
    ProcProcessInfo processes;
    FakeUrlOpener opener;
    SystemClock clock;
    BrowserBridge bridge(listener, processes, opener, clock);
    QList<BrowserBridge::Tab> tabs;
    QList<QPair<qint64, qint64>> asks;
    bridge.onTab = [&](const BrowserBridge::Tab& tab) { tabs.append(tab); };
    bridge.onAsk = [&](qint64 browser, qint64 tabID) { asks.append({browser, tabID}); };
    QVERIFY(bridge.listen());

    const QUrl home = server.url(QStringLiteral("/"));
    startBrowser(home);

    // The host says hello, naming the browser it was started by.
    QVERIFY2(waitFor([&] { return !bridge.browsers().isEmpty(); }), qPrintable(browserLog()));
    const BrowserBridge::Browser browser = bridge.browsers().first();
    QVERIFY2(browser.app, "the browser process wasn't recognised as the host's ancestor");
    QCOMPARE(browser.app->bundleID, QStringLiteral("chromium"));

    // The extension reports the page in its tab.
    auto reportedHome = [&] {
        for (const BrowserBridge::Tab& tab : tabs) {
            if (tab.url == home && tab.title == QString::fromUtf8(pageTitle))
                return std::optional(tab);
        }
        return std::optional<BrowserBridge::Tab>();
    };
    QVERIFY2(waitFor([&] { return reportedHome().has_value(); }), qPrintable(browserLog()));
    const BrowserBridge::Tab tab = *reportedHome();
    QCOMPARE(tab.browser, browser.id);
    QCOMPARE(tab.site(), std::optional(QStringLiteral("127.0.0.1")));

    // A veil covers the page, naming the site and the mode; its button asks about the tab.
    Mode owner;
    owner.name = QStringLiteral("Social");
    owner.tint = Tint::coral;
    bridge.veil(tab, *tab.site(), owner);
    QVERIFY2(waitFor([&] {
                 return lastVeil().queryItemValue(QStringLiteral("state")) == QLatin1String("on");
             }),
             qPrintable(browserLog()));
    const QString veilText = lastVeil().queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    QVERIFY2(veilText.contains(QStringLiteral("127.0.0.1")) && veilText.contains(owner.name),
             qPrintable(veilText));
    QVERIFY2(waitFor([&] { return !asks.isEmpty(); }), qPrintable(browserLog()));
    QCOMPARE(asks.first(), qMakePair(browser.id, tab.tabID));

    // Unveiled, the page is uncovered.
    bridge.send(QJsonObject{{QStringLiteral("type"), QStringLiteral("unveil")},
                            {QStringLiteral("tabId"), tab.tabID}},
                browser.id);
    QVERIFY2(waitFor([&] {
                 return lastVeil().queryItemValue(QStringLiteral("state")) == QLatin1String("off");
             }),
             qPrintable(browserLog()));

    // Pages to open go to the connected browser, not to the desktop.
    const QUrl opened = server.url(QStringLiteral("/opened"));
    bridge.open({opened, QUrl(QStringLiteral("file:///etc/hostname"))});
    QVERIFY2(waitFor([&] { return server.requests.contains(QUrl(QStringLiteral("/opened"))); }),
             qPrintable(browserLog()));
    QVERIFY(opener.opened.isEmpty());

    // A veiled page that reloads is covered again while it loads, not only once it has loaded
    // (this one never finishes).
    server.setPage(QStringLiteral("/held"), heldPage);
    server.stall(QStringLiteral("/stall.png"));
    const QUrl held = server.url(QStringLiteral("/held"));
    bridge.open({held});
    auto reportedHeld = [&] {
        for (const BrowserBridge::Tab& entry : tabs) {
            if (entry.url == held)
                return std::optional(entry);
        }
        return std::optional<BrowserBridge::Tab>();
    };
    QVERIFY2(waitFor([&] { return reportedHeld().has_value(); }), qPrintable(browserLog()));
    const BrowserBridge::Tab heldTab = *reportedHeld();
    bridge.veil(heldTab, *heldTab.site(), owner);
    // Whether the page reported the veil in its first or second load.
    auto veiledIn = [&server](const char* load) {
        for (const QUrl& request : server.requests) {
            const QUrlQuery query(request);
            if (request.path() == QLatin1String("/held-veil")
                && query.queryItemValue(QStringLiteral("state")) == QLatin1String("on")
                && query.queryItemValue(QStringLiteral("load")) == QLatin1String(load))
                return true;
        }
        return false;
    };
    QVERIFY2(waitFor([&] { return veiledIn("first"); }), qPrintable(server.describe()));
    QVERIFY2(waitFor([&] { return veiledIn("second"); }),
             qPrintable(server.describe() + QLatin1Char('\n') + browserLog()));

    // When the browser quits, its host leaves and the connection is forgotten.
    m_process.terminate();
    QVERIFY(m_process.waitForFinished(20000));
    QVERIFY(QTest::qWaitFor([&] { return bridge.browsers().isEmpty(); }, deadline));
}

QTEST_GUILESS_MAIN(BrowserBridgeEndToEndTest)
#include "BrowserBridgeEndToEndTest.moc"
