#pragma once

#include "Pelorin/Platform/Clock.h"
#include "Pelorin/Platform/FolderChanges.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppDirectory;
class RunningApps;
class SerialQueue;
class Workspace;

// Tells the user when a coding agent has finished its turn in one of their sessions. Every 3 s it
// reads the agent's session logs (JSON lines under ".claude/projects" in the home folder, one
// file per session) that changed since the previous read, on a worker, one read at a time and
// only the last 64 KiB of each; a session seen going from unfinished (or unseen) to finished
// with a recent finishing message pings, unless the user already looks at the kind of app the
// session runs in. The pings wait on the ping card, newest first, one per session, and go 30 s
// after the newest one, never while the pointer rests on the card, and 4 s after it leaves.
// "Open" brings the session's terminal or editor to the front. Main thread only.
class AgentPings final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Ping> pings READ pings NOTIFY pingsChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setIsHovered NOTIFY isHoveredChanged)

public:
    // A session whose agent finished its turn.
    struct Ping {
        QString session;    // the log file's name without its extension; the ping's identity
        QString project;    // the last component of the folder the session works in; may be empty
        QString title;      // the session's title or the start of its last prompt; may be empty
        QString entrypoint; // "cli", "claude-desktop" or "claude-vscode"
        QDateTime at;       // when the agent wrote the message that finished its turn
        QString id() const { return session; }
        bool operator==(const Ping&) const = default;
    };

    // What the tail of one session log says.
    struct State {
        Ping ping;
        bool finished = false; // the agent has finished its turn
        bool operator==(const State&) const = default;
    };

    static constexpr double checkInterval = 3;
    static constexpr double checkTolerance = 1;
    // How far back the first (silent) check looks.
    static constexpr double firstLookBack = 600;
    // How much older than the previous read a finishing message may be and still ping.
    static constexpr double recentSlack = 5;
    static constexpr double shownFor = 30;
    static constexpr double shownAfterHover = 4;
    static constexpr qint64 tailBytes = 65536;
    // Linux stamps file times from a clock that runs up to a scheduler tick behind: a read also
    // takes the files changed in the second before the previous one began, so that a line written
    // just after a read listed its file is never missed. Reading a file twice changes nothing.
    static constexpr double modifiedOverlap = 1;

    // The logs under `root`; `defaultRoot()` is the agent's own folder, an empty path reads
    // nothing. Makes one silent check (it only notes which sessions are finished) and starts the
    // checks.
    // `changes` tells each check which logs changed, so that a check with nothing changed
    // looks at no file; where it can't tell, the check lists them all.
    AgentPings(RunningApps& apps, AppDirectory& directory, Clock& clock, FolderChanges& changes,
               const QString& root = defaultRoot(), QObject* parent = nullptr);
    ~AgentPings() override;

    // ".claude/projects" in the home folder.
    static QString defaultRoot();
    // The apps a terminal session of the agent can run in, in the order "Open" prefers them: the
    // agent's own list, then the same and more apps by their Linux desktop ids.
    static const QStringList& terminals();
    // The editors whose extension runs the agent, in the same order.
    static const QStringList& editors();
    // The agent's desktop app (no Linux build: never in front, never opened).
    static QString desktopApp();
    // The entry points whose sessions may ping.
    static bool isInteractive(const QString& entrypoint);

    // The sessions under `root` whose logs were modified after `since` (less the overlap), by
    // the tails of their logs, in listing order. Touches no instance state; any thread.
    static QList<State> read(const QString& root, const QDateTime& since);
    // The same for the given log files only.
    static QList<State> read(const QStringList& files, const QDateTime& since);
    // One check's read: the logs that `watch` tells changed, or all of them where it can't tell.
    static QList<State> read(FolderChanges::Watch& watch, const QString& root,
                             const QDateTime& since);
    // The state of one session from the end of its log; none without a message record that has
    // a readable time.
    static std::optional<State> state(QByteArrayView tail, const QString& session);

    // Whether the checks read the logs; unset: always.
    std::function<bool()> isOn;
    // Told after every ping that joins the list.
    std::function<void()> onShow;

    // Waiting pings, newest first, at most one per session.
    const QList<Ping>& pings() const { return m_pings; }

    // The pointer rests on the ping card: holds the pings; leaving gives them 4 s more.
    bool isHovered() const { return m_isHovered; }
    void setIsHovered(bool hovered);

    // A read is under way.
    bool isReading() const { return m_isReading; }

    // Puts every ping away at once.
    void dismiss();
    // Puts every ping away and brings the app the session runs in to the front: a running
    // terminal or editor (never a second one), or the desktop app.
    void open(const Ping& ping, Workspace& workspace);

Q_SIGNALS:
    void pingsChanged();
    void isHoveredChanged();

private:
    void check(bool pinging);
    void apply(const QList<State>& states, const QDateTime& since, bool pinging);
    // Looks every few seconds while the logs' folder is there; while it is missing, waits for it
    // to appear instead (where the folder's changes can be told).
    void follow(bool present);
    void ping(const Ping& ping);
    void setPings(const QList<Ping>& pings);
    void scheduleHide(double seconds);
    // The app "Open" brings forward for `ping`; none when no candidate runs.
    std::optional<QString> appFor(const Ping& ping, const Workspace& workspace) const;

    RunningApps& m_apps;
    AppDirectory& m_directory;
    Clock& m_clock;
    const QString m_root;
    FolderChanges& m_changes;
    // The changes under the root; made, used and ended on the worker.
    struct Watching;
    std::unique_ptr<Watching> m_watching;
    std::unique_ptr<SerialQueue> m_queue;

    QList<Ping> m_pings;
    bool m_isHovered = false;
    QHash<QString, bool> m_finished;
    QDateTime m_lastCheck;
    bool m_isReading = false;
    Clock::Handle m_timer;
    std::unique_ptr<FolderChanges::Listening> m_rootListening;
    Clock::Handle m_hideTask;
};

Q_DECLARE_METATYPE(AgentPings::Ping)
