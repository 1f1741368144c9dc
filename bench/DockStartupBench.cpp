// What starting and idling Pelorin's dock costs, next to the Plank dock in the same session.
//
// Both docks are started once and stopped before anything is measured, so that neither pays for
// the session's first GL start-up (Mesa's shader cache, the font cache) in its figures. Then,
// with 0 and with 200 extra top-level windows open (made by this program), each dock runs alone
// `runs` times, the two taking turns, each time with a fresh HOME and XDG folders, and is
// measured for:
//   - the time from starting it to its first mapped window typed _NET_WM_WINDOW_TYPE_DOCK (at
//     most 20 s);
//   - `settle` seconds after the start: its resident and proportional memory (Rss and Pss of
//     /proc/<pid>/smaps_rollup, summed over the process and its children) and its threads;
//   - over the `idle` seconds after that: its CPU time (utime + stime, children included), its
//     wake-ups (voluntary + involuntary context switches of all its threads) and the CPU time
//     the X server (the Xvfb of this session) spent meanwhile, each per minute.
// The table gives the median of the runs. A run whose figure is far off the others' (more than
// twice or less than half their median), or that failed, keeps its dock's log under
// benchmarks/logs/ beside this program, and the table says which.
//
//   DockStartupBench [settle idle runs]      (seconds, seconds, count; default 20 60 3)
// PELORIN_BIN names the folder that holds pelorin; otherwise the build's own bin/ is used. Plank
// is looked up on PATH. Needs an X display, a window manager and a session D-Bus bus
// (scripts/bench runs it in the headless session).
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

namespace {

using namespace std::chrono_literals;

constexpr auto dockWindowLimit = 20s;

struct Result {
    std::optional<double> firstWindowMs;
    Memory memory;
    // Per minute of idle time.
    double cpuMs = 0;
    double wakeups = 0;
    double xServerCpuMs = 0;
    bool measured = false;
    std::string problem;
    // The dock's output, kept while it may be needed.
    std::string log;
};

// Runs the dock once: until its dock window shows (or 20 s), `settle` more seconds, then `idle`
// seconds measured. `settle` and `idle` zero: only until the window shows and a little more (a
// warm-up run).
Result measure(const Dock& dock, DockWindowFinder& finder, std::optional<pid_t> xServerPid,
               std::chrono::seconds settle, std::chrono::seconds idle)
{
    Result result;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dock-bench.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        result.problem = "can't create a temporary folder: " + std::string(std::strerror(errno));
        return result;
    }
    const fs::path home = pattern;
    std::error_code error;
    for (const char* sub : {".config", ".local/share", ".local/state", ".cache", "run"})
        fs::create_directories(home / sub, error);
    fs::permissions(home / "run", fs::perms::owner_all, error);
    const fs::path log = home / "output.log";

    if (!dock.prepare || dock.prepare(home / ".config")) {
        std::string ending;
        Child child(dock, home, log);
        while (Steady::now() - child.started() < dockWindowLimit) {
            if (!child.alive(&ending))
                break;
            if (finder.found(processTree(child.pid()))) {
                result.firstWindowMs = millis(Steady::now() - child.started());
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        const bool warmUp = idle.count() == 0;
        const auto settled = warmUp ? Steady::now() + 3s : child.started() + settle;
        if (sleepWhileAlive(child, settled, &ending) && !warmUp) {
            result.memory = memory(child.pid());
            const double cpuBefore = cpuMillis(child.pid());
            const double wakeupsBefore = wakeups(child.pid());
            const double xBefore = xServerPid ? cpuMillis(*xServerPid, false) : 0;
            const auto from = Steady::now();
            if (sleepWhileAlive(child, from + idle, &ending)) {
                const double perMinute = 60.0 / double(idle.count());
                result.cpuMs = (cpuMillis(child.pid()) - cpuBefore) * perMinute;
                // A thread that ended meanwhile takes its count with it: never below nothing.
                result.wakeups =
                    std::max(0.0, (wakeups(child.pid()) - wakeupsBefore) * perMinute);
                if (xServerPid)
                    result.xServerCpuMs = (cpuMillis(*xServerPid, false) - xBefore) * perMinute;
                result.measured = true;
            }
        }
        if (!ending.empty())
            result.problem = dock.name + " " + ending + "; its last output:\n" + lastLines(log, 15);
        child.stop();
        result.log = readFile(log);
    } else {
        result.problem = "can't prepare " + dock.name + "'s configuration folder";
    }
    fs::remove_all(home, error);
    return result;
}

// One figure of a result, and how it is printed.
struct Row {
    const char* label;
    std::function<std::optional<double>(const Result&)> value;
    const char* format;
};

} // namespace

int main(int argc, char** argv)
{
    const auto settle = std::chrono::seconds(argc > 1 ? std::max(1, std::atoi(argv[1])) : 20);
    const auto idle = std::chrono::seconds(argc > 2 ? std::max(1, std::atoi(argv[2])) : 60);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    DockWindowFinder finder;
    if (!finder.usable()) {
        std::fprintf(stderr, "DockStartupBench: no X display with the X-Resource extension\n");
        return 1;
    }
    const std::optional<DockPrograms> programs = dockPrograms("DockStartupBench");
    if (!programs)
        return 1;
    const std::optional<pid_t> xServerPid = xServer();
    if (!xServerPid)
        std::fprintf(stderr, "DockStartupBench: this session's Xvfb was not found; the X "
                             "server's CPU time is not measured\n");
    std::error_code error;
    const fs::path logs =
        fs::read_symlink("/proc/self/exe", error).parent_path() / "logs" / "DockStartupBench";

    // Plank keeps its settings in GSettings: an in-memory store makes it start fresh each time.
    const std::vector<Dock> docks{
        {"Pelorin", programs->pelorin, {}, writeOnboardedDefaults},
        {"Plank", programs->plank, {{"GSETTINGS_BACKEND", "memory"}}, nullptr},
    };

    // Warm both: the first GL start of the session is not what either dock costs afterwards.
    for (const Dock& dock : docks) {
        std::fprintf(stderr, "DockStartupBench: warming %s up…\n", dock.name.c_str());
        const Result warm = measure(dock, finder, xServerPid, {}, {});
        if (!warm.firstWindowMs)
            std::fprintf(stderr, "DockStartupBench: %s showed no dock while warming up\n%s",
                         dock.name.c_str(), warm.problem.c_str());
    }

    const std::vector<Row> rows{
        {"first mapped dock window", [](const Result& r) { return r.firstWindowMs; }, "%.0f ms"},
        {"resident memory (Rss)",
         [](const Result& r) { return r.measured ? std::optional(r.memory.rssMiB) : std::nullopt; },
         "%.1f MiB"},
        {"proportional memory (Pss)",
         [](const Result& r) { return r.measured ? std::optional(r.memory.pssMiB) : std::nullopt; },
         "%.1f MiB"},
        {"threads",
         [](const Result& r) {
             return r.measured ? std::optional(double(r.memory.threads)) : std::nullopt;
         },
         "%.0f"},
        {"idle CPU per minute",
         [](const Result& r) { return r.measured ? std::optional(r.cpuMs) : std::nullopt; },
         "%.0f ms"},
        {"idle wake-ups per minute",
         [](const Result& r) { return r.measured ? std::optional(r.wakeups) : std::nullopt; },
         "%.0f"},
        {"X server CPU per minute",
         [&](const Result& r) {
             return r.measured && xServerPid ? std::optional(r.xServerCpuMs) : std::nullopt;
         },
         "%.0f ms"},
    };

    bool complete = true;
    for (const int extraWindows : {0, 200}) {
        if (extraWindows > 0 && !finder.openExtraWindows(extraWindows)) {
            std::printf("the window manager did not list %d extra windows within 10 s\n",
                        extraWindows);
            complete = false;
        }
        std::vector<std::vector<Result>> results(docks.size());
        for (int run = 0; run < runs; ++run) {
            for (std::size_t d = 0; d < docks.size(); ++d) {
                std::fprintf(stderr, "DockStartupBench: %d extra windows, %s, run %d of %d…\n",
                             extraWindows, docks[d].name.c_str(), run + 1, runs);
                results[d].push_back(measure(docks[d], finder, xServerPid, settle, idle));
            }
        }
        finder.closeExtraWindows();

        std::printf("\ndock start-up and idle, %d extra windows, each dock alone with fresh HOME "
                    "and XDG folders, both warmed up, median of %d runs (%lld s settle, %lld s "
                    "idle):\n",
                    extraWindows, runs, static_cast<long long>(settle.count()),
                    static_cast<long long>(idle.count()));
        std::printf("  %-28s %14s %14s %14s\n", "", "Pelorin", "Plank", "Pelorin/Plank");
        for (const Row& row : rows) {
            std::optional<double> medians[2];
            for (std::size_t d = 0; d < docks.size(); ++d) {
                std::vector<double> values;
                for (const Result& r : results[d]) {
                    if (const std::optional<double> v = row.value(r))
                        values.push_back(*v);
                }
                if (!values.empty())
                    medians[d] = median(values);
                // Runs far off the others keep their dock's output.
                for (std::size_t i = 0; i < results[d].size(); ++i) {
                    const std::optional<double> v = row.value(results[d][i]);
                    const double m = medians[d].value_or(0);
                    if (v && m > 0 && (*v > 2 * m || *v < m / 2) && runs > 2
                        && results[d][i].problem.empty())
                        results[d][i].problem = docks[d].name + " run " + std::to_string(i + 1)
                            + ": " + row.label + " far off the others";
                }
            }
            const auto cell = [&](std::size_t d) -> std::string {
                if (!medians[d])
                    return "—";
                char text[64];
                std::snprintf(text, sizeof text, row.format, *medians[d]);
                return text;
            };
            const std::string both = medians[0] && medians[1] && *medians[1] > 0
                ? ratio(*medians[0], *medians[1])
                : (medians[0] && medians[1] ? std::string("(Plank: 0)") : std::string("—"));
            std::printf("  %-28s %14s %14s %14s\n", row.label, cell(0).c_str(), cell(1).c_str(),
                        both.c_str());
        }
        for (std::size_t d = 0; d < docks.size(); ++d) {
            for (std::size_t i = 0; i < results[d].size(); ++i) {
                const Result& r = results[d][i];
                if (!r.firstWindowMs) {
                    std::printf("%s mapped no window typed _NET_WM_WINDOW_TYPE_DOCK within 20 s\n",
                                docks[d].name.c_str());
                    complete = false;
                }
                if (r.problem.empty())
                    continue;
                const fs::path kept = logs
                    / (docks[d].name + "-" + std::to_string(extraWindows) + "-windows-run-"
                       + std::to_string(i + 1) + ".log");
                fs::create_directories(logs, error);
                std::ofstream(kept) << r.log;
                std::printf("%s (its log: %s)\n", r.problem.c_str(), kept.c_str());
                if (!r.measured)
                    complete = false;
            }
        }
    }
    std::fflush(stdout);
    return complete ? 0 : 1;
}
