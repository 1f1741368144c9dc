// pelorin-picture: decodes one picture for Pelorin, in a process of its own that Pelorin starts
// with limits on its memory and CPU time, so that no picture from outside can cost the program
// more than those. It writes the picture to its output as "PLRN", width and height (4 bytes each,
// native order), then premultiplied ARGB pixels, row after row; nothing when it can't.
//
//   pelorin-picture picture <side> <byte bound> <path, or - for the input>
//   pelorin-picture icon <side> <theme> <theme folders, joined by ':'> <icon name>
#include "Pelorin/Platform/Linux/PictureHelper/PictureDecoding.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QThreadPool>
#include <QtPlugin>

#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_IMPORT_PLUGIN(PngImagePlugin)

namespace {

// At most `bound` bytes of a regular file (never a FIFO or a device); none when it holds more.
std::optional<QByteArray> readBounded(const char* path, qint64 bound)
{
    const int fd = std::strcmp(path, "-") == 0 ? ::dup(STDIN_FILENO)
                                               : ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= bound) {
        QByteArray read(qsizetype(info.st_size), Qt::Uninitialized);
        qsizetype at = 0;
        while (at < read.size()) {
            const ssize_t got = ::read(fd, read.data() + at, size_t(read.size() - at));
            if (got <= 0)
                break;
            at += got;
        }
        // One more byte would mean the file grew past what it said.
        char more = 0;
        if (at == read.size() && ::read(fd, &more, 1) == 0)
            bytes = read;
    }
    ::close(fd);
    return bytes;
}

bool writeAll(const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t wrote = ::write(STDOUT_FILENO, data, size);
        if (wrote <= 0)
            return false;
        data += wrote;
        size -= size_t(wrote);
    }
    return true;
}

int put(const QImage& image)
{
    if (image.isNull())
        return 1;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const quint32 size[2] = {quint32(pixels.width()), quint32(pixels.height())};
    if (!writeAll("PLRN", 4) || !writeAll(reinterpret_cast<const char*>(size), sizeof size))
        return 1;
    for (int y = 0; y < pixels.height(); ++y) {
        if (!writeAll(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                      size_t(pixels.width()) * 4))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const int side = std::atoi(argv[2]);
    if (side <= 0 || side > 4096)
        return 2;
    // Drawn off any screen; no session bus, no input methods, no accessibility.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ACCESSIBILITY", "0");
    qunsetenv("QT_IM_MODULE");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    // Qt splits the work on a large picture among the threads of its pool, unless it already
    // runs on one: the work runs on the pool's one thread (a new thread could fail under the
    // memory bound, and the split work would wait for it for ever).
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setStackSize(1024 * 1024);
    int status = 2;
    pool->start([&status, argc, argv, side] {
        if (std::strcmp(argv[1], "picture") == 0 && argc == 5) {
            const std::optional<QByteArray> bytes = readBounded(argv[4], std::atoll(argv[3]));
            status = bytes ? put(PictureDecoding::decode(*bytes, side)) : 1;
        } else if (std::strcmp(argv[1], "icon") == 0 && argc == 8) {
            // side, theme, fallback theme, theme folders, fallback folders, name
            QIcon::setThemeSearchPaths(
                QString::fromLocal8Bit(argv[5]).split(u':', Qt::SkipEmptyParts));
            QIcon::setFallbackSearchPaths(
                QString::fromLocal8Bit(argv[6]).split(u':', Qt::SkipEmptyParts));
            QIcon::setThemeName(QString::fromLocal8Bit(argv[3]));
            QIcon::setFallbackThemeName(QString::fromLocal8Bit(argv[4]));
            const QIcon icon = QIcon::fromTheme(QString::fromLocal8Bit(argv[7]));
            status = icon.isNull() ? 1 : put(icon.pixmap(QSize(side, side)).toImage());
        }
    });
    pool->waitForDone();
    return status;
}
