// What starting and idling Pelorin's dock costs, next to the Plank dock and the two floor docks
// (the least an 8-icon magnifying dock costs with Qt Quick's software renderer and with QPainter
// on a raster window) in the same session.
//
// Every dock is started once and stopped before anything is measured, so that none pays for
// the session's first start-up (Mesa's shader cache, the font cache) in its figures. Then, with
// xcompmgr running and without a compositor, each with 0 and with 200 extra top-level windows
// open (made by this program), each dock runs alone once a round for `runs` rounds, the order
// turning each round, each time with a fresh HOME and XDG folders, and is measured for:
//   - the time from starting it to its first mapped window typed _NET_WM_WINDOW_TYPE_DOCK (at
//     most 20 s);
//   - `settle` seconds after its dock window shows: its resident, private and proportional
//     memory (Rss, Private_Clean + Private_Dirty and Pss of /proc/<pid>/smaps_rollup, summed over
//     the process and its children), the private memory it wrote (Private_Dirty alone: what
//     stays its own when other programs share its libraries, which each dock here runs without)
//     and its threads;
//   - over the `idle` seconds after that: its CPU time (utime + stime, children included), its
//     wake-ups (voluntary + involuntary context switches of all its threads) and the CPU time
//     the X server (the Xvfb of this session) spent meanwhile, each per minute.
// Each table gives the median of the runs and the median of the per-run ratios to Plank. A run
// whose figure is far off the others' (more than twice or less than half their median), or that
// failed, keeps its dock's log under benchmarks/logs/ beside this program, and the table says
// which.
//
//   DockStartupBench [settle idle runs]      (seconds, seconds, count; default 20 60 3)
// PELORIN_BIN names the folder that holds pelorin; otherwise the build's own bin/ is used. Plank
// and xcompmgr are looked up on PATH, the floor docks beside this program. Needs an X display
// without a compositor, a window manager and a session D-Bus bus (scripts/bench runs it in the
// headless session).
#include "DockBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace dockbench;

int main(int argc, char** argv)
{
    const auto settle = std::chrono::seconds(countArgument(argc, argv, 1, 20));
    const auto idle = std::chrono::seconds(countArgument(argc, argv, 2, 60));
    const int runs = countArgument(argc, argv, 3, 3);
    const char* bench = "DockStartupBench";

    DockWindowFinder finder;
    if (!finder.usable()) {
        std::fprintf(stderr, "%s: no X display with the X-Resource extension\n", bench);
        return 1;
    }
    const std::optional<DockPrograms> programs = dockPrograms(bench);
    if (!programs)
        return 1;
    Compositor compositor(finder.connection());
    if (compositor.running()) {
        std::fprintf(stderr, "%s: a compositor already runs on this display; the figures "
                             "without one can't be measured\n", bench);
        return 1;
    }
    const std::optional<pid_t> xServerPid = xServer();
    if (!xServerPid)
        std::fprintf(stderr, "%s: this session's Xvfb was not found; the X server's CPU time "
                             "is not measured\n", bench);
    std::error_code error;
    const fs::path logs =
        fs::read_symlink("/proc/self/exe", error).parent_path() / "logs" / bench;

    // Plank keeps its settings in GSettings: an in-memory store makes it start fresh each time.
    const std::vector<Dock> docks{
        {"Pelorin", programs->pelorin, {}, writeOnboardedDefaults},
        {"Plank", programs->plank, {{"GSETTINGS_BACKEND", "memory"}}, nullptr},
        {"Quick floor", programs->quickFloor, {{"QT_QUICK_BACKEND", "software"}}, nullptr},
        {"QPainter floor", programs->painterFloor, {}, nullptr},
    };
    constexpr std::size_t plank = 1;
    warmUp(bench, docks, finder, xServerPid);

    std::vector<Figure> figures{
        {"start → first dock window", [](const RunResult& r) { return r.firstWindowMs; },
         "%.0f ms"}};
    for (Figure& figure : restFigures(xServerPid.has_value()))
        figures.push_back(std::move(figure));

    bool complete = true;
    for (const bool composited : {true, false}) {
        const char* setting = composited ? "with xcompmgr" : "without a compositor";
        if (!compositorReady(compositor, composited, bench)) {
            complete = false;
            continue;
        }
        for (const int extraWindows : {0, 200}) {
            if (extraWindows > 0 && !finder.openExtraWindows(extraWindows)) {
                std::printf("the window manager did not list %d extra windows within 10 s\n",
                            extraWindows);
                complete = false;
            }
            const std::string what =
                std::string(setting) + ", " + std::to_string(extraWindows) + " extra windows";
            std::vector<std::vector<RunResult>> results =
                runRounds(bench, what, docks, runs, [&](const Dock& dock) {
                    return runDock(dock, finder, xServerPid, settle, idle);
                });
            finder.closeExtraWindows();
            char title[256];
            std::snprintf(title, sizeof title,
                          "dock start-up and rest, %s, %d extra windows: each dock alone with "
                          "fresh HOME and XDG folders, all warmed up, %d rounds in turning order "
                          "(%lld s settle, %lld s idle):",
                          setting, extraWindows, runs, static_cast<long long>(settle.count()),
                          static_cast<long long>(idle.count()));
            const std::string tag = std::string(composited ? "xcompmgr" : "no-compositor") + "-"
                + std::to_string(extraWindows) + "-windows";
            complete = report(title, docks, plank, figures, results, logs, tag) && complete;
        }
        compositor.stop();
    }
    return complete ? 0 : 1;
}
