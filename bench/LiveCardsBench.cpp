// What the cards cost while they move: a running focus timer card and an On Air card while an app
// records from the microphone, each on the dock of its own, beside the same dock with the timer
// card at rest and the floor of the timer's picture: the liquid's two waves drifting at 24 frames
// a second in a medium card's rectangle and the time left once a second, drawn by a minimal
// program with Qt Quick's software renderer and with QPainter.
//
// Every program is started once and stopped before anything is measured. Then, with xcompmgr
// running and without a compositor, each runs alone once a round for `rounds` rounds, the order
// turning each round, with fresh HOME and XDG folders, and is measured over `window` seconds
// from `settle` seconds after its dock window shows: its CPU time (its process tree), the X
// server's and the compositor's, per minute. Pelorin's dock holds the first starter mode's apps
// and one medium card: the timer, running (its phase ends 20 minutes after the start) or at
// rest, or the On Air card with `parecord` recording from the microphone of a PulseAudio daemon
// of the bench's own.
//
// The table gives each figure's median over the rounds and its ratio to the Qt Quick floor;
// under it the targets, each beside the Qt Quick floor's figure: a running timer, Pelorin + X at
// most 1.5 s a minute and at most 1.5 times the Qt Quick floor; the On Air card live, Pelorin + X
// at most 0.3 s a minute; the dock tucked away by auto-hide (behind an app's window) at rest, at
// most 50 ms a minute over the dock shown at rest and at most 60 wake-ups a minute; and a running
// timer nobody can see (the dock tucked away, or the screen blanked by the screen saver) at most
// 50 ms a minute over the timer at rest on the dock shown.
//
//   LiveCardsBench [settle window rounds]      (seconds, count; default 8 20 3)
// PELORIN_BENCH_BUSY=1 measures on a busy machine: the programs keep to the first two of the
// cores the bench may use, a load that changes every second runs on the others.
// PELORIN_BENCH_NO_COMPOSITOR=1 measures only without a compositor (the targets are read there
// as with one).
// Short windows keep a run of the bench within about ten minutes; the figures are per minute.
// PELORIN_BIN names the folder that holds pelorin; otherwise the build's own bin/ is used. Needs
// an X display without a compositor with the X-Resource extension, a window manager, a session
// D-Bus bus, xcompmgr, pulseaudio and parecord (scripts/bench runs it in the headless session).

#include "DockBench.h"
#include "Recording.h"

#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Models/DockWidget.h"
#include "Pelorin/Models/Mode.h"

#include "Support/SoundServerDaemon.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace dockbench;

namespace {

using namespace std::chrono_literals;

// The one card on the dock and the state it shows.
enum class Card { timerAtRest, timerRunning, onAirLive };

// Seconds from 1 January 2001, UTC, as the user defaults store dates.
double referenceSeconds(const QDateTime& at)
{
    return double(at.toMSecsSinceEpoch()) / 1000 - 978307200.0;
}

// The starter modes, the first one holding only `card` among its widgets, stored where Pelorin
// reads them, and user defaults that make it current (the timer's phase running when asked), the
// dock hiding itself when asked (with the pointer away, it is tucked away).
bool preparePelorin(const fs::path& configHome, Card card, bool autoHide = false)
{
    const fs::path home = configHome.parent_path();
    QList<Mode> modes = Mode::starterTemplates();
    for (Mode& mode : modes)
        mode.widgets.clear();
    modes.first().widgets = {WidgetItem{
        card == Card::onAirLive ? DockWidget::onAir : DockWidget::timer, WidgetSize::medium}};
    std::error_code error;
    fs::create_directories(home / ".local/share/Pelorin", error);
    {
        ModeStore store(
            false, QString::fromStdString((home / ".local/share/Pelorin/Modes.store").string()));
        store.save(modes);
        store.flush();
    }
    QJsonObject defaults{{QStringLiteral("onboardingDone"), true},
                         {QStringLiteral("widgetsSeeded"), true},
                         {QStringLiteral("currentModeID"), modes.first().id}};
    if (autoHide)
        defaults.insert(QStringLiteral("autoHide"), true);
    if (card == Card::timerRunning) {
        defaults.insert(QStringLiteral("timerPhase"), QStringLiteral("work"));
        defaults.insert(QStringLiteral("timerEndsAt"),
                        referenceSeconds(QDateTime::currentDateTimeUtc().addSecs(20 * 60)));
    }
    fs::create_directories(configHome / "Pelorin", error);
    QSaveFile out(
        QString::fromStdString((configHome / "Pelorin/app.pelorin.Pelorin.json").string()));
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(defaults).toJson()) > 0
        && out.commit();
}

std::optional<std::string> programBeside(const char* bench, const char* name)
{
    std::error_code error;
    const std::string path = fs::read_symlink("/proc/self/exe", error).parent_path() / name;
    if (access(path.c_str(), X_OK) == 0)
        return path;
    std::fprintf(stderr, "%s: %s is missing (build the benchmarks target)\n", bench, path.c_str());
    return std::nullopt;
}

std::optional<double> sum(const RunResult& r, bool withCompositor)
{
    if (!r.measured)
        return std::nullopt;
    return r.idleCpuMs + r.xServerCpuMs + (withCompositor ? r.compositorCpuMs : 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto settle = std::chrono::seconds(countArgument(argc, argv, 1, 8));
    const auto window = std::chrono::seconds(countArgument(argc, argv, 2, 20));
    const int rounds = countArgument(argc, argv, 3, 3);
    const char* bench = "LiveCardsBench";
    const BusyLoad busy;
    if (!busy.problem().empty()) {
        std::fprintf(stderr, "%s: no load beside the programs: %s\n", bench,
                     busy.problem().c_str());
        return 1;
    }

    DockWindowFinder finder;
    if (!finder.usable()) {
        std::fprintf(stderr, "%s: no X display with the X-Resource extension\n", bench);
        return 1;
    }
    if (!pelorinBuilt(bench))
        return 1;
    const std::string pelorin = pelorinProgram();
    const std::optional<std::string> quickFloor = programBeside(bench, "QuickFloorCard");
    const std::optional<std::string> painterFloor = programBeside(bench, "PainterFloorCard");
    if (!quickFloor || !painterFloor)
        return 1;
    Compositor compositor(finder.connection());
    if (compositor.running()) {
        std::fprintf(stderr,
                     "%s: a compositor already runs on this display; the figures "
                     "without one can't be measured\n",
                     bench);
        return 1;
    }
    const std::optional<pid_t> xServerPid = xServer();
    if (!xServerPid)
        std::fprintf(stderr,
                     "%s: this session's Xvfb was not found; the X server's CPU time "
                     "is not measured\n",
                     bench);
    QTemporaryDir soundFolder;
    QString soundProblem;
    const std::unique_ptr<SoundServerDaemon> sound =
        SoundServerDaemon::startForThisProcess(soundFolder.path(), soundProblem);
    if (!sound) {
        std::fprintf(stderr, "%s: no sound server for the On Air card: %s\n", bench,
                     qPrintable(soundProblem));
        return 1;
    }
    const std::pair<std::string, std::string> pulse{"PULSE_SERVER", sound->address().toStdString()};
    std::error_code error;
    const fs::path logs = fs::read_symlink("/proc/self/exe", error).parent_path() / "logs" / bench;

    const std::vector<Dock> programs{
        {"Qt Quick floor", *quickFloor, {{"QT_QUICK_BACKEND", "software"}}, nullptr},
        {"QPainter floor", *painterFloor, {}, nullptr},
        {"timer at rest",
         pelorin,
         {pulse},
         [](const fs::path& c) { return preparePelorin(c, Card::timerAtRest); }},
        {"timer running",
         pelorin,
         {pulse},
         [](const fs::path& c) { return preparePelorin(c, Card::timerRunning); }},
        {"On Air, mic live",
         pelorin,
         {pulse},
         [](const fs::path& c) { return preparePelorin(c, Card::onAirLive); }},
        {"timer at rest, tucked",
         pelorin,
         {pulse},
         [](const fs::path& c) { return preparePelorin(c, Card::timerAtRest, true); }},
        {"timer running, tucked",
         pelorin,
         {pulse},
         [](const fs::path& c) { return preparePelorin(c, Card::timerRunning, true); }},
        {"timer running, blanked",
         pelorin,
         {pulse},
         [](const fs::path& c) { return preparePelorin(c, Card::timerRunning); }},
    };
    constexpr std::size_t quickFloorIndex = 0;
    constexpr std::size_t restIndex = 2;
    constexpr std::size_t timerIndex = 3;
    constexpr std::size_t onAirIndex = 4;
    constexpr std::size_t tuckedRestIndex = 5;
    constexpr std::size_t tuckedIndex = 6;
    constexpr std::size_t blankedIndex = 7;
    warmUp(bench, programs, finder, xServerPid);

    const auto runOne = [&](const Dock& dock, std::optional<pid_t> compositorPid) {
        std::unique_ptr<Recording> recording;
        if (&dock == &programs[onAirIndex]) {
            recording = std::make_unique<Recording>(*sound);
            if (!recording->started()) {
                RunResult failed;
                failed.problem = "parecord didn't start";
                return failed;
            }
        }
        // The screen saver blanks the screen from before the dock starts until it has been
        // measured, as when the user walked away.
        // An auto-hiding dock tucks itself away once an app's window is in front, with the
        // pointer away from it.
        const bool blank = &dock == &programs[blankedIndex];
        const bool tucked = &dock == &programs[tuckedIndex] || &dock == &programs[tuckedRestIndex];
        if (blank)
            finder.forceScreenSaver(true);
        if (tucked && !finder.openExtraWindows(1, true)) {
            RunResult failed;
            failed.problem = "no app window for the dock to tuck behind";
            return failed;
        }
        RunResult result = runDock(dock, finder, xServerPid, settle, window, {}, compositorPid);
        if (blank)
            finder.forceScreenSaver(false);
        if (tucked)
            finder.closeExtraWindows();
        if (!result.problem.empty() && result.problem.rfind(dock.name, 0) != 0)
            result.problem = dock.name + ": " + result.problem;
        return result;
    };

    bool complete = true;
    bool met = true;
    const bool withCompositor = qEnvironmentVariableIntValue("PELORIN_BENCH_NO_COMPOSITOR") != 1;
    for (const bool composited : {false, true}) {
        if (composited && !withCompositor)
            continue;
        const std::string setting =
            std::string(composited ? "with xcompmgr" : "without a compositor")
            + (busy.on() ? ", busy machine (" + busy.cores() + ")" : ", idle machine");
        if (!compositorReady(compositor, composited, bench)) {
            complete = false;
            continue;
        }
        const std::optional<pid_t> compositorPid = compositor.pid();
        std::vector<Figure> figures{
            {composited ? "CPU, program + X + compositor" : "CPU, program + X",
             [composited](const RunResult& r) { return sum(r, composited); }, "%.0f ms"},
            {"CPU, program",
             [](const RunResult& r) {
                 return r.measured ? std::optional(r.idleCpuMs) : std::nullopt;
             },
             "%.0f ms"},
            {"CPU, X server",
             [](const RunResult& r) {
                 return r.measured ? std::optional(r.xServerCpuMs) : std::nullopt;
             },
             "%.0f ms"},
        };
        if (composited)
            figures.push_back({"CPU, compositor",
                               [](const RunResult& r) {
                                   return r.measured ? std::optional(r.compositorCpuMs)
                                                     : std::nullopt;
                               },
                               "%.0f ms"});
        figures.push_back({"wake-ups",
                           [](const RunResult& r) {
                               return r.measured ? std::optional(r.wakeups) : std::nullopt;
                           },
                           "%.0f"});
        std::vector<std::vector<RunResult>> results =
            runRounds(bench, setting, programs, rounds,
                      [&](const Dock& dock) { return runOne(dock, compositorPid); });
        compositor.stop();
        char title[512];
        std::snprintf(title, sizeof title,
                      "live cards, %s, per minute: each program alone, %d rounds in turning order "
                      "(%lld s settle, %lld s measured):",
                      setting.c_str(), rounds, static_cast<long long>(settle.count()),
                      static_cast<long long>(window.count()));
        complete = report(title, programs, quickFloorIndex, figures, results, logs,
                          composited ? "xcompmgr" : "no-compositor")
            && complete;

        // The targets, from the medians: Pelorin + X (the compositor's share is shown above),
        // each beside the Qt Quick floor's.
        const auto medianOf = [&](std::size_t index,
                                  bool wakeUps = false) -> std::optional<double> {
            std::vector<double> values;
            for (const RunResult& r : results[index]) {
                if (!r.measured)
                    continue;
                values.push_back(wakeUps ? r.wakeups : *sum(r, false));
            }
            return values.empty() ? std::nullopt : std::optional(median(values));
        };
        const std::optional<double> floor = medianOf(quickFloorIndex);
        const std::optional<double> floorWakeups = medianOf(quickFloorIndex, true);
        const auto verdict = [&](bool ok) {
            met = met && ok;
            return ok ? "met" : "MISSED";
        };
        const auto line = [&](const char* what, double figure, const char* unit,
                              const std::string& bound, double limit,
                              std::optional<double> floorFigure) {
            std::printf("  target, %-32s %6.0f%s ≤ %s = %.0f%s: %-6s (Qt Quick floor %.0f%s)\n",
                        what, figure, unit, bound.c_str(), limit, unit, verdict(figure <= limit),
                        floorFigure.value_or(0), unit);
        };
        const std::optional<double> rest = medianOf(restIndex);
        if (const std::optional<double> timer = medianOf(timerIndex); timer && floor) {
            line("timer running, Pelorin + X:", *timer, " ms", "1500 ms", 1500, floor);
            line("timer running, Pelorin + X:", *timer, " ms", "1.5× the floor", 1.5 * *floor,
                 floor);
        }
        if (const std::optional<double> onAir = medianOf(onAirIndex))
            line("On Air live, Pelorin + X:", *onAir, " ms", "300 ms", 300, floor);
        // A tucked dock at rest costs what the dock shown costs, and wakes as seldom as a
        // program at rest can; a running timer nobody can see costs what the timer at rest
        // costs on the dock shown (within the measure's noise: 50 ms a minute).
        if (const std::optional<double> tucked = medianOf(tuckedRestIndex); tucked && rest) {
            line("tucked at rest, Pelorin + X:", *tucked, " ms", "shown at rest + 50", *rest + 50,
                 floor);
            line("tucked at rest, wake-ups:", *medianOf(tuckedRestIndex, true), "", "60", 60,
                 floorWakeups);
        }
        for (const std::size_t unseen : {tuckedIndex, blankedIndex}) {
            const std::optional<double> cost = medianOf(unseen);
            if (cost && rest)
                line((programs[unseen].name + ", Pelorin + X:").c_str(), *cost, " ms",
                     "timer at rest + 50", *rest + 50, floor);
        }
    }
    if (!met)
        std::printf("a target was missed\n");
    std::fflush(stdout);
    return complete ? 0 : 1;
}
