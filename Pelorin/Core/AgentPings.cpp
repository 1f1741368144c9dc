/*
 * Watches a folder of session logs and raises a ping when a session goes from unfinished to
 * finished. A repeating timer, or the folder's appearance, calls `check`, which reads the logs on
 * a serial queue; the result comes back to `apply`, which compares it with the last known state of
 * each session and hands new finishes to `ping`. `m_lastCheck` sets how far back a read looks, and
 * `m_isReading` keeps reads from overlapping. The pings shown share one hide countdown, which
 * hovering suspends, and `open` brings forward the app a ping belongs to.
 */
#include "Pelorin/Core/AgentPings.h"

#include "Pelorin/Core/AgentSessionLogs.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/Models/LinuxAppIds.h"
#include "Pelorin/Platform/AppDirectory.h"
#include "Pelorin/Platform/RunningApps.h"
#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <utility>

namespace {

const QString claudeDesktop = QStringLiteral("com.anthropic.claudefordesktop");
const QString desktopEntrypoint = QStringLiteral("claude-desktop");
const QString editorEntrypoint = QStringLiteral("claude-vscode");

// `given` in order, then those of `more` that are not already in it.
QStringList joined(const QStringList& given, const QStringList& more)
{
    QStringList all = given;
    for (const QString& id : more) {
        if (!all.contains(id))
            all.append(id);
    }
    return all;
}

} // namespace

// The watch is made on the worker by the first read that has a root, so it sits behind a pointer
// the worker can use without touching the `AgentPings` object.
struct AgentPings::Watching {
    std::unique_ptr<FolderChanges::Watch> watch;
};

// The first check looks back `firstLookBack` seconds and doesn't ping: it records which sessions
// have already finished, so that they aren't announced at launch. The timer starts as if the
// folder existed; that check's result corrects this.
AgentPings::AgentPings(RunningApps& apps, AppDirectory& directory, Clock& clock,
                       FolderChanges& changes, const QString& root, QObject* parent)
    : QObject(parent),
      m_apps(apps),
      m_directory(directory),
      m_clock(clock),
      m_root(root),
      m_changes(changes),
      m_watching(std::make_unique<Watching>()),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.agentpings"))),
      m_lastCheck(clock.now().addMSecs(qint64(-firstLookBack * 1000)))
{
    follow(true);
    check(false);
}

AgentPings::~AgentPings()
{
    // The timer and the listening go first, so that neither can queue another read while the queue
    // shuts down.
    m_timer.reset();
    m_rootListening.reset();
    m_hideTask.reset();
    // Waits for a read under way; its result is dropped. No read uses the watch after that.
    m_queue.reset();
    m_watching.reset();
}

QString AgentPings::defaultRoot()
{
    return QDir::homePath() + QStringLiteral("/.claude/projects");
}

// The order matters to `appFor`, which takes the first running one.
const QStringList& AgentPings::terminals()
{
    static const QStringList apps =
        joined({QStringLiteral("com.mitchellh.ghostty"), QStringLiteral("com.googlecode.iterm2"),
                QStringLiteral("dev.warp.Warp-Stable"), QStringLiteral("com.apple.Terminal"),
                QStringLiteral("com.microsoft.VSCode"),
                QStringLiteral("com.todesktop.230313mzl4w4u92"), QStringLiteral("dev.zed.Zed")},
               LinuxAppIds::terminals());
    return apps;
}

const QStringList& AgentPings::editors()
{
    static const QStringList apps = joined(
        {QStringLiteral("com.microsoft.VSCode"), QStringLiteral("com.todesktop.230313mzl4w4u92")},
        LinuxAppIds::editors());
    return apps;
}

QString AgentPings::desktopApp()
{
    return claudeDesktop;
}

bool AgentPings::isInteractive(const QString& entrypoint)
{
    return entrypoint == QLatin1String("cli") || entrypoint == desktopEntrypoint
        || entrypoint == editorEntrypoint;
}

QList<AgentPings::State> AgentPings::read(const QString& root, const QDateTime& since)
{
    // One reader per read: its buffers live on the worker only while it reads.
    AgentSessionLogs logs;
    // Looks back a little further than `since`, so a file modified just before the last check is
    // read again. Reading the same finish twice is harmless, because `apply` pings on the change
    // only.
    return logs.read(root, since.addMSecs(qint64(-modifiedOverlap * 1000)));
}

QList<AgentPings::State> AgentPings::read(FolderChanges::Watch& watch, const QString& root,
                                          const QDateTime& since)
{
    // An empty list means nothing changed and ends the read early; no list at all means the watch
    // can't tell, so the whole root is read.
    if (std::optional<QStringList> changed = watch.changed())
        return read(*changed, since);
    return read(root, since);
}

QList<AgentPings::State> AgentPings::read(const QStringList& files, const QDateTime& since)
{
    if (files.isEmpty())
        return {};
    AgentSessionLogs logs;
    return logs.read(files, since.addMSecs(qint64(-modifiedOverlap * 1000)));
}

std::optional<AgentPings::State> AgentPings::state(QByteArrayView tail, const QString& session)
{
    AgentSessionLogs logs;
    return logs.state(tail, session);
}

// MARK: - Watching

void AgentPings::check(bool pinging)
{
    // The dropped check loses nothing: `m_lastCheck` still holds the start of the read under way,
    // and the next check looks back to there.
    if (m_isReading)
        return;
    // While pings are off the time still moves on, so turning them on doesn't announce old
    // finishes. An unset `isOn` counts as on.
    if (pinging && isOn && !isOn()) {
        m_lastCheck = m_clock.now();
        return;
    }
    m_isReading = true;
    const QDateTime since = m_lastCheck;
    m_lastCheck = m_clock.now();
    const QString root = m_root;
    Watching* watching = m_watching.get();
    FolderChanges* changes = &m_changes;
    m_queue->run<std::pair<QList<State>, bool>>(
        [root, since, watching, changes] {
            // The watch starts before the first listing, so nothing written during it is lost.
            if (!watching->watch && !root.isEmpty())
                watching->watch = changes->watch(root);
            QList<State> states =
                watching->watch ? read(*watching->watch, root, since) : read(root, since);
            // An empty root counts as present, so `follow` doesn't start listening for a folder
            // without a path.
            return std::pair(std::move(states), root.isEmpty() || QFileInfo(root).isDir());
        },
        this, [this, since, pinging](std::pair<QList<State>, bool> read) {
            apply(read.first, since, pinging);
            follow(read.second);
        });
}

// Chooses how to wait: for a missing folder it listens for its appearance and stops the timer,
// provided `m_changes` can tell; otherwise it polls.
void AgentPings::follow(bool present)
{
    if (!present && m_changes.tells()) {
        m_timer.reset();
        if (!m_rootListening) {
            const QPointer<AgentPings> self(this);
            m_rootListening = m_changes.listen(m_root, this, [self] {
                if (!self)
                    return;
                self->follow(true);
                self->check(true);
            });
        }
        return;
    }
    // Released on the next turn of the loop: this may run inside the listening's own call.
    if (m_rootListening)
        QMetaObject::invokeMethod(this, [gone = std::shared_ptr(std::move(m_rootListening))] {},
                                  Qt::QueuedConnection);
    // This runs after each read, so a running timer is kept rather than restarted.
    if (m_timer)
        return;
    const QPointer<AgentPings> self(this);
    m_timer = m_clock.every(
        checkInterval,
        [self] {
            if (self)
                self->check(true);
        },
        checkTolerance);
}

void AgentPings::apply(const QList<State>& states, const QDateTime& since, bool pinging)
{
    m_isReading = false;
    // A recently modified file can still end in an old finish; this bound keeps it from pinging.
    const qint64 oldest = since.toMSecsSinceEpoch() - qint64(recentSlack * 1000);
    for (const State& state : states) {
        // An unknown session counts as unfinished. Successive reads of finished, finished,
        // unfinished, finished can ping at the first and the last.
        const bool was = m_finished.value(state.ping.session, false);
        m_finished.insert(state.ping.session, state.finished);
        if (pinging && state.finished && !was && state.ping.at.toMSecsSinceEpoch() >= oldest
            && isInteractive(state.ping.entrypoint))
            ping(state.ping);
    }
}

// MARK: - Pings

void AgentPings::ping(const Ping& ping)
{
    const std::optional<RunningApps::App> front = m_apps.frontmostApplication();
    if (front && !front->bundleID.isEmpty()) {
        // A ping held back here is dropped for good, as `apply` has already recorded the finish.
        // Any listed terminal in front holds it back, not just the session's own.
        const bool heldBack = ping.entrypoint == desktopEntrypoint
            ? front->bundleID == claudeDesktop
            : terminals().contains(front->bundleID);
        if (heldBack)
            return;
    }
    QList<Ping> pings = m_pings;
    // One ping per session, newest first: with A, B shown, a new one for B gives B, A.
    pings.removeIf([&](const Ping& other) { return other.session == ping.session; });
    pings.prepend(ping);
    m_pings = pings;
    Q_EMIT pingsChanged();
    if (onShow)
        onShow();
    scheduleHide(shownFor);
}

void AgentPings::setPings(const QList<Ping>& pings)
{
    if (pings == m_pings)
        return;
    m_pings = pings;
    Q_EMIT pingsChanged();
}

void AgentPings::scheduleHide(double seconds)
{
    m_hideTask.reset();
    if (m_pings.isEmpty())
        return;
    // Hovering is checked again here because a ping that arrives under the pointer starts a
    // countdown too; leaving then starts a fresh one.
    m_hideTask = m_clock.after(seconds, [this] {
        if (!m_isHovered)
            setPings({});
    });
}

void AgentPings::setIsHovered(bool hovered)
{
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    Q_EMIT isHoveredChanged();
    if (hovered)
        m_hideTask.reset();
    else
        scheduleHide(shownAfterHover);
}

void AgentPings::dismiss()
{
    m_hideTask.reset();
    setPings({});
    // Comes after the list is emptied, so that `scheduleHide` finds nothing to count down for.
    setIsHovered(false);
}

// MARK: - Opening

std::optional<QString> AgentPings::appFor(const Ping& ping, const Workspace& workspace) const
{
    if (ping.entrypoint == desktopEntrypoint)
        return claudeDesktop;
    const auto firstRunning = [&](const QStringList& apps) -> std::optional<QString> {
        for (const QString& app : apps) {
            if (workspace.running().contains(app))
                return app;
        }
        return std::nullopt;
    };
    // With no editor running, an editor's session falls back to the terminals.
    if (ping.entrypoint == editorEntrypoint) {
        if (std::optional<QString> editor = firstRunning(editors()))
            return editor;
    }
    return firstRunning(terminals());
}

void AgentPings::open(const Ping& ping, Workspace& workspace)
{
    dismiss();
    const std::optional<QString> app = appFor(ping, workspace);
    if (!app || !workspace.url(*app))
        return;
    // A running app comes to the front with the window it last had active (a minimized one
    // comes back); only an app that doesn't run is started.
    const QList<RunningApps::App> instances = m_apps.instances(*app);
    if (instances.isEmpty())
        m_directory.launch(*app);
    else
        m_apps.activate(instances.first(), false);
}
