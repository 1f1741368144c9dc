/*
 * Serves a local socket to browser hosts and turns the bytes they send into tab and ask callbacks.
 * A socket enters through accept, which checks its user and gives it an id; received then cuts its
 * bytes into lines and handle acts on each parsed one. The id ties an entry of m_connections to
 * its entry of m_browsers, which exists only after "hello". Ending takes two steps: end marks the
 * connection as closing and closes its socket, and drop forgets it when closed() arrives. Outgoing
 * messages pass through send, which ignores ids that are gone or closing.
 */
#include "Pelorin/Core/BrowserBridge.h"

#include "Pelorin/Core/BridgeMessage.h"
#include "Pelorin/Core/NativeHostManifest.h"
#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Platform/ApplicationSupport.h"
#include "Pelorin/Platform/LocalConnection.h"
#include "Pelorin/Platform/LocalListener.h"
#include "Pelorin/Platform/Log.h"
#include "Pelorin/Platform/ProcessInfo.h"
#include "Pelorin/Platform/UrlOpener.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>

#include <algorithm>

PELORIN_LOGGING_CATEGORY(lcBridge, "BrowserBridge")

BrowserBridge::BrowserBridge(LocalListener& listener, ProcessInfo& processes, UrlOpener& opener,
                             Clock& clock, QObject* parent)
    : QObject(parent),
      m_listener(listener),
      m_processes(processes),
      m_opener(opener),
      m_clock(clock)
{
    connect(&m_listener, &LocalListener::connected, this, &BrowserBridge::accept);
}

BrowserBridge::~BrowserBridge() = default;

const QStringList& BrowserBridge::supportedBrowsers()
{
    // Expanded on the first call and kept, so the returned reference stays good for the rest of
    // the run.
    static const QStringList browsers = LinuxAppIds::expanded({
        QStringLiteral("com.google.Chrome"),
        // What Debian ships in place of the branded browser.
        QStringLiteral("org.chromium.Chromium"),
        QStringLiteral("com.brave.Browser"),
        QStringLiteral("company.thebrowser.Browser"),
        QStringLiteral("com.microsoft.edgemac"),
    });
    return browsers;
}

QString BrowserBridge::extensionOrigin()
{
    return QStringLiteral("chrome-extension://" PELORIN_EXTENSION_ID "/");
}

std::optional<QString> BrowserBridge::Tab::site() const
{
    if (!url)
        return std::nullopt;
    const QString scheme = url->scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    QString host = url->host(QUrl::FullyEncoded);
    if (host.isEmpty())
        return std::nullopt;
    host = host.toLower();
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    if (host.startsWith(QLatin1String("www.")))
        host.remove(0, 4);
    return host;
}

std::optional<BrowserBridge::Browser> BrowserBridge::browser(qint64 id) const
{
    for (const Browser& entry : m_browsers) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

QString BrowserBridge::hostPath()
{
    // A file that is there but can't be executed counts as absent, so installHostManifests never
    // names a host that browsers couldn't start.
    const QFileInfo host(QCoreApplication::applicationDirPath()
                         + QStringLiteral("/pelorin-bridge"));
    return host.isFile() && host.isExecutable() ? host.absoluteFilePath() : QString();
}

void BrowserBridge::installHostManifests()
{
    const QString host = hostPath();
    if (host.isEmpty()) {
        qCInfo(lcBridge) << "No pelorin-bridge beside Pelorin; browsers get no host manifest";
        return;
    }
    const QString configHome =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (configHome.isEmpty())
        return;
    NativeHostManifest::install(configHome, host, extensionOrigin());
}

bool BrowserBridge::listen()
{
    // Made on demand with mode 0700; the listener checks it again before it binds.
    const QString path = ApplicationSupport::filePath(QStringLiteral("bridge.sock"));
    // With an empty path the listener isn't asked at all, and the run goes on without a bridge.
    m_listening = !path.isEmpty() && m_listener.listen(path);
    if (!m_listening)
        qCWarning(lcBridge) << "The browser bridge isn't available in this run";
    return m_listening;
}

void BrowserBridge::veil(const Tab& tab, const QString& site, const Mode& owner)
{
    // Goes to the connection that reported the tab, because the tab id is that browser's own and
    // means nothing to another.
    send(
        QJsonObject{
            {QStringLiteral("type"), QStringLiteral("veil")},
            {QStringLiteral("tabId"), tab.tabID},
            {QStringLiteral("site"), site},
            {QStringLiteral("mode"), owner.name},
            {QStringLiteral("color"), owner.tint.hex()},
        },
        tab.browser);
}

void BrowserBridge::send(const QJsonObject& message, qint64 id)
{
    // A closing connection keeps its entry until closed() comes, so finding the id isn't enough to
    // write to it.
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second.closing)
        return;
    // JSON escapes line breaks inside strings and the compact form adds none, so the newline
    // appended below is the only one and ends the message. The limit is compared without that
    // newline.
    QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (line.size() > BridgeLineBuffer::maxLine) {
        // The host would have to drop it; a cut message would be worse.
        qCWarning(lcBridge) << "Not sending a bridge message of" << line.size() << "bytes";
        return;
    }
    line.append('\n');
    it->second.socket->write(line);
}

void BrowserBridge::open(const QList<QUrl>& urls)
{
    // Filtered before the way of opening is chosen, so the browser and the desktop's handler both
    // get web pages only, and a list with none left sends no empty message.
    QList<QUrl> pages;
    for (const QUrl& url : urls) {
        const QString scheme = url.scheme();
        if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            pages.append(url);
    }
    if (pages.isEmpty())
        return;
    if (m_browsers.isEmpty()) {
        for (const QUrl& page : pages)
            m_opener.open(page);
        return;
    }
    QJsonArray list;
    for (const QUrl& page : pages)
        list.append(QString::fromUtf8(page.toEncoded()));
    send(QJsonObject{{QStringLiteral("type"), QStringLiteral("open")},
                     {QStringLiteral("urls"), list}},
         m_browsers.first().id);
}

void BrowserBridge::accept(LocalConnection* socket)
{
    // Made a child first, so that a refused socket still waiting for its deleteLater, or one open
    // when the bridge goes, is destroyed with the bridge.
    socket->setParent(this);
    const std::optional<LocalConnection::Peer> peer = socket->peer();
    if (!peer || peer->uid != m_processes.userID()) {
        // Only the user's own browsers may talk to Pelorin; an unknown peer counts as a stranger.
        qCWarning(lcBridge) << "Refused a bridge connection that isn't from this user";
        socket->close();
        socket->deleteLater();
        return;
    }

    // Asked before the new connection has an entry, so the newcomer can't be picked as the silent
    // one to end.
    if (!makeRoom()) {
        if (!m_saidFull)
            qCWarning(lcBridge) << "The bridge already serves" << maxConnections
                                << "browsers; ending new connections";
        // Cleared again as soon as a connection is taken, so a run of refusals in a row writes one
        // warning.
        m_saidFull = true;
        socket->close();
        socket->deleteLater();
        return;
    }
    m_saidFull = false;

    // Ids aren't reused: a late callback with the id of a dropped connection finds nothing instead
    // of a newer connection.
    const qint64 id = m_nextID++;
    Connection& connection = m_connections[id];
    connection.socket = socket;
    connection.pid = peer->pid;
    // The timer callback belongs to the clock's side, so it holds a guarded pointer; a plain
    // `this` would dangle if it ran after the bridge was gone.
    const QPointer<BrowserBridge> self(this);
    connection.helloTimeout = m_clock.after(helloTimeout, [self, id] {
        if (!self)
            return;
        qCInfo(lcBridge) << "A bridge connection didn't say hello in time; ending it";
        self->end(id);
    });
    connect(socket, &LocalConnection::received, this,
            [this, id](const QByteArray& bytes) { received(bytes, id); });
    connect(socket, &LocalConnection::closed, this, [this, id] { drop(id); });
}

int BrowserBridge::connectionCount() const
{
    // A connection being closed gives up its place at once, though its entry stays until closed()
    // comes. The map can therefore hold more than `maxConnections` entries for a while.
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(),
                             [](const auto& entry) { return !entry.second.closing; }));
}

qsizetype BrowserBridge::bufferedBytes() const
{
    qsizetype total = 0;
    for (const auto& [id, connection] : m_connections)
        total += connection.buffer.pending();
    return total;
}

bool BrowserBridge::makeRoom()
{
    if (connectionCount() < maxConnections)
        return true;
    // Ids grow with time: the first silent one found is the oldest.
    for (const auto& [id, connection] : m_connections) {
        // With 32 open connections of which 3 and 9 are silent, 3 is ended and the count falls to
        // 31. The loop must return right after end, which can erase the entry it stands on.
        if (!connection.closing && !connection.greeted) {
            end(id);
            return true;
        }
    }
    return false;
}

void BrowserBridge::end(qint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second.closing)
        return;
    Connection& connection = it->second;
    // Everything is set before close(), since closing can run drop and erase the entry
    // `connection` refers to. From here on further bytes are ignored, and the emptied buffer no
    // longer counts towards `maxBuffered`.
    connection.closing = true;
    connection.helloTimeout.reset();
    connection.buffer = BridgeLineBuffer();
    // May drop the connection at once.
    connection.socket->close();
}

void BrowserBridge::boundBuffers()
{
    // Each round empties the fullest buffer, so the total shrinks and the loop ends. Five
    // connections holding 0.9 MB each make 4.5 MB, over the limit of 4; ending one leaves 3.6. On
    // a tie the lower id goes, as only a strictly larger buffer replaces the pick.
    while (bufferedBytes() > maxBuffered) {
        auto largest = m_connections.end();
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            if (largest == m_connections.end()
                || it->second.buffer.pending() > largest->second.buffer.pending())
                largest = it;
        }
        qCWarning(lcBridge) << "The bridge connections hold more than" << maxBuffered
                            << "bytes without a newline; ending the one holding the most";
        end(largest->first);
    }
}

void BrowserBridge::received(const QByteArray& bytes, qint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end() || it->second.closing)
        return;
    // The lines and the overflow state are both taken before a callback can run, because a
    // callback may drop the connection and leave `it` dangling. Lines returned together with an
    // overflow are still handled before the connection is ended.
    const QList<QByteArray> lines = it->second.buffer.append(bytes);
    const bool overflowed = it->second.buffer.hasOverflowed();

    // The callbacks may do anything, so the connection and the bridge are looked up afresh
    // after each line.
    const QPointer<BrowserBridge> self(this);
    for (const QByteArray& line : lines) {
        if (!self)
            return;
        const auto again = m_connections.find(id);
        if (again == m_connections.end() || again->second.closing)
            return;
        if (const std::optional<BridgeMessage> message = BridgeMessage::parse(line))
            handle(*message, id);
    }
    if (!self)
        return;
    if (overflowed && m_connections.contains(id)) {
        qCWarning(lcBridge) << "A bridge connection sent more than" << BridgeLineBuffer::maxLine
                            << "bytes without a newline; closing it";
        end(id);
    }
    boundBuffers();
}

void BrowserBridge::handle(const BridgeMessage& message, qint64 id)
{
    switch (message.type) {
    case BridgeMessage::Type::hello: {
        // received has just found the id, so at() can't fail. A repeated "hello" replaces the
        // browser's entry and moves it to the end, which keeps one entry per connection. Nothing
        // is touched after the signal, as its slots may end the connection.
        Connection& connection = m_connections.at(id);
        connection.greeted = true;
        connection.helloTimeout.reset();
        const std::optional<App> app = appFor(connection.pid, message.pids);
        m_browsers.removeIf([id](const Browser& entry) { return entry.id == id; });
        m_browsers.append(Browser{id, app});
        Q_EMIT browsersChanged();
        return;
    }
    case BridgeMessage::Type::tab:
        // Called through a copy, so a callback that replaces or clears `onTab` doesn't destroy the
        // function while it runs. `onAsk` is treated alike.
        if (const auto callback = onTab)
            callback(Tab{id, message.tabID, message.url, message.title, message.urlUnreadable});
        return;
    case BridgeMessage::Type::ask:
        if (const auto callback = onAsk)
            callback(id, message.tabID);
        return;
    }
}

void BrowserBridge::drop(qint64 id)
{
    const auto it = m_connections.find(id);
    if (it == m_connections.end())
        return;
    // Deleted later because this runs inside the socket's own closed() signal. Both entries are
    // gone before browsersChanged, so slots no longer see the connection; one that never said
    // "hello" has no browser entry and causes no signal.
    it->second.socket->deleteLater();
    m_connections.erase(it);
    if (m_browsers.removeIf([id](const Browser& entry) { return entry.id == id; }) > 0)
        Q_EMIT browsersChanged();
}

QList<qint64> BrowserBridge::ancestors(qint64 pid) const
{
    QList<qint64> chain;
    qint64 current = pid;
    // Climbs from the nearest parent up and leaves out process 1. Process ids can be reused while
    // the climb reads them, so a parent already seen, or the start itself, ends it rather than
    // making it go round.
    while (chain.size() < maxAncestors) {
        const std::optional<qint64> parent = m_processes.parent(current);
        if (!parent || *parent <= 1 || *parent == pid || chain.contains(*parent))
            break;
        chain.append(*parent);
        current = *parent;
    }
    return chain;
}

std::optional<BrowserBridge::App> BrowserBridge::appFor(qint64 peer,
                                                        const QList<qint32>& claimed) const
{
    if (claimed.isEmpty())
        return std::nullopt;
    // The host names its ancestors; only those that really are count.
    const QList<qint64> chain = ancestors(peer);
    QList<qint64> accepted;
    // Keeps the host's order and drops repeats. If the peer's ancestors are 400 and 300 and the
    // host claims 400, 999 and 400, only one 400 is accepted.
    for (const qint32 pid : claimed) {
        if (chain.contains(pid) && !accepted.contains(pid))
            accepted.append(pid);
    }
    if (accepted.size() < claimed.size())
        qCInfo(lcBridge) << "A bridge host named processes it doesn't descend from";

    if (bundleIDForProcess) {
        // All accepted processes are tried here before the fallback begins, so a running app
        // further up wins over a nearer process known only by its program.
        for (const qint64 pid : accepted) {
            const QString bundleID = bundleIDForProcess(pid);
            if (!bundleID.isEmpty())
                return App{pid, bundleID};
        }
    }
    // Not (yet) a running app, e.g. before the browser's first window: a known browser program
    // anywhere up the chain names it by its desktop-file id, else the nearest program's name.
    std::optional<App> nearest;
    for (const qint64 pid : accepted) {
        const QString program = m_processes.executable(pid);
        if (program.isEmpty())
            continue;
        const QString bundleID = LinuxAppIds::forBrowserProgram(program);
        if (!bundleID.isEmpty())
            return App{pid, bundleID};
        // Remembered rather than returned, since a known browser may still follow: with a wrapper
        // nearest and a browser above it, the browser is the result.
        if (!nearest)
            nearest = App{pid, QFileInfo(program).fileName()};
    }
    return nearest;
}
