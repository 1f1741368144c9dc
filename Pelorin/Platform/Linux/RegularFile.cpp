#include "Pelorin/Platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<QFile> RegularFile::open(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    // Without O_NONBLOCK, opening a FIFO waits until some program opens it for writing.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

std::optional<QByteArray> RegularFile::read(const QString& path, qint64 bound)
{
    const std::unique_ptr<QFile> file = open(path);
    if (!file || bound < 0 || file->size() > bound)
        return std::nullopt;
    // The file may have grown since its size was taken.
    QByteArray bytes = file->read(bound + 1);
    if (bytes.size() > bound || file->error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
