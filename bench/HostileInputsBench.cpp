// What hostile outside input costs the widgets that read it. Each case runs in a child process of
// its own: the card's model (with the real reader of its input) first takes an ordinary input and
// comes to rest, then takes the hostile one. The table gives the peak resident memory at rest,
// the peak once the hostile input was taken and the difference, and the longest the main thread
// went without answering a 10 ms timer while the hostile input was taken, each beside its target:
// at most 32 MiB over the same card at rest, the main thread late by at most 100 ms.
//
// Cases:
//   - photo: the photo frame's thumbnail, made on a worker as the frame makes it, of a 300-byte
//     progressive JPEG whose header claims 30000 x 30000 pixels (the frame refuses what claims
//     more than it decodes); at rest, of an ordinary photo.
//   - players: a player reporting 1,000 new titles a second for five seconds, its art named by
//     https, the cover searches and downloads counted (the fake answers each at once, with
//     nothing); at rest, one title.
//   - art: covers named by a FIFO without a writer and by /dev/zero, then a real one, whose answer
//     must come; at rest, the real one alone.
//   - feed: the ticker card's quote from a server on the loopback that answers in chunks without
//     end and without a length, over the real HTTP client; at rest, an ordinary quote.
//   - pulls, issues: the GitHub card's pull requests and the Linear card's issues, each a keyed
//     GraphQL POST over the real HTTP client, from a server on the loopback that answers in chunks
//     without end and without a length; at rest, an ordinary answer.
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
//   HostileInputsBench [rounds]   (default 3)
//   HostileInputsBench case       (one case in this process: for a run under /usr/bin/time -v)
#include "Pelorin/Core/Widgets/ClipboardHistory.h"
#include "Pelorin/Core/Widgets/FileShelf.h"
#include "Pelorin/Core/Widgets/GitHubFeed.h"
#include "Pelorin/Core/Widgets/Linear.h"
#include "Pelorin/Core/Widgets/NowPlaying.h"
#include "Pelorin/Core/Widgets/PhotoFrame.h"
#include "Pelorin/Core/Widgets/ShortcutsRunner.h"
#include "Pelorin/Core/Widgets/Ticker.h"
#include "Pelorin/Platform/Defaults.h"
#include "Pelorin/Platform/FolderChanges.h"
#include "Pelorin/Platform/Linux/NetworkCoverArt.h"
#include "Pelorin/Platform/Linux/ProcessGroupToolRunner.h"
#include "Pelorin/Platform/Linux/QtNetworkHttpClient.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XcbClipboard.h"
#include "Pelorin/Platform/WebOrigin.h"
#include "Pelorin/UI/Widgets/WidgetContext.h"

#include "Support/EndlessHttpServer.h"
#include "Support/FakeAppDirectory.h"
#include "Support/FakeCoverArt.h"
#include "Support/FakeKeychain.h"
#include "Support/FakeMediaPlayers.h"
#include "Support/FakeUrlOpener.h"
#include "Support/PictureFiles.h"
#include "Support/QmlViewRig.h"
#include "Support/ServiceStub.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// The peak when the card came to rest, taken by `rested`.
long restKiB = -1;

void rested()
{
    restKiB = peakKiB();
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

QByteArray chart(const QByteArray& symbol)
{
    return R"({"chart":{"result":[{"meta":{"symbol":")" + symbol
        + R"(","regularMarketPrice":187.5},"indicators":{"quote":[{"close":[186,187.5]}]}}],)"
        + R"("error":null}})";
}

Outcome feed()
{
    Defaults defaults{QString()};
    SystemClock clock;
    QtNetworkHttpClient http;

    ServiceStub stub;
    stub.listen();
    ServiceStub::Answer quote;
    quote.body = chart("AAPL");
    quote.headers = {{"Content-Type", "application/json"}};
    stub.route("GET", QStringLiteral("/v8/finance/chart/AAPL"), quote);
    Ticker atRest(defaults, clock, http, *WebOrigin::of(stub.origin()));
    atRest.setSymbols({QStringLiteral("AAPL")});
    runWatched([] {}, [&] { return !atRest.isLoading(); }, 10000);
    const bool quoted = atRest.quotes().size() == 1;
    settle(300);
    rested();

    EndlessHttpServer server(EndlessHttpServer::Framing::chunked);
    std::unique_ptr<Ticker> ticker;
    const qint64 late = runWatched(
        [&] {
            ticker = std::make_unique<Ticker>(
                defaults, clock, http,
                *WebOrigin::of(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port()))));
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

// A card's keyed GraphQL POST over the real HTTP client: first to a stub that answers
// `ordinary`, then to the endless server.
Outcome graphQL(const char* card, const QByteArray& ordinary, const Ask& ask)
{
    QtNetworkHttpClient http;
    ServiceStub stub;
    stub.listen();
    ServiceStub::Answer answer;
    answer.body = ordinary;
    answer.headers = {{"Content-Type", "application/json"}};
    stub.route("POST", QStringLiteral("/graphql"), answer);
    std::optional<bool> atRest;
    runWatched([&] { ask(http, *WebOrigin::of(stub.origin()), [&](bool read) { atRest = read; }); },
               [&] { return atRest.has_value(); }, 10000);
    settle(300);
    rested();

    EndlessHttpServer server(EndlessHttpServer::Framing::chunked);
    const WebOrigin endless =
        *WebOrigin::of(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    std::optional<bool> hostile;
    const qint64 late = runWatched([&] { ask(http, endless, [&](bool read) { hostile = read; }); },
                                   [&] { return hostile.has_value(); }, 30000);
    const char* ending = !hostile ? "NEVER ENDED" : (*hostile ? "READ" : "failing");
    std::printf("  the ordinary %s %s; the endless answer stopped after %.1f MiB sent, %s\n", card,
                atRest.value_or(false) ? "read" : "NOT READ", server.written() / 1048576.0, ending);
    return {atRest.value_or(false) && hostile == false, late};
}

Outcome pulls()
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
        [&](HttpClient& http, const WebOrigin& origin, const std::function<void(bool)>& done) {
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

Outcome issues()
{
    QObject context;
    std::vector<std::unique_ptr<Linear>> clients;
    return graphQL(
        "issues",
        R"({"data":{"viewer":{"assignedIssues":{"nodes":[{"identifier":"A-1","title":"T",)"
        R"("url":"https://linear.app/i/A-1","priority":1,"state":{"name":"S","type":"started"}}]}}}})",
        [&](HttpClient& http, const WebOrigin& origin, const std::function<void(bool)>& done) {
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
    const char* name;
    Outcome (*run)();
    // Runs on the X display, not offscreen: the clipboard's changes come through Qt's.
    bool onDisplay = false;
};

const Case cases[] = {
    {"photo", photo},
    {"players", players},
    {"art", artFiles},
    {"feed", feed},
    {"pulls", pulls},
    {"issues", issues},
    {"script", scriptOutput},
    {"shelf", shelf},
    {"clipboard", clipboard, true},
};

struct Figures {
    long rest = -1; // KiB
    long peak = -1; // KiB
    qint64 late = -1;
    bool held = false;

    double overRest() const { return (peak - rest) / 1024.0; }
    bool met() const
    {
        return held && rest > 0 && overRest() <= overRestTarget && late >= 0 && late <= lateTarget;
    }
};

void choosePlatform(const Case& c)
{
    if (c.onDisplay && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
        choosePlatform(c);
        Figures figures;
        {
            QGuiApplication app(argc, argv);
            std::printf("%s\n", c.name);
            const Outcome outcome = c.run();
            figures.rest = restKiB;
            figures.peak = peakKiB();
            figures.late = outcome.late;
            figures.held = outcome.held;
        }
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
    std::printf("\n%-10s %9s %9s %10s %7s %8s %7s %6s %s\n", "case", "rest MiB", "peak MiB",
                "over rest", "target", "late ms", "target", "check", "");
}

void printRow(const char* name, const Figures& f)
{
    std::printf("%-10s %9.1f %9.1f %10.1f %7.0f %8lld %7lld %6s %s\n", name, f.rest / 1024.0,
                f.peak / 1024.0, f.overRest(), overRestTarget, static_cast<long long>(f.late),
                static_cast<long long>(lateTarget), f.held ? "held" : "FAILED",
                f.met() ? "ok" : "MISSED");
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
    if (argc > 1 && std::atoi(argv[1]) == 0) {
        for (const Case& c : cases) {
            if (std::strcmp(argv[1], c.name) != 0)
                continue;
            choosePlatform(c);
            QGuiApplication app(argc, argv);
            const Outcome outcome = c.run();
            std::printf("rest %.1f MiB, peak %.1f MiB, main thread late by %lld ms, check %s\n",
                        restKiB / 1024.0, peakKiB() / 1024.0, static_cast<long long>(outcome.late),
                        outcome.held ? "held" : "FAILED");
            return 0;
        }
        std::fprintf(stderr, "HostileInputsBench: no case %s\n", argv[1]);
        return 2;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<std::vector<Figures>> figures(std::size(cases));
    for (int round = 0; round < rounds; ++round) {
        std::printf("\n== round %d of %d\n", round + 1, rounds);
        for (size_t i = 0; i < std::size(cases); ++i)
            figures[i].push_back(inChild(cases[i], 1, argv));
        printHeader();
        for (size_t i = 0; i < std::size(cases); ++i)
            printRow(cases[i].name, figures[i].back());
    }

    std::printf("\nmedian of %d rounds (targets: at most %.0f MiB over the card at rest, the main "
                "thread late by at most %lld ms):",
                rounds, overRestTarget, static_cast<long long>(lateTarget));
    printHeader();
    bool met = true;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Figures m;
        m.rest = median<long>(figures[i], [](const Figures& f) { return f.rest; });
        m.peak =
            m.rest + median<long>(figures[i], [](const Figures& f) { return f.peak - f.rest; });
        m.late = median<qint64>(figures[i], [](const Figures& f) { return f.late; });
        m.held = std::all_of(figures[i].cbegin(), figures[i].cend(),
                             [](const Figures& f) { return f.held; });
        printRow(cases[i].name, m);
        met = met && m.met();
    }
    return met ? 0 : 1;
}
