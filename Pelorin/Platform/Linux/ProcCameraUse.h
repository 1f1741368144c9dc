#pragma once

#include "Pelorin/Platform/CameraUse.h"

#include <QString>

#include <memory>

class SerialQueue;

// A camera is in use while some process holds one of the `/dev/video*` nodes open, as its
// descriptors in `/proc/<pid>/fd` show (only the processes this user may look into). Looked at on
// the queue "app.pelorin.camera".
class ProcCameraUse final : public CameraUse {
public:
    // `dev` and `proc` are the folders to look in, for tests.
    explicit ProcCameraUse(QString dev = QStringLiteral("/dev"), QString proc = QStringLiteral("/proc"));
    ~ProcCameraUse() override;

    void check(QObject* context, std::function<void(State)> reply) override;

    // The look itself, on the calling thread.
    static State look(const QString& dev, const QString& proc);

private:
    QString m_dev;
    QString m_proc;
    std::unique_ptr<SerialQueue> m_queue;
};
