// What the widgets cost Pelorin at rest: the same program idling with no widget placed (the
// baseline), with every kind of widget placed once on the desktop, and with every kind placed and
// the settings window open on its widget gallery (which shows a live card of every kind too).
//
// Each case starts Pelorin with a fresh home and XDG folders: the starter modes without dock
// widgets, the first one current, and for the placed cases its desktop list holding all thirty
// kinds. The three cases take turns, `runs` times, after one warm-up start (the session's first
// start pays for the font cache and the like). Each run waits until the dock shows (at most
// 30 s), then until `settle` seconds after the start, and measures:
//   - its resident, proportional and private memory (Rss, Pss and Uss, summed over it and its children), the
//     part of the private memory it wrote (Private_Dirty: heap, stacks, relocated tables; what stays its
//     own even when other programs share its libraries) and its threads;
//   - over the `idle` seconds that follow: its CPU time (utime + stime, children included), its
//     wake-ups (voluntary + involuntary context switches of all its threads) and the CPU time the
//     X server (the Xvfb of this session) spent meanwhile, each per minute.
// The table gives the median of the runs beside the baseline, and the targets every widget keeps
// with all kinds placed: idle CPU at most 300 ms and at most 600 wake-ups per minute, resident
// memory at most 40 MiB over the baseline.
//
//   WidgetsIdleBench [settle idle runs]      (seconds, seconds, count; default 20 60 3)
// PELORIN_BENCH_KINDS (names, comma-separated, e.g. "clock,system") places only those kinds, to
// find which one costs what; PELORIN_BENCH_BASELINE=1 runs only the case with no widget.
// PELORIN_BENCH_LIVE=1 puts every kind's live state on in place of the gallery case: music
// playing (as PELORIN_BENCH_MUSIC=1, through every case), a focus timer running and an app
// recording from the microphone (parecord) while every kind is placed; the table gives that
// case's CPU of Pelorin + the X server per minute beside the target, at most 5 s a minute.
// PELORIN_BENCH_BUSY=1 measures on a busy machine: Pelorin keeps to the first two of the cores the
// bench may use, a load that changes every second runs on the others (the System card reads a
// changing CPU). PELORIN_BENCH_MUSIC=1 plays music through every case: a PulseAudio
// daemon of the bench's own (a null speaker and microphone), which Pelorin is pointed at, and mpv
// (with its MPRIS plugin) playing a tagged tone to it in a loop; it needs pulseaudio, pactl, sox,
// mpv and mpv-mpris. PELORIN_BIN names the folder that holds pelorin; otherwise the build's own
// bin/ is used. Needs an X display, a window manager and a session D-Bus bus (scripts/bench runs
// it in the headless session).
#include "DockBench.h"
#include "Recording.h"

#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/Mode.h"

#include "Support/PelorinProcess.h"
#include "Support/SoundServerDaemon.h"
#include "Support/TestSongs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace dockbench;

namespace {

using namespace std::chrono_literals;

constexpr auto dockLimit = 30s;

struct Case {
    std::string name;
    bool placed = false;
    bool gallery = false;
    // Music playing (the caller's), a focus timer running and the microphone in use.
    bool live = false;
};

struct Result {
    Memory memory;
    int windows = 0;
    // Per minute of idle time.
    double cpuMs = 0;
    double wakeups = 0;
    double xServerCpuMs = 0;
    bool measured = false;
    std::string problem;
};

// The starter modes without dock widgets, so that only the desktop list places any.
QList<Mode> bareModes()
{
    QList<Mode> modes = Mode::starterTemplates();
    for (Mode& mode : modes)
        mode.widgets.clear();
    return modes;
}

// Every kind of the catalogue once (or those PELORIN_BENCH_KINDS names), as the desktop list
// stores it.
QJsonArray everyKind()
{
    const QStringList only = qEnvironmentVariable("PELORIN_BENCH_KINDS").split(u',', Qt::SkipEmptyParts);
    QJsonArray texts;
    for (const DockWidget kind : DockWidget::allCases()) {
        if (only.isEmpty() || only.contains(kind.rawValue()))
            texts.append(WidgetItem{kind, WidgetSize::medium}.storedText());
    }
    return texts;
}

// Music playing while the cases run: the sound server and the player, stopped when this ends.
struct Music {
    QTemporaryDir folder;
    std::unique_ptr<SoundServerDaemon> sound;
    QProcess player;

    ~Music()
    {
        player.terminate();
        if (!player.waitForFinished(5000))
            player.kill();
        player.waitForFinished(5000);
    }

    // Starts both; the problem when it couldn't.
    std::string start()
    {
        if (!folder.isValid())
            return "no temporary folder";
        if (!TestSongs::mprisPluginInstalled())
            return "mpv's MPRIS plugin is missing (scripts/setup installs mpv-mpris)";
        sound = std::make_unique<SoundServerDaemon>(folder.path(),
                                                    QProcessEnvironment::systemEnvironment());
        if (!sound->start())
            return "the PulseAudio daemon didn't start: " + sound->log().toStdString();
        const QString song = folder.filePath(QStringLiteral("song.ogg"));
        if (!TestSongs::make(song, QStringLiteral("Idle Hours"), QStringLiteral("The Bench"), 600,
                             sound->environment()))
            return "sox couldn't make a tone";
        player.setProcessEnvironment(sound->environment());
        player.setStandardOutputFile(QProcess::nullDevice());
        player.setStandardErrorFile(QProcess::nullDevice());
        player.start(QStringLiteral("mpv"),
                     {QStringLiteral("--no-video"), QStringLiteral("--ao=pulse"),
                      QStringLiteral("--no-terminal"), QStringLiteral("--loop-file=inf"), song});
        const QDeadlineTimer deadline(20000);
        const QString bus = TestSongs::playerBus() + QStringLiteral(".instance")
            + QString::number(player.processId());
        while (TestSongs::playbackStatus(TestSongs::playerBus()) != QLatin1String("Playing")
               && TestSongs::playbackStatus(bus) != QLatin1String("Playing")) {
            if (deadline.hasExpired() || player.state() == QProcess::NotRunning)
                return "mpv didn't play (is it on the session bus?)";
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }
};

// Sleeps until `when`; false as soon as Pelorin has ended.
bool waitWhileRunning(const PelorinProcess& pelorin, Steady::time_point when)
{
    while (Steady::now() < when) {
        if (!pelorin.isRunning())
            return false;
        std::this_thread::sleep_for(std::min<Steady::duration>(100ms, when - Steady::now()));
        QCoreApplication::processEvents();
    }
    return pelorin.isRunning();
}

// One start of Pelorin in `c`. `settle` and `idle` zero: only until the dock shows and a little
// more (the warm-up).
Result measure(const Case& c, std::optional<pid_t> xServerPid, std::chrono::seconds settle,
               std::chrono::seconds idle, const QProcessEnvironment& extraEnvironment,
               const SoundServerDaemon* sound)
{
    Result result;
    std::unique_ptr<Recording> recording;
    if (c.live) {
        if (!sound) {
            result.problem = c.name + ": no sound server to record from";
            return result;
        }
        recording = std::make_unique<Recording>(*sound);
        if (!recording->started()) {
            result.problem = c.name + ": parecord didn't start";
            return result;
        }
    }
    PelorinProcess pelorin(QString::fromStdString(pelorinProgram()));
    if (!pelorin.isValid()) {
        result.problem = "no temporary folder";
        return result;
    }
    const QList<Mode> modes = bareModes();
    {
        ModeStore store(false, pelorin.applicationSupport(QStringLiteral("Modes.store")));
        store.save(modes);
        store.flush();
    }
    QJsonObject defaults{{QStringLiteral("onboardingDone"), true},
                         {QStringLiteral("widgetsSeeded"), true},
                         {QStringLiteral("currentModeID"), modes.first().id}};
    if (c.placed)
        defaults.insert(QStringLiteral("desktopWidgets"),
                        QJsonObject{{modes.first().id, everyKind()}});
    if (c.live) {
        // A work phase that ends in 20 minutes, in seconds from 1 January 2001 as stored.
        defaults.insert(QStringLiteral("timerPhase"), QStringLiteral("work"));
        defaults.insert(QStringLiteral("timerEndsAt"),
                        double(QDateTime::currentMSecsSinceEpoch()) / 1000 - 978307200.0 + 20 * 60);
    }
    if (!pelorin.writeDefaults(defaults)) {
        result.problem = "can't write the user defaults";
        return result;
    }
    const QStringList arguments = c.gallery
        ? QStringList{QStringLiteral("--settings-page"), QStringLiteral("widgets")}
        : QStringList{};
    if (!pelorin.start(arguments, extraEnvironment)) {
        result.problem = "can't start " + pelorinProgram();
        return result;
    }
    const auto started = Steady::now();
    while (!pelorin.dock()) {
        if (!pelorin.isRunning() || Steady::now() - started > dockLimit) {
            result.problem = c.name + ": Pelorin showed no dock within 30 s; its last output:\n"
                + pelorin.log(2000).toStdString();
            return result;
        }
        std::this_thread::sleep_for(100ms);
        QCoreApplication::processEvents();
    }
    const bool warmUp = idle.count() == 0;
    const pid_t pid = pid_t(pelorin.pid());
    if (waitWhileRunning(pelorin, warmUp ? Steady::now() + 3s : started + settle) && !warmUp) {
        result.memory = memory(pid);
        result.windows = int(pelorin.windows().size());
        const double cpuBefore = cpuMillis(pid);
        const double wakeupsBefore = wakeups(pid);
        const double xBefore = xServerPid ? cpuMillis(*xServerPid, false) : 0;
        const auto from = Steady::now();
        if (waitWhileRunning(pelorin, from + idle)) {
            const double perMinute = 60.0 / double(idle.count());
            result.cpuMs = (cpuMillis(pid) - cpuBefore) * perMinute;
            // A thread that ended meanwhile takes its count with it: never below nothing.
            result.wakeups = std::max(0.0, (wakeups(pid) - wakeupsBefore) * perMinute);
            if (xServerPid)
                result.xServerCpuMs = (cpuMillis(*xServerPid, false) - xBefore) * perMinute;
            result.measured = true;
        }
    }
    if (!pelorin.isRunning())
        result.problem = c.name + ": Pelorin ended; its last output:\n"
            + pelorin.log(2000).toStdString();
    pelorin.stop();
    return result;
}

struct Row {
    const char* label;
    std::function<double(const Result&)> value;
    const char* format;
    // The target with every kind placed, as a check of the figure (and of the baseline's); none
    // for rows without one.
    std::function<bool(double placed, double none)> target;
    const char* targetText;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto settle = std::chrono::seconds(argc > 1 ? std::max(1, std::atoi(argv[1])) : 20);
    const auto idle = std::chrono::seconds(argc > 2 ? std::max(1, std::atoi(argv[2])) : 60);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    const BusyLoad busy;
    if (!busy.problem().empty()) {
        std::fprintf(stderr, "WidgetsIdleBench: no load beside Pelorin: %s\n",
                     busy.problem().c_str());
        return 1;
    }
    if (!pelorinBuilt("WidgetsIdleBench"))
        return 1;
    const std::optional<pid_t> xServerPid = xServer();
    if (!xServerPid)
        std::fprintf(stderr, "WidgetsIdleBench: this session's Xvfb was not found; the X "
                             "server's CPU time is not measured\n");

    std::vector<Case> cases{
        {"no widget", false, false},
        {"every kind placed", true, false},
        {"placed + gallery", true, true},
    };
    const bool live = qEnvironmentVariableIntValue("PELORIN_BENCH_LIVE") == 1;
    if (live)
        cases.back() = {"every kind live", true, false, true};
    if (qEnvironmentVariableIntValue("PELORIN_BENCH_BASELINE") == 1)
        cases.resize(1);

    std::unique_ptr<Music> music;
    QProcessEnvironment extraEnvironment;
    if (live || qEnvironmentVariableIntValue("PELORIN_BENCH_MUSIC") == 1) {
        music = std::make_unique<Music>();
        const std::string problem = music->start();
        if (!problem.empty()) {
            std::fprintf(stderr, "WidgetsIdleBench: can't play music: %s\n", problem.c_str());
            return 1;
        }
        extraEnvironment.insert(QStringLiteral("PULSE_SERVER"), music->sound->address());
        std::fprintf(stderr, "WidgetsIdleBench: music is playing (mpv to a PulseAudio daemon)\n");
    }

    std::fprintf(stderr, "WidgetsIdleBench: warming up…\n");
    const SoundServerDaemon* sound = music ? music->sound.get() : nullptr;
    const Result warm = measure(cases.back(), xServerPid, {}, {}, extraEnvironment, sound);
    if (!warm.problem.empty())
        std::fprintf(stderr, "WidgetsIdleBench: while warming up: %s\n", warm.problem.c_str());

    std::vector<std::vector<Result>> results(cases.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            std::fprintf(stderr, "WidgetsIdleBench: %s, run %d of %d…\n", cases[i].name.c_str(),
                         run + 1, runs);
            results[i].push_back(
                measure(cases[i], xServerPid, settle, idle, extraEnvironment, sound));
        }
    }

    const std::vector<Row> rows{
        {"resident memory (Rss)", [](const Result& r) { return r.memory.rssMiB; }, "%.1f MiB",
         [](double placed, double none) { return placed - none <= 40; }, "≤ 40 MiB over none"},
        {"proportional memory (Pss)", [](const Result& r) { return r.memory.pssMiB; }, "%.1f MiB",
         nullptr, ""},
        {"private memory (Uss)", [](const Result& r) { return r.memory.ussMiB; }, "%.1f MiB",
         nullptr, ""},
        {"private written memory", [](const Result& r) { return r.memory.dirtyMiB; }, "%.1f MiB",
         nullptr, ""},
        {"threads", [](const Result& r) { return double(r.memory.threads); }, "%.0f", nullptr, ""},
        {"windows shown", [](const Result& r) { return double(r.windows); }, "%.0f", nullptr, ""},
        {"idle CPU per minute", [](const Result& r) { return r.cpuMs; }, "%.0f ms",
         [](double placed, double) { return placed <= 300; }, "≤ 300 ms"},
        {"idle wake-ups per minute", [](const Result& r) { return r.wakeups; }, "%.0f",
         [](double placed, double) { return placed <= 600; }, "≤ 600"},
        {"X server CPU per minute", [](const Result& r) { return r.xServerCpuMs; }, "%.0f ms",
         nullptr, ""},
        {"CPU + X server per minute", [](const Result& r) { return r.cpuMs + r.xServerCpuMs; },
         "%.0f ms", nullptr, ""},
    };

    std::printf("\nPelorin at rest%s, %s, each case with fresh HOME and XDG folders, median of %d "
                "runs (%lld s settle, %lld s idle):\n",
                music ? " with music playing" : "",
                busy.on() ? ("busy machine: " + busy.cores()).c_str() : "idle machine", runs,
                static_cast<long long>(settle.count()), static_cast<long long>(idle.count()));
    std::printf("  %-26s %12s %14s %14s %12s %12s  %s\n", "", "no widget", "every kind",
                live ? "all live" : "+ gallery", "kinds/none", live ? "live/none" : "gallery/none",
                "target (every kind)");
    bool complete = true;
    bool met = true;
    for (const Row& row : rows) {
        std::optional<double> medians[3];
        for (std::size_t i = 0; i < cases.size(); ++i) {
            std::vector<double> values;
            for (const Result& r : results[i]) {
                if (r.measured)
                    values.push_back(row.value(r));
            }
            if (!values.empty())
                medians[i] = median(values);
        }
        std::string target;
        if (live && medians[2] && row.label == std::string("CPU + X server per minute")) {
            const bool ok = *medians[2] <= 5000;
            met = met && ok;
            target = std::string("all live ≤ 5 s") + (ok ? ": met" : ": MISSED");
        } else if (row.target && medians[0] && medians[1]) {
            const bool ok = row.target(*medians[1], *medians[0]);
            met = met && ok;
            target = std::string(row.targetText) + (ok ? ": met" : ": MISSED")
                + " (floor, no widget: " + cell(row.format, medians[0]) + ")";
        }
        const auto against = [&](std::size_t i) {
            return medians[i] && medians[0] && *medians[0] > 0 ? ratio(*medians[i], *medians[0])
                                                               : std::string("—");
        };
        std::printf("  %-26s %12s %14s %14s %12s %12s  %s\n", row.label,
                    cell(row.format, medians[0]).c_str(), cell(row.format, medians[1]).c_str(),
                    cell(row.format, medians[2]).c_str(), against(1).c_str(), against(2).c_str(),
                    target.c_str());
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (std::size_t run = 0; run < results[i].size(); ++run) {
            const Result& r = results[i][run];
            if (!r.measured)
                complete = false;
            if (!r.problem.empty())
                std::printf("run %zu: %s\n", run + 1, r.problem.c_str());
        }
    }
    if (!met)
        std::printf("a target for every kind placed was missed\n");
    std::fflush(stdout);
    return complete ? 0 : 1;
}
