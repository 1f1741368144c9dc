#include "Pelorin/Platform/Linux/ProcCameraUse.h"

#include "Pelorin/Platform/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <dirent.h>
#include <unistd.h>

namespace {

// How many processes, and descriptors of one process, are looked at.
constexpr int processBound = 8192;
constexpr int descriptorBound = 4096;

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

ProcCameraUse::ProcCameraUse(QString dev, QString proc)
    : m_dev(std::move(dev)), m_proc(std::move(proc)),
      m_queue(std::make_unique<SerialQueue>(QStringLiteral("app.pelorin.camera")))
{
}

ProcCameraUse::~ProcCameraUse() = default;

void ProcCameraUse::check(QObject* context, std::function<void(State)> reply)
{
    const QString dev = m_dev;
    const QString proc = m_proc;
    m_queue->run<State>([dev, proc] { return look(dev, proc); }, context, std::move(reply));
}

CameraUse::State ProcCameraUse::look(const QString& dev, const QString& proc)
{
    QSet<QByteArray> nodes;
    const QStringList names =
        QDir(dev).entryList({QStringLiteral("video*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        nodes.insert(QFile::encodeName(dev + QLatin1Char('/') + name));
    if (nodes.isEmpty())
        return State::noCamera;

    const QByteArray procPath = QFile::encodeName(proc);
    DIR* processes = opendir(procPath.constData());
    if (!processes)
        return State::idle;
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
    return inUse ? State::inUse : State::idle;
}
