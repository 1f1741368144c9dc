#pragma once

#include "Pelorin/Platform/CameraUse.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSet>
#include <QString>

#include <memory>

class QSocketNotifier;
class QTimer;
class SerialQueue;

// A camera is in use while some process holds one of the `/dev/video*` nodes open, as its
// descriptors in `/proc/<pid>/fd` show (only the processes this user may look into).
//
// While watched it listens rather than polls: inotify on the device folder (nodes coming and
// going) and on each node (opened, closed); after such an event the processes are looked at once,
// on the queue "app.pelorin.camera", however many events came meanwhile, and never sooner than
// `lookSpacingMs` after the look before. With no node there is nothing to look at and the state
// is `noCamera`. When the folder or a node can't be watched (a node this user may not read, no
// inotify), the look is made every `lookSpacingMs` instead, for as long as that lasts.
class ProcCameraUse final : public CameraUse {
    Q_OBJECT
public:
    static constexpr int lookSpacingMs = 2000;

    // `dev` and `proc` are the folders to look in, for tests.
    explicit ProcCameraUse(QString dev = QStringLiteral("/dev"),
                           QString proc = QStringLiteral("/proc"), QObject* parent = nullptr);
    ~ProcCameraUse() override;

    void setWatching(bool watching) override;
    State state() const override { return m_state; }

    // The look itself, on the calling thread.
    static State look(const QString& dev, const QString& proc);
    // The `video*` nodes in `dev`, by path.
    static QSet<QByteArray> nodesIn(const QString& dev);
    // Whether a process holds one of `nodes` open.
    static bool anyHeld(const QSet<QByteArray>& nodes, const QString& proc);

    struct Session;

private:
    struct Answer {
        State state = State::idle;
        // The folder or some node couldn't be watched: only looking again tells of it.
        bool blind = false;
    };

    void drain();
    // Asks for a look: at once, or when the spacing allows, or after the look in flight.
    void askToLook();
    void lookNow();
    void setState(State state);

    QString m_dev;
    QString m_proc;
    std::unique_ptr<SerialQueue> m_queue;
    // The inotify descriptor and its watches while watched.
    std::shared_ptr<Session> m_session;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer* m_spacing;
    QElapsedTimer m_sinceLook;
    bool m_inFlight = false;
    bool m_wanted = false;
    State m_state = State::idle;
};
