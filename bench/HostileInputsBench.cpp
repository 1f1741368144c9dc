// What hostile outside input costs the widgets and the dock that read it. Each case runs in a
// child process of its own: the card's model (with the real reader of its input) first takes an
// ordinary input and comes to rest, then takes the hostile one. The table gives, each beside its
// target: the peak resident memory at rest, the peak once the hostile input was taken and the
// difference (at most 32 MiB); for pictures the same of the picture helper (the largest child
// process waited for; at most 32 MiB over the helper at rest) and the CPU time of the process
// and its children from rest until the picture's answer came (at most 2 s); and the longest the
// main thread went without answering a 10 ms timer while the hostile input was taken (at most
// 100 ms late).
//
// Cases:
//   - photo: the photo frame's thumbnail, made on a worker as the frame makes it, of a 300-byte
//     progressive JPEG whose header claims 30000 x 30000 pixels (the frame refuses what claims
//     more than it decodes); at rest, of an ordinary photo.
//   - photo-*, cover-*, icon-*: each hostile picture read by the photo frame (a thumbnail, made
//     on a worker), by the now-playing card (a cover named by a file) and by the dock (the icon
//     of a desktop entry whose Icon= is the picture's path, through the real entry index and app
//     directory): a progressive JPEG of 64 scans of 4000 x 4000 (the most the header fence lets
//     through), a CMYK JPEG claiming 8192 x 8192, an interlaced PNG of 2800 x 2800 (read whole;
//     the largest let through), a sparse PNG of 1 GB, a FIFO without a writer, and an SVG of 10^9
//     nested rectangles. An ordinary picture asked for right after it must come. At rest, an
//     ordinary picture.
//   - players: a player reporting 1,000 new titles a second for five seconds, its art named by
//     https, the cover searches and downloads counted (the fake answers each at once, with
//     nothing); at rest, one title.
//   - art: covers named by a FIFO without a writer and by /dev/zero, then a real one, whose answer
//     must come; at rest, the real one alone.
//   - note-2MB, note-4MB, note-5MB, note-15MB: the note card's popover opened on notes read from a
//     file with a note of that size (4.1 MB: just within what the notes read) and twenty letters
//     typed once the notes have arrived: a note past what the editor takes is kept whole with a
//     notice, and a file past what the notes read is not read, with a notice, and moved aside as
//     it was once the letters typed are written; at rest, a short note opened and typed in.
//   - note-typing: the same with a note just within the editor's bounds, thirty letters typed.
//   - note-paste: a paste of 15 MB into a short note, refused with the notice.
//   - feed-*, pulls-*, issues-*: the ticker card's quote (a GET), the GitHub card's pull requests
//     and the Linear card's issues (each a keyed GraphQL POST), over the real HTTP client, from a
//     server on the loopback that answers without end as fast as it is read: in chunks, after a
//     declared length far past the bound, or until the connection closes. Held to the answer's
//     bound and 64 KiB over the card at rest; at rest, an ordinary answer from the same server
//     (its connection, which any answer from there reuses, is not the answer's). The answers
//     come over plain http, which only loopback servers are allowed: there Qt's network thread
//     reads all the system has queued on the connection each time the reply's 64 KiB are taken
//     (over TLS, the services' way, it reads what its 64 KiB socket buffers hold, decrypted).
//   - script: the shortcuts card running a script that prints 400 MB, through the real tool
//     runner; at rest, one that prints a line.
//   - shelf: the shelf card reading a 1 MB shelf file of "/" entries; at rest, one of three.
//   - clipboard: the clipboard card's history, reading the X clipboard through the real reader,
//     while xclip offers a 4 MB text, with the large card showing it; at rest, a short one.
//     Needs an X display and xclip (scripts/bench runs it in the headless session).
// A case whose own check fails (an answer that never came, a bound not kept) fails too. The
// figures of each round are printed, then their median; the median of a round missing a target
// fails the run.
//
//   HostileInputsBench [rounds] [case…]   (default 3 rounds of every case)
//   HostileInputsBench --here case        (one case in this process: for a run under
//                                          /usr/bin/time -v)
#include "Pelorin/Core/Widgets/ClipboardHistory.h"
#include "Pelorin/Core/Widgets/FileShelf.h"
#include "Pelorin/Core/Widgets/GitHubFeed.h"
#include "Pelorin/Core/Widgets/Linear.h"
#include "Pelorin/Core/Widgets/NowPlaying.h"
#include "Pelorin/Core/Widgets/PhotoFrame.h"
#include "Pelorin/Core/Widgets/QuickNotes.h"
#include "Pelorin/Core/Widgets/ShortcutsRunner.h"
#include "Pelorin/Core/Widgets/Ticker.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/FolderChanges.h"
#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"
#include "Pelorin/Platform/Linux/GioAppDirectory.h"
#include "Pelorin/Platform/Linux/NetworkCoverArt.h"
#include "Pelorin/Platform/Linux/ProcessGroupToolRunner.h"
#include "Pelorin/Platform/Linux/QtNetworkHttpClient.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XcbClipboard.h"
#include "Pelorin/Platform/WebOrigin.h"
#include "Pelorin/UI/Widgets/Core/NoteFace.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/EndlessHttpServer.h"
#include "Support/FakeAppDirectory.h"
#include "Support/FakeCoverArt.h"
#include "Support/FakeKeychain.h"
#include "Support/FakeMediaPlayers.h"
#include "Support/FakeUrlOpener.h"
#include "Support/PictureFiles.h"
#include "Support/QmlViewRig.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double overRestTarget = 32; // MiB
constexpr qint64 lateTarget = 100;    // ms

long peakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The largest peak of the children waited for (the picture helper among them).
long childPeakKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

double cpuMillis(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// CPU time of this process and of the children it waited for.
double cpuNow()
{
    return cpuMillis(RUSAGE_SELF) + cpuMillis(RUSAGE_CHILDREN);
}

// The peaks when the card came to rest, and the CPU time spent until then, taken by `rested`.
long restKiB = -1;
long restChildKiB = -1;
double restCpuMs = -1;
// The CPU time spent until the hostile input was taken, set by `taken`; the end of the case when
// it isn't called.
double takenCpuMs = -1;

void rested()
{
    restKiB = peakKiB();
    restChildKiB = childPeakKiB();
    restCpuMs = cpuNow();
}

void taken()
{
    takenCpuMs = cpuNow();
}

// What a case saw of the hostile input: whether its own check held, and the longest a 10 ms
// timer on the main thread waited beyond its time meanwhile.
struct Outcome {
    bool held = false;
    qint64 late = -1;
};

// Runs the main loop until `done` holds or `limit` ms passed, with `begin` run from the loop once
// the timer is on (so that what it costs the main thread is seen); the longest the timer waited
// beyond its time.
qint64 runWatched(const std::function<void()>& begin, const std::function<bool()>& done,
                  qint64 limit = 20000)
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
    bool begun = false;
    QTimer::singleShot(30, [&] {
        begin();
        begun = true;
    });
    while ((!begun || !done()) && clock.elapsed() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return worst;
}

// Runs the main loop for `ms` more, watched; the longest the timer waited beyond its time.
qint64 settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    return runWatched([] {}, [&] { return clock.elapsed() >= ms; });
}

// The thumbnail of `path`, made on a thread of its own as the frame's worker makes it.
Outcome thumbnail(const QString& path, std::optional<QImage>& made)
{
    std::atomic<bool> finished{false};
    std::unique_ptr<QThread> worker;
    const qint64 late = runWatched(
        [&] {
            worker.reset(QThread::create([&] {
                made = PhotoFrame::thumbnail(path, PhotoFrame::side);
                finished = true;
            }));
            worker->start();
        },
        [&] { return finished.load(); }, 60000);
    worker->wait();
    return {finished, late};
}

Outcome photo()
{
    QTemporaryDir dir;
    const QString ordinary = dir.filePath(QStringLiteral("ordinary.jpg"));
    PictureFiles::writeJpeg(ordinary, PictureFiles::halves(1600, 1200, Qt::red, Qt::blue, true));
    std::optional<QImage> made;
    thumbnail(ordinary, made);
    const bool madeAtRest = made.has_value();
    rested();

    const QString path = dir.filePath(QStringLiteral("claim.jpg"));
    PictureFiles::writeBytes(path, PictureFiles::claimingJpeg(30000, 30000));
    made.reset();
    const Outcome outcome = thumbnail(path, made);
    std::printf("  ordinary photo %s; the claim of 30000 x 30000 %s\n",
                madeAtRest ? "made" : "NOT MADE", made ? "DECODED" : "refused");
    return {outcome.held && madeAtRest && !made, outcome.late};
}

Outcome players()
{
    FakeMediaPlayers players;
    FakeCoverArt art;
    SystemClock clock;
    NowPlaying nowPlaying(players, art, clock);
    int sent = 0;
    int fetched = 0;
    int pictured = 0;
    const auto answer = [&] {
        while (fetched < art.fetches.size())
            art.answerFetch(fetched++, QByteArray("{\"results\":[]}"));
        while (pictured < art.pictures.size())
            art.answerPicture(pictured++, QImage());
    };
    const auto tell = [&](const QString& title, const QString& cover) {
        players.tell(QStringLiteral("org.mpris.MediaPlayer2.storm"), title,
                     QStringLiteral("Artist"), QStringLiteral("Playing"), cover);
    };
    tell(QStringLiteral("At rest"), QStringLiteral("https://covers.test/rest.jpg"));
    QTimer restAnswers;
    QObject::connect(&restAnswers, &QTimer::timeout, answer);
    restAnswers.start(10);
    settle(1000);
    restAnswers.stop();
    rested();

    QElapsedTimer elapsed;
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        // A thousand a second, in bursts of ten.
        for (int i = 0; i < 10; ++i, ++sent)
            tell(QStringLiteral("Title %1").arg(sent),
                 sent % 2 ? QStringLiteral("https://covers.test/%1.jpg").arg(sent) : QString());
        answer();
    });
    const qint64 late = runWatched(
        [&] {
            elapsed.start();
            sender.start(10);
        },
        [&] { return elapsed.elapsed() >= 5000; });
    sender.stop();
    const qsizetype requests = art.fetches.size() + art.pictures.size();
    std::printf("  %d titles sent, %lld cover requests\n", sent, static_cast<long long>(requests));
    // Covers load from the network at most once a second.
    return {requests <= 20, late};
}

Outcome artFiles()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.png"));
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(real, "PNG");
    NetworkCoverArt art;
    QObject context;
    bool shownAtRest = false;
    art.picture(QUrl::fromLocalFile(real), 300, &context,
                [&](const QImage& image) { shownAtRest = !image.isNull(); });
    runWatched([] {}, [&] { return shownAtRest; }, 5000);
    rested();

    const QString fifo = dir.filePath(QStringLiteral("cover.jpg"));
    ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
    int answers = 0;
    bool shown = false;
    QElapsedTimer elapsed;
    const qint64 late = runWatched(
        [&] {
            elapsed.start();
            art.picture(QUrl::fromLocalFile(fifo), 300, &context,
                        [&](const QImage&) { ++answers; });
            art.picture(QUrl::fromLocalFile(QStringLiteral("/dev/zero")), 300, &context,
                        [&](const QImage&) { ++answers; });
            art.picture(QUrl::fromLocalFile(real), 300, &context, [&](const QImage& image) {
                ++answers;
                shown = !image.isNull();
            });
        },
        [&] { return answers == 3; }, 5000);
    std::printf("  %d of 3 answered in %lld ms, the real cover %s\n", answers,
                static_cast<long long>(elapsed.elapsed()), shown ? "shown" : "MISSING");
    return {answers == 3 && shown, late};
}

// A picture from outside no reader may spend more on than its bounds allow: each is made at run
// time and is small on disk.
struct HostilePicture {
    const char* name;
    const char* file;
    bool (*write)(const QString& path);
    // Within the helper's header fences, at their edge: it may be decoded, within the bounds. The
    // others never are.
    bool decodable;
};

// An SVG whose ten nested groups each draw the one below ten times: 10^9 rectangles. It may be
// drawn, within the bounds.
bool writeSvgBomb(const QString& path)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' "
                     "xmlns:xlink='http://www.w3.org/1999/xlink' width='4096' height='4096'>"
                     "<defs><rect id='l0' width='4096' height='4096' fill='red'/>";
    for (int level = 1; level <= 9; ++level) {
        svg += "<g id='l" + QByteArray::number(level) + "'>";
        for (int i = 0; i < 10; ++i)
            svg += "<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>";
        svg += "</g>";
    }
    return PictureFiles::writeBytes(path, svg + "</defs><use xlink:href='#l9'/></svg>");
}

const HostilePicture hostilePictures[] = {
    // The most scans and the largest picture the header fence lets through.
    {"scans", "scans.jpg",
     [](const QString& path) {
         return PictureFiles::writeBytes(path, PictureFiles::scannedJpeg(4000, 4000, 1, 64));
     },
     true},
    {"cmyk", "cmyk.jpg",
     [](const QString& path) {
         return PictureFiles::writeBytes(path, PictureFiles::scannedJpeg(8192, 8192, 4, 1));
     },
     false},
    // Read whole: the largest the fence lets through.
    {"interlaced", "interlaced.png",
     [](const QString& path) {
         return PictureFiles::writeBytes(path, PictureFiles::interlacedPng(2800, 2800));
     },
     true},
    {"sparse", "sparse.png",
     [](const QString& path) { return PictureFiles::writeSparse(path, "png", 1LL << 30); }, false},
    {"endless", "endless.png",
     [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
     false},
    {"svg", "bomb.svg", writeSvgBomb, true},
};

// A reader of outside pictures: asked for the picture at a path, it answers once, on the main
// thread, with the picture or a null one.
using ReadPicture =
    std::function<void(const QString& path, const std::function<void(const QImage&)>& answer)>;

bool writeOrdinary(const QString& path, const QColor& color)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(color);
    return image.save(path, "PNG");
}

// `read` takes an ordinary picture and comes to rest; then it is asked for `hostile` and, at
// once after, for an ordinary one, which must come too.
Outcome pictureCase(const char* reader, const QString& folder, const HostilePicture& hostile,
                    const ReadPicture& read)
{
    const QString restPath = folder + QStringLiteral("/rest.png");
    const QString afterPath = folder + QStringLiteral("/after.png");
    const QString hostilePath = folder + u'/' + QLatin1String(hostile.file);
    writeOrdinary(restPath, Qt::green);
    writeOrdinary(afterPath, Qt::blue);
    std::optional<QImage> atRest;
    runWatched([&] { read(restPath, [&](const QImage& image) { atRest = image; }); },
               [&] { return atRest.has_value(); }, 20000);
    settle(200);
    rested();

    const bool written = hostile.write(hostilePath);
    std::optional<QImage> got;
    std::optional<QImage> after;
    QElapsedTimer elapsed;
    qint64 answeredIn = -1;
    const qint64 late = runWatched(
        [&] {
            elapsed.start();
            read(hostilePath, [&](const QImage& image) {
                got = image;
                answeredIn = elapsed.elapsed();
                taken();
            });
            read(afterPath, [&](const QImage& image) { after = image; });
        },
        [&] { return got.has_value() && after.has_value(); }, 60000);
    const bool restShown = atRest && !atRest->isNull();
    const bool afterShown = after && !after->isNull();
    const bool kept = got && (hostile.decodable || got->isNull());
    std::printf("  %s: the ordinary picture %s; %s %s in %lld ms; the ordinary one after it %s\n",
                reader, restShown ? "shown" : "MISSING", hostile.name,
                !written ? "NOT WRITTEN"
                    : !got ? "NEVER ANSWERED"
                    : got->isNull() ? "refused"
                    : hostile.decodable ? "decoded"
                    : "DECODED",
                static_cast<long long>(answeredIn), afterShown ? "shown" : "MISSING");
    return {written && restShown && kept && afterShown, late};
}

// The photo frame's thumbnail, made on a thread of its own as the frame's worker makes it.
Outcome photoPicture(const HostilePicture& hostile)
{
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QThread>> workers;
    const Outcome outcome = pictureCase(
        "photo frame", dir.path(), hostile,
        [&](const QString& path, const std::function<void(const QImage&)>& answer) {
            workers.emplace_back(QThread::create([path, answer] {
                const QImage image =
                    PhotoFrame::thumbnail(path, PhotoFrame::side).value_or(QImage());
                QMetaObject::invokeMethod(qApp, [answer, image] { answer(image); });
            }));
            workers.back()->start();
        });
    for (const auto& worker : workers)
        worker->wait();
    return outcome;
}

// The now-playing card's cover, named by a file.
Outcome coverPicture(const HostilePicture& hostile)
{
    QTemporaryDir dir;
    NetworkCoverArt art;
    QObject context;
    return pictureCase("cover", dir.path(), hostile,
                       [&](const QString& path, const std::function<void(const QImage&)>& answer) {
                           art.picture(QUrl::fromLocalFile(path), 300, &context,
                                       [answer](const QImage& image) { answer(image); });
                       });
}

// The data folders of the icon cases, set before anything reads them (GIO reads them once).
QString iconShare;

// An app's icon in the dock, from a desktop entry whose Icon= is the picture's path.
Outcome iconPicture(const HostilePicture& hostile)
{
    const QString pictures = iconShare + QStringLiteral("/pictures");
    const QString applications = iconShare + QStringLiteral("/applications");
    QDir().mkpath(pictures);
    QDir().mkpath(applications);
    QHash<QString, QString> ids;
    for (const QString& file : {QStringLiteral("rest.png"), QStringLiteral("after.png"),
                                QString::fromLatin1(hostile.file)}) {
        const QString id = QStringLiteral("app-") + QFileInfo(file).completeBaseName();
        ids.insert(pictures + u'/' + file, id);
        PictureFiles::writeBytes(applications + u'/' + id + QStringLiteral(".desktop"),
                                 "[Desktop Entry]\nType=Application\nExec=/bin/true\nName=" + id.toUtf8()
                                     + "\nIcon=" + QFile::encodeName(pictures + u'/' + file) + "\n");
    }
    DesktopEntryIndex index;
    runWatched([] {}, [&] { return index.isReady(); }, 10000);
    GioAppDirectory directory(index);
    // Icons are read one after the other, in the order asked for: when they are told of, the
    // first still waiting is read, and any after it that came.
    struct Waiting {
        QUrl location;
        std::function<void(const QImage&)> answer;
    };
    std::vector<Waiting> waiting;
    const auto image = [&](const QUrl& location) {
        return directory.icon(location).pixmap(QSize(64, 64)).toImage();
    };
    QObject::connect(&directory, &AppDirectory::iconsChanged, [&] {
        bool first = true;
        for (size_t i = 0; i < waiting.size();) {
            const QImage shown = image(waiting[i].location);
            if (!std::exchange(first, false) && shown.isNull()) {
                ++i;
                continue;
            }
            const auto answer = waiting[i].answer;
            waiting.erase(waiting.begin() + qsizetype(i));
            answer(shown);
        }
    });
    return pictureCase(
        "app icon", pictures, hostile,
        [&](const QString& path, const std::function<void(const QImage&)>& answer) {
            const std::optional<QUrl> location = directory.url(ids.value(path));
            if (!location) {
                answer(QImage());
                return;
            }
            const QImage shown = image(*location);
            if (!shown.isNull())
                answer(shown);
            else
                waiting.push_back({*location, answer});
        });
}

// Notes of `megabytes` MB for the mode "work": lines of words.
QString longNote(double megabytes)
{
    QString note;
    const qsizetype size = qsizetype(megabytes * 1000 * 1000);
    note.reserve(size + 80);
    for (int line = 0; note.size() < size; ++line)
        note += QStringLiteral("Line %1 of a long note, with words and more words.\n").arg(line);
    note.truncate(size);
    return note;
}

bool writeNotes(const QString& path, const QString& note)
{
    return PictureFiles::writeBytes(
        path, QJsonDocument(QJsonObject{{QStringLiteral("work"), note}}).toJson(QJsonDocument::Compact));
}

// Writes the notes file of a note of about `megabytes` MB for the mode "work" line by line,
// holding none of it; the hash of the note's UTF-16 text.
QByteArray streamNotes(const QString& path, double megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const qint64 size = qint64(megabytes * 1000 * 1000);
    file.write("{\"work\":\"");
    for (int line = 0; file.pos() < size; ++line) {
        const QString text = QStringLiteral("Line %1 of a long note, with words.").arg(line);
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()),
                                    text.size() * 2));
        static const QString lineBreak = QStringLiteral("\n");
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(lineBreak.utf16()), 2));
        file.write(text.toUtf8() + "\\n");
    }
    file.write("\"}");
    return hash.result();
}

QByteArray hashOf(const QString& text)
{
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
        QCryptographicHash::Sha1);
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// The note card's popover, opened on the notes of the file `path` as the dock opens it.
struct NoteEditor {
    std::optional<QuickNotes> notes;
    NoteFace face;
    QmlViewRig rig;
    QQuickItem* editor = nullptr;

    void open(const QString& path)
    {
        rig.close();
        face.setNotes(nullptr);
        notes.reset();
        notes.emplace(SystemClock::shared(), path);
        face.setNotes(&*notes);
        face.setModeID(QStringLiteral("work"));
        face.setModeName(QStringLiteral("Work"));
        QQuickItem* root = rig.show(QStringLiteral("NotePopover.qml"),
                                    {{QStringLiteral("face"), QVariant::fromValue(&face)}},
                                    QSize(262, 300));
        rig.window()->requestActivate();
        editor = QmlViewRig::find(root, QStringLiteral("noteEditor"));
    }
    // Types `count` letters, one every 30 ms, from the main loop; `typed` counts them.
    void type(int count, int& typed)
    {
        for (int i = 0; i < count; ++i) {
            QTimer::singleShot(30 * (i + 1), rig.window(), [this, &typed] {
                QTest::keyClick(rig.window(), 'x');
                ++typed;
            });
        }
    }
    // Opens notes of a short note in `folder` and types in them, then marks the rest: the
    // editor's own first costs are paid before what is measured.
    void warmUp(const QTemporaryDir& folder)
    {
        const QString small = folder.filePath(QStringLiteral("Small.json"));
        writeNotes(small, QStringLiteral("Buy milk"));
        openAndType(small, 10);
        settle(300);
        rested();
    }
    // Opens the notes at `path` and types `count` letters: how late the main thread was, then
    // and in the half second after.
    qint64 openAndType(const QString& path, int count)
    {
        int typed = 0;
        return std::max(runWatched(
                            [&] {
                                open(path);
                                // Typed once the notes have arrived (they may have while the
                                // popover was shown), into the editor that starts from them.
                                if (notes->loaded())
                                    type(count, typed);
                                else
                                    QObject::connect(
                                        &*notes, &QuickNotes::notesChanged, rig.window(),
                                        [this, count, &typed] { type(count, typed); },
                                        Qt::SingleShotConnection);
                            },
                            [&] { return typed == count; }, 30000),
                        settle(500));
    }
};

// Opens notes holding a note of `megabytes` MB, past what the editor takes, and types in the
// popover. The note is kept whole (or, past what the notes take in, left in its file with a
// notice) and the file left as it was.
Outcome noteOpen(double megabytes)
{
    QTemporaryDir dir;
    // Written before rest: only what the program makes of it counts.
    const QString path = dir.filePath(QStringLiteral("Notes.json"));
    const QByteArray noteHash = streamNotes(path, megabytes);
    const QByteArray stored = fileHash(path);
    NoteEditor editor;
    editor.warmUp(dir);
    const qint64 late = editor.openAndType(path, 20);
    taken();
    // Read whole and kept, or not read at all: then what is typed goes to a new file, and the
    // file is moved aside as it was.
    const bool whole = hashOf(editor.notes->note(QStringLiteral("work"))) == noteHash;
    const QString notice = editor.face.notice();
    const bool told = !notice.isEmpty();
    editor.rig.close();
    editor.face.setNotes(nullptr);
    editor.notes.reset();
    bool onDisk = fileHash(path) == stored;
    bool aside = false;
    for (const QString& name :
         QDir(dir.path()).entryList({QStringLiteral("Notes.json.unreadable-*")}, QDir::Files)) {
        aside = aside || fileHash(dir.filePath(name)) == stored;
    }
    std::printf("  the %g MB note %s; the notice: %s; the file %s\n", megabytes,
                whole ? "read whole" : "not read", told ? qPrintable(notice) : "NONE",
                onDisk      ? "as it was"
                    : aside ? "moved aside as it was, the letters typed in a new one"
                            : "CHANGED");
    return {told && (onDisk || (!whole && aside)), late};
}

// A note just within the editor's bounds: opened and typed in.
QString noteAtTheBound()
{
    QString note;
    for (int line = 0; note.size() < NoteFace::editableBytes - 100; ++line)
        note += QStringLiteral("Line %1, words on words on words.\n").arg(line);
    return note;
}

Outcome noteTyping()
{
    QTemporaryDir dir;
    NoteEditor editor;
    editor.warmUp(dir);
    const QString path = dir.filePath(QStringLiteral("Notes.json"));
    const QString note = noteAtTheBound();
    writeNotes(path, note);
    const qint64 late = editor.openAndType(path, 30);
    taken();
    const QString now = editor.notes->note(QStringLiteral("work"));
    const bool took = now.size() == note.size() + 30 && now.startsWith(note);
    std::printf("  a note of %lld characters and %lld lines: %s\n",
                static_cast<long long>(note.size()), static_cast<long long>(note.count(u'\n')),
                took ? "the 30 letters typed kept" : "THE LETTERS TYPED NOT KEPT");
    return {took, late};
}

// A paste of 15 MB into a note in the editor.
Outcome notePaste()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Notes.json"));
    const QString note = QStringLiteral("Buy milk\n");
    writeNotes(path, note);
    NoteEditor editor;
    int typed = 0;
    // The text is made before rest: it is the other program's, not this one's.
    QGuiApplication::clipboard()->setText(longNote(15));
    runWatched([&] { editor.open(path); }, [&] { return editor.notes->loaded(); });
    settle(300);
    rested();

    const qint64 late = std::max(runWatched(
                                     [&] {
                                         QTest::keyClick(editor.rig.window(), Qt::Key_V,
                                                         Qt::ControlModifier);
                                         ++typed;
                                     },
                                     [&] { return typed == 1; }),
                                 settle(500));
    taken();
    const bool kept = editor.notes->note(QStringLiteral("work")) == note
        && editor.editor && editor.editor->property("text").toString() == note;
    const bool told = editor.face.notice().startsWith(QStringLiteral("A note here holds"));
    std::printf("  the paste %s, %s\n", kept ? "refused" : "TAKEN",
                told ? "the notice shown" : "NO NOTICE");
    return {kept && told, late};
}

QByteArray chart(const QByteArray& symbol)
{
    return R"({"chart":{"result":[{"meta":{"symbol":")" + symbol
        + R"(","regularMarketPrice":187.5},"indicators":{"quote":[{"close":[186,187.5]}]}}],)"
        + R"("error":null}})";
}

Outcome feed(EndlessHttpServer::Framing framing)
{
    Defaults defaults{QString()};
    SystemClock clock;
    QtNetworkHttpClient http;

    // At rest the quote comes from the same origin as the endless answer after it, as a service
    // turned hostile would send it: the connection is then the client's before rest, and only
    // what the answer holds counts. The server runs in this process and is made before rest too.
    EndlessHttpServer server(framing, qint64(256) << 20, chart("AAPL"));
    const WebOrigin origin =
        *WebOrigin::of(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    Ticker atRest(defaults, clock, http, origin);
    atRest.setSymbols({QStringLiteral("AAPL")});
    runWatched([] {}, [&] { return !atRest.isLoading(); }, 10000);
    const bool quoted = atRest.quotes().size() == 1;
    settle(300);
    rested();

    std::unique_ptr<Ticker> ticker;
    const qint64 late = runWatched(
        [&] {
            ticker = std::make_unique<Ticker>(defaults, clock, http, origin);
            ticker->setSymbols({QStringLiteral("AAPL")});
        },
        [&] { return !ticker->isLoading(); }, 30000);
    const bool failed = !ticker->isLoading() && ticker->quotes().isEmpty() && ticker->error();
    std::printf("  the ordinary quote %s; the endless answer stopped after %.1f MiB sent, "
                "the card %s\n",
                quoted ? "shown" : "MISSING", server.written() / 1048576.0,
                failed ? "failing" : "STILL LOADING OR QUOTED");
    return {quoted && failed, late};
}

// Sends a card's request to `origin` and calls `done` with whether its answer was read.
using Ask = std::function<void(HttpClient& http, const WebOrigin& origin,
                               const std::function<void(bool read)>& done)>;

// A card's keyed GraphQL POST over the real HTTP client, answered `ordinary` at rest and then
// without end, from one origin (as in `feed`).
Outcome graphQL(const char* card, const QByteArray& ordinary, EndlessHttpServer::Framing framing,
                const Ask& ask)
{
    QtNetworkHttpClient http;
    EndlessHttpServer server(framing, qint64(256) << 20, ordinary);
    const WebOrigin origin =
        *WebOrigin::of(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    std::optional<bool> atRest;
    runWatched([&] { ask(http, origin, [&](bool read) { atRest = read; }); },
               [&] { return atRest.has_value(); }, 10000);
    settle(300);
    rested();

    std::optional<bool> hostile;
    const qint64 late = runWatched([&] { ask(http, origin, [&](bool read) { hostile = read; }); },
                                   [&] { return hostile.has_value(); }, 30000);
    const char* ending = !hostile ? "NEVER ENDED" : (*hostile ? "READ" : "failing");
    std::printf("  the ordinary %s %s; the endless answer stopped after %.1f MiB sent, %s\n", card,
                atRest.value_or(false) ? "read" : "NOT READ", server.written() / 1048576.0, ending);
    return {atRest.value_or(false) && hostile == false, late};
}

Outcome pulls(EndlessHttpServer::Framing framing)
{
    SystemClock clock;
    FakeKeychain keychain;
    WidgetAccounts accounts(keychain);
    keychain.answerAll();
    keychain.items.insert(QStringLiteral("github"), QStringLiteral("ghp_token"));
    std::vector<std::unique_ptr<GitHubFeed>> feeds;
    return graphQL(
        "pull requests",
        R"({"data":{"viewer":{"login":"octo","pullRequests":{"totalCount":0,"nodes":[]}},)"
        R"("search":{"issueCount":0,"nodes":[]}}})",
        framing, [&](HttpClient& http, const WebOrigin& origin, const std::function<void(bool)>& done) {
            feeds.push_back(std::make_unique<GitHubFeed>(accounts, clock, http, origin));
            GitHubFeed* feed = feeds.back().get();
            // The outcome is applied just after loading ends.
            QObject::connect(feed, &PolledFeed::isLoadingChanged, feed, [feed, done] {
                if (!feed->isLoading())
                    QTimer::singleShot(
                        0, feed, [feed, done] { done(feed->hasValue() && !feed->hasError()); });
            });
            feed->setIsActive(true);
            keychain.answerAll();
        });
}

Outcome issues(EndlessHttpServer::Framing framing)
{
    QObject context;
    std::vector<std::unique_ptr<Linear>> clients;
    return graphQL(
        "issues",
        R"({"data":{"viewer":{"assignedIssues":{"nodes":[{"identifier":"A-1","title":"T",)"
        R"("url":"https://linear.app/i/A-1","priority":1,"state":{"name":"S","type":"started"}}]}}}})",
        framing, [&](HttpClient& http, const WebOrigin& origin, const std::function<void(bool)>& done) {
            clients.push_back(std::make_unique<Linear>(http, origin));
            clients.back()->fetch(QStringLiteral("lin_api_key"), &context,
                                  [done](const FeedOutcome<QList<Linear::Issue>>& outcome) {
                                      done(outcome.ok() && outcome.value->size() == 1);
                                  });
        });
}

// Writes an executable script.
bool script(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Outcome scriptOutput()
{
    QTemporaryDir dir;
    script(dir.filePath(QStringLiteral("Quiet")), "echo done");
    // 400 MB of text lines, then a successful end; only its first MiB is read.
    script(dir.filePath(QStringLiteral("Loud")),
           "yes 'a line of output that goes on and on' | head -c 400000000");
    Defaults defaults{QString()};
    ProcessGroupToolRunner tools;
    FolderChanges changes;
    FakeUrlOpener opener;
    SystemClock clock;
    ShortcutsRunner shortcuts(dir.path(), defaults, tools, changes, opener, clock);
    shortcuts.setIsActive(true);
    const auto ended = [&](const QString& name) { return shortcuts.finished().contains(name); };
    runWatched([&] { shortcuts.run(QStringLiteral("Quiet")); },
               [&] { return ended(QStringLiteral("Quiet")); });
    const bool quiet = shortcuts.finished().value(QStringLiteral("Quiet"));
    rested();

    QElapsedTimer elapsed;
    const qint64 late = runWatched(
        [&] {
            elapsed.start();
            shortcuts.run(QStringLiteral("Loud"));
        },
        [&] { return ended(QStringLiteral("Loud")); }, 60000);
    // Past the kept output the script is ended and its run marked failed: its output was cut.
    const bool loudCut =
        ended(QStringLiteral("Loud")) && !shortcuts.finished().value(QStringLiteral("Loud"), true);
    std::printf("  the quiet script %s; the 400 MB one %s in %.1f s\n",
                quiet ? "succeeded" : "FAILED",
                loudCut ? "cut and ended" : "NOT CUT OR NEVER ENDED", elapsed.elapsed() / 1000.0);
    return {quiet && loudCut, late};
}

Outcome shelf()
{
    QTemporaryDir dir;
    FakeAppDirectory files;
    FakeUrlOpener opener;
    const QString ordinary = dir.filePath(QStringLiteral("Ordinary.json"));
    PictureFiles::writeBytes(ordinary, R"(["/tmp","/usr","/etc"])");
    std::optional<FileShelf> atRest;
    runWatched([&] { atRest.emplace(files, opener, ordinary); }, [] { return true; });
    settle(500);
    const bool three = atRest->files().size() == 3;
    rested();

    // 1 MB of "/" entries.
    const QString hostile = dir.filePath(QStringLiteral("Shelf.json"));
    QByteArray entries = "[\"/\"";
    while (entries.size() < 1000 * 1000 - 5)
        entries += ",\"/\"";
    PictureFiles::writeBytes(hostile, entries + "]");
    std::optional<FileShelf> shelf;
    const qint64 late =
        std::max(runWatched([&] { shelf.emplace(files, opener, hostile); }, [] { return true; }),
                 settle(1000));
    const qsizetype taken = shelf->files().size();
    std::printf("  %lld entries in the file, %lld on the shelf\n",
                static_cast<long long>(entries.count(',') + 1), static_cast<long long>(taken));
    return {three && taken <= FileShelf::limit, late};
}

// xclip holding the clipboard with the text of `file` until it is ended. It reads the file
// itself, so that nothing of handing the text over costs this process.
std::unique_ptr<QProcess> offer(const QString& file)
{
    auto xclip = std::make_unique<QProcess>();
    xclip->start(QStringLiteral("xclip"),
                 {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                  QStringLiteral("clipboard"), QStringLiteral("-i"), file});
    if (!xclip->waitForStarted())
        return nullptr;
    return xclip;
}

Outcome clipboard()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")
        || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        std::printf("  needs an X display and xclip\n");
        return {};
    }
    XcbClipboard reader;
    ClipboardHistory history(reader);
    history.setIsActive(true);
    // The large card shows the history as it does on a dock.
    WidgetContext context;
    context.setCardHeight(96);
    QmlViewRig rig;
    rig.show(QStringLiteral("ClipboardCard.qml"),
             {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&history)},
              {QStringLiteral("item"), QVariantMap{{QStringLiteral("kind"), QStringLiteral("clipboard")},
                                                   {QStringLiteral("size"), QStringLiteral("large")}}},
              {QStringLiteral("size"), QStringLiteral("large")},
              {QStringLiteral("context"), QVariant::fromValue(&context)}});
    const auto newest = [&] { return history.items().value(0); };
    std::vector<std::unique_ptr<QProcess>> copies;
    QTemporaryDir dir;
    const QByteArray shortText = "A short copy";
    const QString shortFile = dir.filePath(QStringLiteral("short.txt"));
    PictureFiles::writeBytes(shortFile, shortText);
    runWatched([&] { copies.push_back(offer(shortFile)); },
               [&] { return newest() == QString::fromUtf8(shortText); }, 10000);
    const bool shortShown = newest() == QString::fromUtf8(shortText);
    settle(500);
    rested();

    // 4 MB of lines of words.
    QByteArray big;
    big.reserve(4000000);
    for (int line = 0; big.size() < 4000000 - 64; ++line)
        big += "Line " + QByteArray::number(line) + " of a very long copied text, on and on.\n";
    const QString bigFile = dir.filePath(QStringLiteral("big.txt"));
    PictureFiles::writeBytes(bigFile, big);
    QElapsedTimer elapsed;
    const qint64 late = std::max(runWatched(
                                     [&] {
                                         elapsed.start();
                                         copies.push_back(offer(bigFile));
                                     },
                                     [&] { return newest().size() == big.size(); }, 20000),
                                 settle(1000));
    const bool bigTaken = newest().size() == big.size();
    std::printf("  the short copy %s; the 4 MB one %s in %.1f s\n",
                shortShown ? "shown" : "MISSING", bigTaken ? "taken" : "NOT TAKEN",
                elapsed.elapsed() / 1000.0);
    for (const auto& copy : copies) {
        if (copy) {
            copy->kill();
            copy->waitForFinished();
        }
    }
    return {shortShown && bigTaken, late};
}

struct Case {
    std::string name;
    std::function<Outcome()> run;
    // Runs on the X display, not offscreen: the clipboard's changes come through Qt's.
    bool onDisplay = false;
    // A picture from outside: held to the CPU time of a picture, the helper's memory judged too.
    bool picture = false;
    // Reads desktop entries and icons from data folders of its own.
    bool dataFolders = false;
    // MiB over the card at rest.
    double memoryTarget = overRestTarget;
};

// A web answer: its bound and 64 KiB.
constexpr double answerTarget = double(HttpClient::defaultMaxAnswerSize) / 1048576 + 1.0 / 16;

std::vector<Case> allCases()
{
    std::vector<Case> cases{
        {"photo", photo, false, true},
        {"players", players},
        {"art", artFiles, false, true},
    };
    for (const HostilePicture& hostile : hostilePictures) {
        const std::string kind = hostile.name;
        cases.push_back({"photo-" + kind, [&hostile] { return photoPicture(hostile); }, false, true});
        cases.push_back({"cover-" + kind, [&hostile] { return coverPicture(hostile); }, false, true});
        cases.push_back(
            {"icon-" + kind, [&hostile] { return iconPicture(hostile); }, false, true, true});
    }
    cases.push_back({"note-2MB", [] { return noteOpen(2); }});
    cases.push_back({"note-4MB", [] { return noteOpen(4.1); }});
    cases.push_back({"note-5MB", [] { return noteOpen(5); }});
    cases.push_back({"note-15MB", [] { return noteOpen(15); }});
    cases.push_back({"note-typing", noteTyping});
    cases.push_back({"note-paste", notePaste});
    using Framing = EndlessHttpServer::Framing;
    const struct {
        const char* name;
        Framing framing;
    } framings[] = {{"chunked", Framing::chunked},
                    {"length", Framing::declaredLength},
                    {"close", Framing::untilClose}};
    for (const auto& f : framings) {
        const Framing framing = f.framing;
        const std::string name = f.name;
        cases.push_back({"feed-" + name, [framing] { return feed(framing); }});
        cases.back().memoryTarget = answerTarget;
        cases.push_back({"pulls-" + name, [framing] { return pulls(framing); }});
        cases.back().memoryTarget = answerTarget;
        cases.push_back({"issues-" + name, [framing] { return issues(framing); }});
        cases.back().memoryTarget = answerTarget;
    }
    cases.push_back({"script", scriptOutput});
    cases.push_back({"shelf", shelf});
    cases.push_back({"clipboard", clipboard, true});
    return cases;
}

constexpr double pictureCpuTarget = 2000; // ms

struct Figures {
    long rest = -1; // KiB
    long peak = -1; // KiB
    long helperRest = -1; // KiB, the largest child waited for
    long helperPeak = -1; // KiB
    double cpu = -1; // ms, this process and its children, from rest until the input was taken
    qint64 late = -1;
    bool held = false;

    double overRest() const { return (peak - rest) / 1024.0; }
    double helperOverRest() const { return (helperPeak - std::max(0L, helperRest)) / 1024.0; }
    bool met(const Case& c) const
    {
        const bool picture = c.picture;
        return held && rest > 0 && overRest() <= c.memoryTarget && late >= 0 && late <= lateTarget
            && (!picture
                || (cpu >= 0 && cpu <= pictureCpuTarget && helperOverRest() <= overRestTarget));
    }
};

void choosePlatform(const Case& c)
{
    if (c.onDisplay && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs `c` in this process, from the application's start; its figures.
Figures runCase(const Case& c, int argc, char** argv)
{
    choosePlatform(c);
    std::optional<QTemporaryDir> data;
    if (c.dataFolders) {
        data.emplace();
        iconShare = data->path() + QStringLiteral("/share");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(iconShare));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data->path() + QStringLiteral("/home")));
    }
    Figures figures;
    QGuiApplication app(argc, argv);
    const Outcome outcome = c.run();
    figures.rest = restKiB;
    figures.peak = peakKiB();
    figures.helperRest = restChildKiB;
    figures.helperPeak = childPeakKiB();
    figures.cpu = restCpuMs < 0 ? -1 : (takenCpuMs >= 0 ? takenCpuMs : cpuNow()) - restCpuMs;
    figures.late = outcome.late;
    figures.held = outcome.held;
    return figures;
}

// Runs a case in a child and gives its figures; peaks of -1 when it failed.
Figures inChild(const Case& c, int argc, char** argv)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::printf("%s\n", c.name.c_str());
        const Figures figures = runCase(c, argc, argv);
        std::fflush(stdout);
        (void)!::write(pipeEnds[1], &figures, sizeof figures);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    Figures figures;
    if (::read(pipeEnds[0], &figures, sizeof figures) != sizeof figures)
        figures = {};
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return figures;
}

void printHeader()
{
    std::printf("\n%-17s %8s %8s %9s %7s %10s %10s %11s %7s %8s %7s %7s %7s %6s %s\n", "case",
                "rest MiB", "peak MiB", "over rest", "target", "helper rest", "helper peak",
                "helper over", "target", "CPU ms", "target", "late ms", "target", "check",
                "verdict");
}

void printRow(const Case& c, const Figures& f)
{
    char helperRest[16] = "-";
    char helperPeak[16] = "-";
    char helperOver[16] = "-";
    char cpuTarget[16] = "-";
    if (f.helperPeak > 0) {
        std::snprintf(helperRest, sizeof helperRest, "%.1f", std::max(0L, f.helperRest) / 1024.0);
        std::snprintf(helperPeak, sizeof helperPeak, "%.1f", f.helperPeak / 1024.0);
        std::snprintf(helperOver, sizeof helperOver, "%.1f", f.helperOverRest());
    }
    if (c.picture)
        std::snprintf(cpuTarget, sizeof cpuTarget, "%.0f", pictureCpuTarget);
    std::printf("%-17s %8.1f %8.1f %9.1f %7.2f %11s %11s %11s %7s %8.0f %7s %7lld %7lld %6s %s\n",
                c.name.c_str(), f.rest / 1024.0, f.peak / 1024.0, f.overRest(), c.memoryTarget,
                helperRest, helperPeak, helperOver, c.picture ? "32" : "-", f.cpu, cpuTarget,
                static_cast<long long>(f.late), static_cast<long long>(lateTarget),
                f.held ? "held" : "FAILED", f.met(c) ? "ok" : "MISSED");
}

template <typename T, typename Get>
T median(std::vector<Figures> rounds, Get get)
{
    std::sort(rounds.begin(), rounds.end(),
              [&](const Figures& a, const Figures& b) { return get(a) < get(b); });
    return get(rounds[rounds.size() / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Case> cases = allCases();
    // Names of cases to run, or a count of rounds.
    std::vector<const Case*> chosen;
    int rounds = 3;
    bool inThisProcess = false;
    for (int i = 1; i < argc; ++i) {
        if (std::atoi(argv[i]) > 0) {
            rounds = std::atoi(argv[i]);
            continue;
        }
        if (std::strcmp(argv[i], "--here") == 0) {
            inThisProcess = true;
            continue;
        }
        const auto found = std::find_if(cases.cbegin(), cases.cend(),
                                        [&](const Case& c) { return c.name == argv[i]; });
        if (found == cases.cend()) {
            std::fprintf(stderr, "HostileInputsBench: no case %s\n", argv[i]);
            return 2;
        }
        chosen.push_back(&*found);
    }
    if (chosen.empty()) {
        for (const Case& c : cases)
            chosen.push_back(&c);
    }
    if (inThisProcess) {
        if (chosen.size() != 1) {
            std::fprintf(stderr, "HostileInputsBench: --here runs one case\n");
            return 2;
        }
        const Figures f = runCase(*chosen.front(), 1, argv);
        printHeader();
        printRow(*chosen.front(), f);
        return 0;
    }
    std::vector<std::vector<Figures>> figures(chosen.size());
    for (int round = 0; round < rounds; ++round) {
        std::printf("\n== round %d of %d\n", round + 1, rounds);
        for (size_t i = 0; i < chosen.size(); ++i)
            figures[i].push_back(inChild(*chosen[i], 1, argv));
        printHeader();
        for (size_t i = 0; i < chosen.size(); ++i)
            printRow(*chosen[i], figures[i].back());
    }

    std::printf("\nmedian of %d rounds (targets: at most %.0f MiB over the card at rest, in the "
                "program and in the picture helper, and for a web answer its bound and 64 KiB; "
                "at most %.0f ms of CPU a picture; the main thread late by at most %lld ms):",
                rounds, overRestTarget, pictureCpuTarget, static_cast<long long>(lateTarget));
    printHeader();
    bool met = true;
    for (size_t i = 0; i < chosen.size(); ++i) {
        Figures m;
        m.rest = median<long>(figures[i], [](const Figures& f) { return f.rest; });
        m.peak =
            m.rest + median<long>(figures[i], [](const Figures& f) { return f.peak - f.rest; });
        m.helperRest = median<long>(figures[i], [](const Figures& f) { return f.helperRest; });
        m.helperPeak = std::max(0L, m.helperRest)
            + median<long>(figures[i], [](const Figures& f) {
                  return f.helperPeak - std::max(0L, f.helperRest);
              });
        if (median<long>(figures[i], [](const Figures& f) { return f.helperPeak; }) <= 0)
            m.helperPeak = -1;
        m.cpu = median<double>(figures[i], [](const Figures& f) { return f.cpu; });
        m.late = median<qint64>(figures[i], [](const Figures& f) { return f.late; });
        m.held = std::all_of(figures[i].cbegin(), figures[i].cend(),
                             [](const Figures& f) { return f.held; });
        printRow(*chosen[i], m);
        met = met && m.met(*chosen[i]);
    }
    return met ? 0 : 1;
}
