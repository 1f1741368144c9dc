// What hostile outside input costs the widget models that read it: each case runs in a child
// process of its own, and the table gives its peak resident memory beside a child that only starts
// the same models and rests (the baseline), and the longest the main thread went without
// answering a 10 ms timer.
//
// Cases:
//   - photo: the photo frame's thumbnail of a 300-byte progressive JPEG whose header claims
//     30000 x 30000 pixels (the frame refuses what claims more than it decodes).
//   - players: a player reporting 1,000 new titles a second for five seconds, its art named by
//     https, the cover searches and downloads counted (the fake answers each at once, with
//     nothing).
//   - art: covers named by a FIFO without a writer and by /dev/zero, then a real one, whose answer
//     must come.
// The targets: at most 32 MiB over the baseline, the main thread late by at most 100 ms.
//
//   HostileInputsBench [case]     (one case in this process: for a run under /usr/bin/time -v)
#include "Pelorin/Core/Widgets/NowPlaying.h"
#include "Pelorin/Core/Widgets/PhotoFrame.h"
#include "Pelorin/Platform/Linux/NetworkCoverArt.h"
#include "Pelorin/Platform/Linux/SystemClock.h"

#include "Support/FakeCoverArt.h"
#include "Support/FakeMediaPlayers.h"
#include "Support/PictureFiles.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The longest a 10 ms timer on the main thread waited beyond its time while `running` holds.
qint64 runWatched(const std::function<bool()>& running)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 worst = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last - 10);
        last = now;
    });
    probe.start(10);
    while (running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return worst;
}

void photo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claim.jpg"));
    PictureFiles::writeBytes(path, PictureFiles::claimingJpeg(30000, 30000));
    const std::optional<QImage> thumbnail = PhotoFrame::thumbnail(path, PhotoFrame::side);
    std::printf("  thumbnail: %s\n", thumbnail ? "made" : "refused");
}

void players()
{
    FakeMediaPlayers players;
    FakeCoverArt art;
    SystemClock clock;
    NowPlaying nowPlaying(players, art, clock);
    QElapsedTimer elapsed;
    elapsed.start();
    int sent = 0;
    int fetched = 0;
    int pictured = 0;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        // A thousand a second, in bursts of ten.
        for (int i = 0; i < 10; ++i, ++sent)
            players.tell(QStringLiteral("org.mpris.MediaPlayer2.storm"),
                         QStringLiteral("Title %1").arg(sent), QStringLiteral("Artist"),
                         QStringLiteral("Playing"),
                         sent % 2 ? QStringLiteral("https://covers.test/%1.jpg").arg(sent)
                                  : QString());
        while (fetched < art.fetches.size())
            art.answerFetch(fetched++, QByteArray("{\"results\":[]}"));
        while (pictured < art.pictures.size())
            art.answerPicture(pictured++, QImage());
    });
    sender.start(10);
    const qint64 late = runWatched([&] { return elapsed.elapsed() < 5000; });
    std::printf("  %d titles sent, %lld cover requests, main thread late by %lld ms at most\n",
                sent, static_cast<long long>(art.fetches.size() + art.pictures.size()),
                static_cast<long long>(late));
}

void artFiles()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("cover.jpg"));
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    const QString real = dir.filePath(QStringLiteral("real.png"));
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(real, "PNG");
    NetworkCoverArt art;
    QObject context;
    int answers = 0;
    bool shown = false;
    art.picture(QUrl::fromLocalFile(fifo), 300, &context, [&](const QImage&) { ++answers; });
    art.picture(QUrl::fromLocalFile(QStringLiteral("/dev/zero")), 300, &context,
                [&](const QImage&) { ++answers; });
    art.picture(QUrl::fromLocalFile(real), 300, &context, [&](const QImage& image) {
        ++answers;
        shown = !image.isNull();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 late = runWatched([&] { return answers < 3 && elapsed.elapsed() < 5000; });
    std::printf(
        "  %d of 3 answered in %lld ms, the real cover %s, main thread late by %lld ms at most\n",
        answers, static_cast<long long>(elapsed.elapsed()), shown ? "shown" : "missing",
        static_cast<long long>(late));
}

void run(const char* name)
{
    if (std::strcmp(name, "photo") == 0)
        photo();
    else if (std::strcmp(name, "players") == 0)
        players();
    else if (std::strcmp(name, "art") == 0)
        artFiles();
}

long peakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs a case in a child and returns its peak resident memory in KiB; -1 when it failed.
long inChild(const char* name, int argc, char** argv)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        QGuiApplication app(argc, argv);
        std::printf("%s\n", name);
        run(name);
        const long peak = peakKiB();
        std::fflush(stdout);
        (void)!::write(pipeEnds[1], &peak, sizeof peak);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    long peak = -1;
    if (::read(pipeEnds[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        QGuiApplication app(argc, argv);
        run(argv[1]);
        return 0;
    }
    const long rest = inChild("rest", argc, argv);
    std::printf("\n%-8s %12s %12s %8s\n", "case", "peak MiB", "over rest", "ratio");
    std::printf("%-8s %12.1f %12s %8s\n", "rest", rest / 1024.0, "", "1.00");
    for (const char* name : {"photo", "players", "art"}) {
        const long peak = inChild(name, argc, argv);
        std::printf("%-8s %12.1f %12.1f %8.2f\n", name, peak / 1024.0, (peak - rest) / 1024.0,
                    rest > 0 ? double(peak) / double(rest) : 0.0);
    }
    return 0;
}
