/*
 * Decodes pictures from files, memory or icon themes in a separate helper process, so that their
 * cost falls on that process and its limits. The public functions only build the helper's
 * arguments and, for bytes, a file in memory to serve as its input. runHelper() then forks, sets
 * the limits, collects the answer through a pipe under one deadline, reaps the child and checks
 * the answer before making an image of it. Calls block until the helper is done, and failures of
 * any kind come back as an empty optional.
 */
#include "Pelorin/Platform/PictureReader.h"

#include "Pelorin/Platform/Linux/ModuleLoader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the helper's writable memory comes to once Qt has started in it, before it reads a byte.
constexpr qint64 startFootprint = 32LL * 1024 * 1024;

// An address-checking build reserves terabytes of shadow memory at start, which the data bound
// counts: there the helper runs with the time bounds alone.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool boundsData = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool boundsData = false;
#else
constexpr bool boundsData = true;
#endif
#else
constexpr bool boundsData = true;
#endif

#ifndef PELORIN_PICTURE_HELPER_BUILD_PATH
#define PELORIN_PICTURE_HELPER_BUILD_PATH ""
#endif

// Runs the helper with `arguments`, `input` (a file descriptor, or -1) as its input, and reads its
// answer: at most a `side` x `side` picture.
std::optional<QImage> runHelper(const QStringList& arguments, int input, int side)
{
    const QString program = PictureReader::helperPath();
    if (program.isEmpty() || side <= 0 || side > PictureReader::largestSide)
        return std::nullopt;
    // Everything the child needs is made before it is forked: after the fork it only calls
    // what is safe there.
    std::vector<QByteArray> held;
    held.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        held.push_back(QFile::encodeName(argument));
    // These are pointers into the arrays of `held`, which must stay alive and unchanged until the
    // fork.
    std::vector<char*> argv;
    for (QByteArray& argument : held)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environment;
    // An inherited MALLOC_ARENA_MAX is skipped because the helper's own value is added below, and
    // the name must not appear twice.
    for (char** variable = environ; *variable; ++variable) {
        // Settings for the program's own process only.
        if (std::strncmp(*variable, "MALLOC_ARENA_MAX=", 17) != 0
            && std::strncmp(*variable, "LD_PRELOAD=", 11) != 0)
            environment.emplace_back(*variable);
    }
    // One heap: each thread's heap of its own would reserve 64 MiB.
    environment.emplace_back("MALLOC_ARENA_MAX=1");
    std::vector<char*> envp;
    for (QByteArray& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Close-on-exec leaves the helper only the copy that dup2 puts on its standard output. With
    // the parent's write end closed after the fork as well, the helper's exit is what ends the
    // reading.
    int answer[2];
    if (::pipe2(answer, O_CLOEXEC) != 0)
        return std::nullopt;
    const rlimit data{rlim_t(startFootprint + PictureReader::memoryBound),
                      rlim_t(startFootprint + PictureReader::memoryBound)};
    // At the soft limit the kernel sends SIGXCPU; one second of CPU time later, at the hard limit,
    // it kills the helper.
    const rlimit cpu{rlim_t(PictureReader::cpuSeconds), rlim_t(PictureReader::cpuSeconds + 1)};
    const rlimit none{0, 0};
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(answer[0]);
        ::close(answer[1]);
        return std::nullopt;
    }
    if (child == 0) {
        // Ends with the program.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have ended before prctl took effect, and then no signal would come. A
        // changed parent id reveals that.
        if (::getppid() != parent)
            ::_exit(127);
        const int quiet = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (quiet < 0 || ::dup2(input >= 0 ? input : quiet, STDIN_FILENO) < 0
            || ::dup2(answer[1], STDOUT_FILENO) < 0 || ::dup2(quiet, STDERR_FILENO) < 0)
            ::_exit(127);
        // Set in the child just before execve, which keeps resource limits, so they bind the
        // helper and not the program itself.
        if ((boundsData && ::setrlimit(RLIMIT_DATA, &data) != 0) || ::setrlimit(RLIMIT_CPU, &cpu) != 0
            || ::setrlimit(RLIMIT_CORE, &none) != 0)
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(answer[1]);

    // The longest valid answer: 4 bytes of mark, 8 of size, then 4 a pixel. For a side of 256 that
    // is 12 + 262144 = 262156 bytes.
    const qsizetype bound = 12 + qsizetype(side) * side * 4;
    QByteArray out;
    bool overrun = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Worked out afresh on each round, so the deadline covers the whole answer: a helper that
        // sends a little at a time gains no extra time.
        const qint64 left = PictureReader::wallMilliseconds - clock.elapsed();
        if (left <= 0) {
            overrun = true;
            break;
        }
        pollfd ready{answer[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            overrun = polled == 0;
            if (polled < 0)
                overrun = true;
            break;
        }
        char chunk[65536];
        const ssize_t got = ::read(answer[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // End of output or a read error. Neither counts as an overrun; an answer cut short is
        // caught by the length checks below.
        if (got <= 0)
            break;
        if (out.size() + got > bound) {
            overrun = true;
            break;
        }
        out.append(chunk, got);
    }
    ::close(answer[0]);
    // Must come before waitpid, which would otherwise wait for a helper that is still working or
    // blocked on a full pipe.
    if (overrun)
        ::kill(child, SIGKILL);
    int status = 0;
    // Reaps the child on every path, so that no zombie stays behind; a signal only restarts the
    // wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (overrun || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.size() < 12
        || !out.startsWith("PLRN"))
        return std::nullopt;
    quint32 size[2];
    std::memcpy(size, out.constData() + 4, sizeof size);
    // The length must match the claimed size exactly: 100 x 50 pixels need 12 + 20000 = 20012
    // bytes. This keeps the row copies below within `out`.
    if (size[0] == 0 || size[1] == 0 || size[0] > quint32(side) || size[1] > quint32(side)
        || out.size() != 12 + qsizetype(size[0]) * size[1] * 4)
        return std::nullopt;
    const int width = int(size[0]);
    const int height = int(size[1]);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // The answer's rows follow each other without gaps, so row y starts at 12 + y * width * 4;
    // scanLine finds the matching row in the image.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), out.constData() + 12 + qsizetype(y) * image.width() * 4,
                    size_t(image.width()) * 4);
    return image;
}

} // namespace

QString PictureReader::helperPath()
{
    // Searched once per process and then kept, even when nothing was found: a helper installed
    // later is not noticed until a restart.
    static const QString found = [] {
        for (const QString& path : ModuleLoader::defaultPaths(
                 QStringLiteral("pelorin-picture"),
                 QString::fromLocal8Bit(PELORIN_PICTURE_HELPER_BUILD_PATH))) {
            const QFileInfo file(path);
            if (file.isFile() && file.isExecutable())
                return file.absoluteFilePath();
        }
        return QString();
    }();
    return found;
}

// The path is made absolute, so a file named "-" can't be taken for the helper's sign to read its
// standard input.
std::optional<QImage> PictureReader::file(const QString& path, int side, qint64 byteBound)
{
    if (path.isEmpty())
        return std::nullopt;
    // The helper opens the file itself, and reads no more than the bound.
    return runHelper({QStringLiteral("picture"), QString::number(side), QString::number(byteBound),
                      QFileInfo(path).absoluteFilePath()},
                     -1, side);
}

std::optional<QImage> PictureReader::bytes(const QByteArray& bytes, int side)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // The bytes reach the helper as a file in memory, which it reads as a file.
    const int memory = ::memfd_create("picture", MFD_CLOEXEC);
    if (memory < 0)
        return std::nullopt;
    // write may take only part of the bytes, so it is repeated from where it stopped. If it fails,
    // `at` stays short and the helper isn't started.
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t wrote = ::write(memory, bytes.constData() + at, size_t(bytes.size() - at));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        at += wrote;
    }
    std::optional<QImage> image;
    // The helper's input shares this descriptor's file position. Without the rewind it would start
    // at the end and read nothing.
    if (at == bytes.size() && ::lseek(memory, 0, SEEK_SET) == 0)
        image = runHelper({QStringLiteral("picture"), QString::number(side),
                           QString::number(bytes.size()), QStringLiteral("-")},
                          memory, side);
    ::close(memory);
    return image;
}

// Copies this process's icon settings, which the helper, a fresh process, has to be told.
PictureReader::IconThemes PictureReader::IconThemes::current()
{
    return {QIcon::themeName(), QIcon::fallbackThemeName(), QIcon::themeSearchPaths(),
            QIcon::fallbackSearchPaths()};
}

std::optional<QImage> PictureReader::themeIcon(const QString& name, const IconThemes& themes,
                                               int side)
{
    // Qt takes an absolute path given as an icon name for a file to load, so names with a slash
    // are refused.
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    // The helper reads these by position and expects exactly this count, so empty themes or folder
    // lists are still passed as empty arguments.
    return runHelper({QStringLiteral("icon"), QString::number(side), themes.theme,
                      themes.fallbackTheme, themes.themeFolders.join(u':'),
                      themes.fallbackFolders.join(u':'), name},
                     -1, side);
}
