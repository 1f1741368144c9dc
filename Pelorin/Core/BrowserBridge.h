#pragma once

#include "Pelorin/Core/BridgeLineBuffer.h"
#include "Pelorin/Models/Mode.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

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

        // The host of an http or https address, lower-cased, without trailing dots and then
        // without one leading "www."; nothing for other addresses or none.
        std::optional<QString> site() const;
        bool operator==(const Tab&) const = default;
    };

    // Connections refuse a "hello" whose claimed processes lie further up than this.
    static constexpr int maxAncestors = 32;

    BrowserBridge(LocalListener& listener, ProcessInfo& processes, UrlOpener& opener,
                  QObject* parent = nullptr);
    ~BrowserBridge() override;

    // The browsers the extension set-up is offered for: their bundle identifiers, each
    // followed by its Linux desktop-file ids.
    static const QStringList& supportedBrowsers();
    // "chrome-extension://<id>/": the one caller the host manifest allows.
    static QString extensionOrigin();

    // Oldest "hello" first.
    const QList<Browser>& browsers() const { return m_browsers; }
    // The entry of `browsers` for connection `id`; nothing when it never said "hello" or is gone.
    std::optional<Browser> browser(qint64 id) const;
    bool isListening() const { return m_listening; }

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
    };

    void accept(LocalConnection* socket);
    void received(const QByteArray& bytes, qint64 id);
    void handle(const BridgeMessage& message, qint64 id);
    void drop(qint64 id);
    // The app of the first claimed process that is an ancestor of `peer` and a known app;
    // else the program of the first such ancestor.
    std::optional<App> appFor(qint64 peer, const QList<qint32>& claimed) const;
    QList<qint64> ancestors(qint64 pid) const;

    LocalListener& m_listener;
    ProcessInfo& m_processes;
    UrlOpener& m_opener;
    QList<Browser> m_browsers;
    std::map<qint64, Connection> m_connections;
    qint64 m_nextID = 0;
    bool m_listening = false;
};
