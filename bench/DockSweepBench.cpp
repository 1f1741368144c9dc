// What moving the pointer along the dock costs, Pelorin's next to the Plank dock's in the same
// session, both with magnification on and the same apps in the dock.
//
// Both docks are started once and stopped before anything is measured (so neither pays for the
// session's first GL start-up). Then each dock runs alone, with fresh HOME and XDG folders that
// hold the same desktop entries (Pelorin shows the first mode's apps, Plank gets a launcher for
// each), and is measured:
//   - `settle` seconds after its dock window shows, with the pointer away from it: its resident
//     memory (Rss of /proc/<pid>/smaps_rollup, its process tree);
//   - over the next `idle` seconds: its CPU time, per minute;
//   - over `sweep` seconds of pointer motion along the middle of its dock, end to end and back
//     every 4 s, 60 moves a second through the XTest extension: its CPU time and the X server's.
// The table gives both docks' figures and Pelorin's over Plank's. A dock that ended or showed
// no dock keeps its log under benchmarks/logs/ beside this program.
//
//   DockSweepBench [settle idle sweep]      (seconds; default 10 30 30)
// PELORIN_BIN names the folder that holds pelorin; otherwise the build's own bin/ is used. Plank
// is looked up on PATH. Needs an X display with the XTest, SHAPE and X-Resource extensions, a
// window manager and a session D-Bus bus (scripts/bench runs it in the headless session).

#include "DockBench.h"

#include "Pelorin/Models/Mode.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace dockbench;

namespace {

using namespace std::chrono_literals;

constexpr auto dockWindowLimit = 20s;
constexpr auto sweepPeriod = 4s; // end to end and back
constexpr auto moveInterval = std::chrono::microseconds(1'000'000 / 60);

// The icons both docks show; each app of the dock gets one of them.
const char* const icons[] = {
    "accessories-text-editor", "utilities-terminal",   "system-file-manager",
    "x-office-document",       "web-browser",          "accessories-calculator",
    "multimedia-player",       "applications-graphics"};

struct Result {
    double rssMiB = 0;
    double idleCpuMsPerMinute = 0;
    double sweepCpuMs = 0;
    double sweepXServerCpuMs = 0;
    bool measured = false;
    std::string problem;
    std::string log;
};

// A horizontal or vertical line through the middle of the dock, in root coordinates.
struct Line {
    int x1, y1, x2, y2;
};

// The apps of Pelorin's first mode (desktop-file ids, not the macOS ones), at most eight.
std::vector<std::string> dockApps()
{
    std::vector<std::string> ids;
    for (const QString& id : Mode::starterTemplates().first().apps) {
        if (!id.contains(QLatin1Char('.')) && ids.size() < std::size(icons))
            ids.push_back(id.toStdString());
    }
    return ids;
}

bool writeDesktopEntries(const fs::path& home)
{
    const fs::path folder = home / ".local/share/applications";
    std::error_code error;
    fs::create_directories(folder, error);
    const std::vector<std::string> ids = dockApps();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::ofstream out(folder / (ids[i] + ".desktop"));
        out << "[Desktop Entry]\nType=Application\nName=App " << i + 1 << "\nIcon=" << icons[i]
            << "\nExec=true\n";
        if (!out)
            return false;
    }
    return !ids.empty();
}

bool preparePelorin(const fs::path& configHome)
{
    return writeOnboardedDefaults(configHome) && writeDesktopEntries(configHome.parent_path());
}

// Plank reads its settings through GSettings' key-file back end here: zoom on, never hidden,
// one launcher per app.
bool preparePlank(const fs::path& configHome)
{
    const fs::path home = configHome.parent_path();
    if (!writeDesktopEntries(home))
        return false;
    std::error_code error;
    const fs::path launchers = configHome / "plank/dock1/launchers";
    fs::create_directories(launchers, error);
    std::string items;
    for (const std::string& id : dockApps()) {
        std::ofstream out(launchers / (id + ".dockitem"));
        out << "[PlankDockItemPreferences]\nLauncher=file://"
            << (home / ".local/share/applications" / (id + ".desktop")).string() << "\n";
        items += (items.empty() ? "'" : ", '") + id + ".dockitem'";
    }
    fs::create_directories(configHome / "glib-2.0/settings", error);
    std::ofstream settings(configHome / "glib-2.0/settings/keyfile");
    settings << "[net/launchpad/plank/docks/dock1]\nzoom-enabled=true\nhide-mode='none'\n"
             << "dock-items=[" << items << "]\n";
    return bool(settings);
}

class Pointer {
public:
    explicit Pointer(DockWindowFinder& finder)
        : m_connection(finder.connection()), m_root(finder.root())
    {
        const xcb_query_extension_reply_t* xtest =
            xcb_get_extension_data(m_connection, &xcb_test_id);
        m_usable = xtest && xtest->present;
    }

    bool usable() const { return m_usable; }

    void moveTo(int x, int y)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                            int16_t(x), int16_t(y), 0);
        xcb_flush(m_connection);
    }

    // The middle of where the window takes the pointer (its input shape, else the whole window),
    // along its longer side.
    std::optional<Line> lineAlong(xcb_window_t window)
    {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        if (!geometry || !origin)
            return std::nullopt;
        int left = 0, top = 0, right = geometry->width, bottom = geometry->height;
        Reply<xcb_shape_get_rectangles_reply_t> shape(xcb_shape_get_rectangles_reply(
            m_connection, xcb_shape_get_rectangles(m_connection, window, XCB_SHAPE_SK_INPUT),
            nullptr));
        if (shape && xcb_shape_get_rectangles_rectangles_length(shape.get()) > 0) {
            const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(shape.get());
            const int count = xcb_shape_get_rectangles_rectangles_length(shape.get());
            left = top = 1 << 30;
            right = bottom = -(1 << 30);
            for (int i = 0; i < count; ++i) {
                left = std::max(0, std::min(left, int(rects[i].x)));
                top = std::max(0, std::min(top, int(rects[i].y)));
                right =
                    std::min(int(geometry->width), std::max(right, rects[i].x + rects[i].width));
                bottom =
                    std::min(int(geometry->height), std::max(bottom, rects[i].y + rects[i].height));
            }
        }
        if (right - left < 8 || bottom - top < 8)
            return std::nullopt;
        const int x0 = origin->dst_x, y0 = origin->dst_y;
        if (right - left >= bottom - top) {
            const int y = y0 + (top + bottom) / 2;
            return Line{x0 + left + 4, y, x0 + right - 5, y};
        }
        const int x = x0 + (left + right) / 2;
        return Line{x, y0 + top + 4, x, y0 + bottom - 5};
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    bool m_usable = false;
};

// Moves the pointer along `line` and back every `sweepPeriod` until `until`.
void sweep(Pointer& pointer, const Line& line, Steady::time_point until)
{
    const auto start = Steady::now();
    const double period = std::chrono::duration<double>(sweepPeriod).count();
    for (auto next = start; next < until; next += moveInterval) {
        std::this_thread::sleep_until(next);
        const double t = std::fmod(std::chrono::duration<double>(next - start).count(), period);
        const double along = t < period / 2 ? 2 * t / period : 2 - 2 * t / period;
        pointer.moveTo(int(std::lround(line.x1 + (line.x2 - line.x1) * along)),
                       int(std::lround(line.y1 + (line.y2 - line.y1) * along)));
    }
}

Result measure(const Dock& dock, DockWindowFinder& finder, Pointer& pointer,
               std::optional<pid_t> xServerPid, std::chrono::seconds settle,
               std::chrono::seconds idle, std::chrono::seconds sweepTime)
{
    Result result;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dock-sweep.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        result.problem = "can't create a temporary folder";
        return result;
    }
    const fs::path home = pattern;
    std::error_code error;
    for (const char* sub : {".config", ".local/share", ".local/state", ".cache", "run"})
        fs::create_directories(home / sub, error);
    fs::permissions(home / "run", fs::perms::owner_all, error);
    const fs::path log = home / "output.log";
    if (dock.prepare && !dock.prepare(home / ".config")) {
        result.problem = "can't prepare " + dock.name + "'s folders";
        fs::remove_all(home, error);
        return result;
    }

    pointer.moveTo(0, 0); // away from either dock
    std::string ending;
    Child child(dock, home, log);
    std::optional<xcb_window_t> window;
    while (Steady::now() - child.started() < dockWindowLimit && child.alive(&ending)) {
        if ((window = finder.dockWindow(processTree(child.pid()))))
            break;
        std::this_thread::sleep_for(50ms);
    }
    const bool warmUp = idle.count() == 0;
    if (window && sleepWhileAlive(child, Steady::now() + (warmUp ? 3s : settle), &ending)
        && !warmUp) {
        result.rssMiB = memory(child.pid()).rssMiB;
        const double idleBefore = cpuMillis(child.pid());
        if (sleepWhileAlive(child, Steady::now() + idle, &ending)) {
            result.idleCpuMsPerMinute =
                (cpuMillis(child.pid()) - idleBefore) * 60.0 / double(idle.count());
            // The dock's window may have been made again meanwhile: look it up afresh.
            window = finder.dockWindow(processTree(child.pid()));
            const std::optional<Line> line = window ? pointer.lineAlong(*window) : std::nullopt;
            if (!line) {
                result.problem = dock.name + "'s dock window has no area to sweep along";
            } else {
                const double before = cpuMillis(child.pid());
                const double xBefore = xServerPid ? cpuMillis(*xServerPid, false) : 0;
                sweep(pointer, *line, Steady::now() + sweepTime);
                pointer.moveTo(0, 0);
                if (child.alive(&ending)) {
                    result.sweepCpuMs = cpuMillis(child.pid()) - before;
                    if (xServerPid)
                        result.sweepXServerCpuMs = cpuMillis(*xServerPid, false) - xBefore;
                    result.measured = true;
                }
            }
        }
    }
    if (!window && ending.empty())
        result.problem = dock.name + " showed no dock window within 20 s";
    if (!ending.empty())
        result.problem = dock.name + " " + ending + "; its last output:\n" + lastLines(log, 15);
    child.stop();
    result.log = readFile(log);
    fs::remove_all(home, error);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const auto settle = std::chrono::seconds(argc > 1 ? std::max(1, std::atoi(argv[1])) : 10);
    const auto idle = std::chrono::seconds(argc > 2 ? std::max(1, std::atoi(argv[2])) : 30);
    const auto sweepTime = std::chrono::seconds(argc > 3 ? std::max(1, std::atoi(argv[3])) : 30);

    DockWindowFinder finder;
    Pointer pointer(finder);
    if (!finder.usable() || !pointer.usable()) {
        std::fprintf(stderr,
                     "DockSweepBench: no X display with the XTest and X-Resource "
                     "extensions\n");
        return 1;
    }
    const std::optional<DockPrograms> programs = dockPrograms("DockSweepBench");
    if (!programs)
        return 1;
    const std::optional<pid_t> xServerPid = xServer();
    std::error_code error;
    const fs::path logs =
        fs::read_symlink("/proc/self/exe", error).parent_path() / "logs" / "DockSweepBench";

    const std::vector<Dock> docks{
        {"Pelorin", programs->pelorin, {}, preparePelorin},
        {"Plank", programs->plank, {{"GSETTINGS_BACKEND", "keyfile"}}, preparePlank},
    };
    for (const Dock& dock : docks) {
        std::fprintf(stderr, "DockSweepBench: warming %s up…\n", dock.name.c_str());
        measure(dock, finder, pointer, xServerPid, {}, {}, {});
    }
    std::vector<Result> results;
    for (const Dock& dock : docks) {
        std::fprintf(stderr, "DockSweepBench: %s: %llds settle, %llds idle, %llds sweep…\n",
                     dock.name.c_str(), static_cast<long long>(settle.count()),
                     static_cast<long long>(idle.count()),
                     static_cast<long long>(sweepTime.count()));
        results.push_back(measure(dock, finder, pointer, xServerPid, settle, idle, sweepTime));
    }

    struct Row {
        const char* label;
        double Result::*value;
        const char* format;
    };
    const Row rows[] = {
        {"sweep CPU", &Result::sweepCpuMs, "%.0f ms"},
        {"X server CPU in the sweep", &Result::sweepXServerCpuMs, "%.0f ms"},
        {"idle CPU per minute", &Result::idleCpuMsPerMinute, "%.0f ms"},
        {"resident memory (Rss)", &Result::rssMiB, "%.1f MiB"},
    };
    std::printf("\npointer sweep along the dock with magnification, %lld s, each dock alone and "
                "warmed up (%lld s settle, %lld s idle):\n",
                static_cast<long long>(sweepTime.count()), static_cast<long long>(settle.count()),
                static_cast<long long>(idle.count()));
    std::printf("  %-28s %14s %14s %14s\n", "", "Pelorin", "Plank", "Pelorin/Plank");
    for (const Row& row : rows) {
        std::string cells[2];
        for (std::size_t d = 0; d < 2; ++d) {
            char text[64] = "—";
            if (results[d].measured)
                std::snprintf(text, sizeof text, row.format, results[d].*row.value);
            cells[d] = text;
        }
        const std::string both = results[0].measured && results[1].measured
            ? ratio(results[0].*row.value, results[1].*row.value)
            : std::string("—");
        std::printf("  %-28s %14s %14s %14s\n", row.label, cells[0].c_str(), cells[1].c_str(),
                    both.c_str());
    }
    bool complete = true;
    for (std::size_t d = 0; d < docks.size(); ++d) {
        if (results[d].problem.empty())
            continue;
        complete = false;
        const fs::path kept = logs / (docks[d].name + ".log");
        fs::create_directories(logs, error);
        std::ofstream(kept) << results[d].log;
        std::printf("%s (its log: %s)\n", results[d].problem.c_str(), kept.c_str());
    }
    std::fflush(stdout);
    return complete && results[0].measured && results[1].measured ? 0 : 1;
}
