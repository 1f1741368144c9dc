#include "Pelorin/Platform/Linux/ProcCameraUse.h"

#include "Pelorin/Platform/Linux/InotifyEvents.h"

#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <climits>

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// How many processes, and descriptors of one process, are looked at.
constexpr int processBound = 8192;
constexpr int descriptorBound = 4096;
// How many nodes are watched.
constexpr int nodeBound = 256;

// The folder: nodes coming and going, and the folder itself going away.
constexpr uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A node: opened and closed. Not read or written, which a camera in use does all the time.
constexpr uint32_t nodeEvents = IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE;

bool isNumber(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

} // namespace

// One watching: the inotify descriptor, read on the main thread; its watches, added and removed
// on the queue only.
struct ProcCameraUse::Session {
    int fd = -1;
    int folderWatch = -1;
    QHash<QByteArray, int> nodeWatches;
    // Set on the main thread when the folder went away or events were lost: the next look
    // watches everything afresh.
    std::atomic_bool stale{false};

    ~Session()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // Watches the folder, before its nodes are listed: a node that comes after is told of.
    // False when it can't be watched.
    bool watchFolder(const QByteArray& dev)
    {
        if (stale.exchange(false))
            forget();
        if (folderWatch < 0)
            folderWatch = inotify_add_watch(fd, dev.constData(), folderEvents);
        return folderWatch >= 0;
    }

    // Watches the nodes there are now, and no others; false when one can't be watched.
    bool watchNodes(const QSet<QByteArray>& nodes)
    {
        bool all = true;
        for (auto it = nodeWatches.begin(); it != nodeWatches.end();) {
            if (nodes.contains(it.key())) {
                ++it;
                continue;
            }
            // Gone: the kernel dropped its watch already, unless it was only renamed.
            inotify_rm_watch(fd, it.value());
            it = nodeWatches.erase(it);
        }
        for (const QByteArray& node : nodes) {
            // Asked again each time: a node made anew under the same name is another file, and
            // for the same file the kernel gives back the watch it has.
            const int watch = nodeWatches.size() < nodeBound || nodeWatches.contains(node)
                ? inotify_add_watch(fd, node.constData(), nodeEvents)
                : -1;
            if (watch >= 0) {
                nodeWatches.insert(node, watch);
            } else {
                nodeWatches.remove(node);
                all = false;
            }
        }
        return all;
    }

    void forget()
    {
        if (folderWatch >= 0)
            inotify_rm_watch(fd, folderWatch);
        folderWatch = -1;
        for (const int watch : std::as_const(nodeWatches))
            inotify_rm_watch(fd, watch);
        nodeWatches.clear();
    }
};

ProcCameraUse::ProcCameraUse(QString dev, QString proc, QObject* parent)
    : CameraUse(parent),
      m_dev(std::move(dev)),
      m_proc(std::move(proc)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.camera"))),
      m_spacing(new QTimer(this))
{
    m_spacing->setSingleShot(true);
    connect(m_spacing, &QTimer::timeout, this, [this] {
        if (m_session && !m_inFlight)
            lookNow();
    });
}

ProcCameraUse::~ProcCameraUse()
{
    m_notifier.reset();
}

void ProcCameraUse::setWatching(bool watching)
{
    if (watching == bool(m_session))
        return;
    if (!watching) {
        m_notifier.reset();
        m_spacing->stop();
        m_wanted = false;
        m_inFlight = false;
        // Its watches end with the descriptor, once a look in flight has let go of it.
        m_session.reset();
        return;
    }
    m_session = std::make_shared<Session>();
    m_session->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_session->fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_session->fd, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &ProcCameraUse::drain);
    }
    // Without inotify each look asks for the next, as for a node that can't be watched.
    askToLook();
}

void ProcCameraUse::drain()
{
    if (!m_session)
        return;
    bool relevant = false;
    InotifyEvents::drain(m_session->fd, [&](const inotify_event& event) {
        // Only the folder is told of its own end; events lost leave the watches in doubt.
        if (event.mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF))
            m_session->stale = true;
        // A node's own events carry no name; the folder's name their entry, of which only the
        // nodes matter (terminals and the like come and go there too).
        if ((event.mask & IN_Q_OVERFLOW) || event.len == 0 || qstrncmp(event.name, "video", 5) == 0)
            relevant = true;
    });
    if (relevant)
        askToLook();
}

void ProcCameraUse::askToLook()
{
    m_wanted = true;
    if (m_inFlight || m_spacing->isActive())
        return;
    const qint64 since = m_sinceLook.isValid() ? m_sinceLook.elapsed() : qint64(lookSpacingMs);
    if (since < lookSpacingMs)
        m_spacing->start(int(lookSpacingMs - since));
    else
        lookNow();
}

void ProcCameraUse::lookNow()
{
    m_wanted = false;
    m_inFlight = true;
    m_sinceLook.start();
    const std::shared_ptr<Session> session = m_session;
    const QString dev = m_dev;
    const QString proc = m_proc;
    m_queue->run<Answer>(
        [session, dev, proc] {
            Answer answer;
            answer.blind = session->fd < 0 || !session->watchFolder(QFile::encodeName(dev));
            const QSet<QByteArray> nodes = nodesIn(dev);
            if (session->fd >= 0 && !session->watchNodes(nodes))
                answer.blind = true;
            // Watched before looked at: an open between the two is seen by the look.
            if (nodes.isEmpty())
                answer.state = State::noCamera;
            else
                answer.state = anyHeld(nodes, proc) ? State::inUse : State::idle;
            return answer;
        },
        this,
        [this, session](Answer answer) {
            if (session != m_session)
                return; // watching ended (or began again) meanwhile
            m_inFlight = false;
            setState(answer.state);
            if (answer.blind)
                m_wanted = true;
            if (m_wanted)
                askToLook();
        });
}

void ProcCameraUse::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

QSet<QByteArray> ProcCameraUse::nodesIn(const QString& dev)
{
    QSet<QByteArray> nodes;
    const QStringList names =
        QDir(dev).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        nodes.insert(QFile::encodeName(dev + QLatin1Char('/') + name));
    return nodes;
}

CameraUse::State ProcCameraUse::look(const QString& dev, const QString& proc)
{
    const QSet<QByteArray> nodes = nodesIn(dev);
    if (nodes.isEmpty())
        return State::noCamera;
    return anyHeld(nodes, proc) ? State::inUse : State::idle;
}

bool ProcCameraUse::anyHeld(const QSet<QByteArray>& nodes, const QString& proc)
{
    const QByteArray procPath = QFile::encodeName(proc);
    DIR* processes = opendir(procPath.constData());
    if (!processes)
        return false;
    int processCount = 0;
    bool inUse = false;
    while (!inUse && processCount < processBound) {
        const dirent* process = readdir(processes);
        if (!process)
            break;
        if (!isNumber(process->d_name))
            continue;
        ++processCount;
        const QByteArray fdPath = procPath + '/' + process->d_name + "/fd";
        DIR* descriptors = opendir(fdPath.constData());
        if (!descriptors)
            continue; // gone, or not ours to look into
        int descriptorCount = 0;
        while (descriptorCount < descriptorBound) {
            const dirent* descriptor = readdir(descriptors);
            if (!descriptor)
                break;
            if (!isNumber(descriptor->d_name))
                continue;
            ++descriptorCount;
            char target[256];
            const QByteArray link = fdPath + '/' + descriptor->d_name;
            const ssize_t length = readlink(link.constData(), target, sizeof target - 1);
            if (length <= 0)
                continue;
            if (nodes.contains(QByteArray(target, int(length)))) {
                inUse = true;
                break;
            }
        }
        closedir(descriptors);
    }
    closedir(processes);
    return inUse;
}
