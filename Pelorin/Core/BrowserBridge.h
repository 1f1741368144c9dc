#pragma once

#include "Pelorin/Core/BridgeLineBuffer.h"
#include "Pelorin/Models/Mode.h"
#include "Pelorin/Platform/Clock.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

class Clock;
class LocalConnection;
class LocalListener;
class ProcessInfo;
class UrlOpener;
struct BridgeMessage;

// Pelorin's end of the link to the companion browser extension. Each browser running the
// extension starts pelorin-bridge, which connects to the socket served here and relays the
// extension's messages as JSON lines: which browser it is ("hello"), its active tab ("tab") and
// questions about a veiled tab ("ask"). Pelorin answers with "veil", "unveil", "back" and
// "open". The bridge judges nothing: reports go to `onTab` and `onAsk`. Main thread only.
class BrowserBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<BrowserBridge::Browser> browsers READ browsers NOTIFY browsersChanged)
public:
    // The browser application whose host opened a connection.
    struct App {
        qint64 pid = 0;
        // Its desktop-file id, or else the file name of the program it runs.
        QString bundleID;

        bool operator==(const App&) const = default;
    };

    // A connection whose host said "hello".
    struct Browser {
        qint64 id = 0; // the connection id
        // Nothing when none of the processes the host named is an app it descends from.
        std::optional<App> app;

        bool operator==(const Browser&) const = default;
    };

    // A browser's report of its active tab.
    struct Tab {
        qint64 browser = 0; // the connection id that reported it
        qint64 tabID = 0;   // the browser's own id of the tab
        std::optional<QUrl> url;
        QString title; // empty when the report had none
        // The report named an address that can't be read: a page of no known site, which the
        // gate never takes for one that may pass.
        bool urlUnreadable = false;

        // The host of an http or https address, lower-cased, without trailing dots and then
        // without one leading "www."; nothing for other addresses or none.
        std::optional<QString> site() const;
        bool operator==(const Tab&) const = default;
    };

    // Connections refuse a "hello" whose claimed processes lie further up than this.
    static constexpr int maxAncestors = 32;
    // Connections served at once. Each is one browser profile running the extension, and a user
    // runs a few; 32 leaves room for them all while a flood of connections stays far from the
    // process's descriptor limit (1,024 by default), which X, D-Bus and open files share. At the
    // limit the oldest connection that hasn't said "hello" makes room, else the new one is ended.
    static constexpr int maxConnections = 32;
    // Seconds a connection has to say "hello". The host says it the moment it connects, so this
    // is ample on a loaded machine; a silent connection only holds a descriptor and a place.
    static constexpr double helloTimeout = 5;
    // The most bytes waiting for their newline over all connections together. A line may be up
    // to `BridgeLineBuffer::maxLine` (1 MB; a tab with a very long address), and real hosts send
    // one line at a time: four such lines under way at once is plenty, and it bounds what stuck
    // or hostile peers can make Pelorin hold to 4 MB. Past it the connection holding the most
    // is ended.
    static constexpr qsizetype maxBuffered = 4 * BridgeLineBuffer::maxLine;

    BrowserBridge(LocalListener& listener, ProcessInfo& processes, UrlOpener& opener, Clock& clock,
                  QObject* parent = nullptr);
    ~BrowserBridge() override;

    // The browsers the extension set-up is offered for: their bundle identifiers, each
    // followed by its Linux desktop-file ids.
    static const QStringList& supportedBrowsers();
    // "chrome-extension://<id>/": the one caller the host manifest allows.
    static QString extensionOrigin();
    // The pelorin-bridge program beside this one; empty when it isn't there.
    static QString hostPath();

    // Oldest "hello" first.
    const QList<Browser>& browsers() const { return m_browsers; }
    // The entry of `browsers` for connection `id`; nothing when it never said "hello" or is gone.
    std::optional<Browser> browser(qint64 id) const;
    bool isListening() const { return m_listening; }
    // Connections open now, and the bytes they hold that wait for their newline.
    int connectionCount() const;
    qsizetype bufferedBytes() const;

    // Every valid "tab" report, also an unchanged one.
    std::function<void(const Tab& tab)> onTab;
    // Every valid "ask": the connection id and the tab id.
    std::function<void(qint64 browser, qint64 tabID)> onAsk;
    // The desktop-file id of the running app with process id `pid`; empty when none.
    std::function<QString(qint64 pid)> bundleIDForProcess;

    // Writes the native-messaging manifest for pelorin-bridge (beside this program) into every
    // installed browser that supports it. Nothing when pelorin-bridge isn't there.
    void installHostManifests();
    // Serves "bridge.sock" in Pelorin's data folder. False, for the rest of the run, when the
    // socket can't be served.
    bool listen();

    // Asks the tab's browser to cover it: `site` belongs to `owner`.
    void veil(const Tab& tab, const QString& site, const Mode& owner);
    // Sends `message` to connection `id`; nothing when it is gone or the message is too long.
    void send(const QJsonObject& message, qint64 id);
    // Has the browser whose "hello" is oldest open the http and https pages of `urls`; without
    // a browser they go to the desktop's default handler. Other addresses are left out.
    void open(const QList<QUrl>& urls);

Q_SIGNALS:
    void browsersChanged();

private:
    struct Connection {
        LocalConnection* socket = nullptr;
        qint64 pid = 0; // of the peer, from the system
        BridgeLineBuffer buffer;
        bool greeted = false;       // it said "hello"
        bool closing = false;       // ended by the bridge; `closed()` is on its way
        Clock::Handle helloTimeout; // ends it when "hello" doesn't come
    };

    void accept(LocalConnection* socket);
    void received(const QByteArray& bytes, qint64 id);
    void handle(const BridgeMessage& message, qint64 id);
    void drop(qint64 id);
    // Ends connection `id` at once; it is forgotten when its `closed()` comes.
    void end(qint64 id);
    // Makes room for one more connection; false when every place is taken by a browser.
    bool makeRoom();
    // Ends the connections holding the most bytes until all together hold at most `maxBuffered`.
    void boundBuffers();
    // The app of the first claimed process that is an ancestor of `peer` and a known app;
    // else the program of the first such ancestor.
    std::optional<App> appFor(qint64 peer, const QList<qint32>& claimed) const;
    QList<qint64> ancestors(qint64 pid) const;

    LocalListener& m_listener;
    ProcessInfo& m_processes;
    UrlOpener& m_opener;
    Clock& m_clock;
    QList<Browser> m_browsers;
    std::map<qint64, Connection> m_connections;
    qint64 m_nextID = 0;
    bool m_listening = false;
    bool m_saidFull = false; // the log already says the bridge is full
};
