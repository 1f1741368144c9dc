// What moving the pointer along the dock costs, Pelorin's next to the Plank dock's and the two
// floor docks' (the least an 8-icon magnifying dock costs with Qt Quick's software renderer and
// with QPainter on a raster window) in the same session, all magnifying, the first two with the
// same apps in the dock.
//
// Every dock is started once and stopped before anything is measured (so none pays for the
// session's first start-up). Then, with xcompmgr running and without a compositor, each dock
// runs alone once a round for `rounds` rounds, the order turning each round, with fresh HOME
// and XDG folders that hold the same desktop entries (Pelorin shows the first mode's apps, Plank
// gets a launcher for each), and is measured:
//   - `settle` seconds after its dock window shows, with the pointer away from it: its resident,
//     private and proportional memory and threads (of its process tree);
//   - over the next `idle` seconds: its CPU time, wake-ups and the X server's CPU time, per
//     minute;
//   - over `sweep` seconds of pointer motion along the middle of its icon row, end to end and
//     back every 4 s, 60 moves a second through the XTest extension: its CPU time and the X
//     server's. Pelorin's dock holds the first starter mode as a new user gets it, its mode
//     pill and its three cards in the bar included; the pointer runs along its app icons only,
//     from the first to the last, where a user moving along the dock points, never over the
//     pill or the cards. Where the icons stand is read once, before the rounds, from the
//     accessibility bus in a run of its own (the measured runs have their accessibility off).
// Each table gives the median of the rounds and the median of the per-round ratios to Plank
// (Plank magnifies only with a compositor). A dock that ended or showed no dock keeps its log
// under benchmarks/logs/ beside this program.
//
//   DockSweepBench [settle idle sweep rounds]      (seconds, count; default 10 30 30 3)
// PELORIN_BIN names the folder that holds pelorin; otherwise the build's own bin/ is used. Plank
// and xcompmgr are looked up on PATH, the floor docks beside this program. Needs an X display
// without a compositor, with the XTest, SHAPE and X-Resource extensions, a window manager and a
// session D-Bus bus (scripts/bench runs it in the headless session).

#include "DockBench.h"

#include "Pelorin/Models/Mode.h"
#include "Support/AtspiTree.h"

#include <QCoreApplication>
#include <QDBusConnection>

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

constexpr auto sweepPeriod = 4s; // end to end and back
constexpr auto moveInterval = std::chrono::microseconds(1'000'000 / 60);

// The icons both docks show; each app of the dock gets one of them.
const char* const icons[] = {
    "accessories-text-editor", "utilities-terminal",   "system-file-manager",
    "x-office-document",       "web-browser",          "accessories-calculator",
    "multimedia-player",       "applications-graphics"};

// A horizontal or vertical line through the middle of the dock's icon row, in root coordinates.
struct Line {
    int x1, y1, x2, y2;
};

// Where a dock's icon row lies in the part of its window that takes the pointer, found before
// the sweep with the pointer away: the middle of that part (Plank takes the pointer only over its
// bar), or `fromEdge` pixels from its side at the screen's edge.
struct IconRow {
    std::optional<int> fromEdge;
};

// The floors' icons rest on a line 8 px above the window's bottom: 44 px high, centred 30 px up.
constexpr IconRow floorRow{30};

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

// Where Pelorin's app icons stand: from the first icon's leading edge to the last one's trailing
// edge, through their middle, read from the accessibility bus of a run with it on.
std::optional<Line> pelorinIconLine(const Dock& pelorin, DockWindowFinder& finder,
                                    std::optional<pid_t> xServerPid, std::string& problem)
{
    Dock seen = pelorin;
    seen.environment.emplace_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    std::optional<Line> line;
    const AfterRest read = [&](Child&, xcb_window_t, RunResult& result) {
        AtspiTree tree(QDBusConnection::sessionBus());
        if (!tree.isConnected()) {
            result.problem = "the accessibility bus doesn't answer";
            return;
        }
        const std::vector<std::string> apps = dockApps();
        int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
        for (std::size_t i = 0; i < apps.size(); ++i) {
            const QString name = QStringLiteral("App %1").arg(i + 1);
            const std::optional<AtspiTree::Node> icon =
                tree.find(QStringLiteral("Pelorin"), [&](const AtspiTree::Node& node) {
                    // Its name may go on with its shortcut; there are at most eight.
                    return node.name.startsWith(name) && node.role == QLatin1String("push button");
                });
            const std::optional<QRect> box = icon ? tree.extents(*icon) : std::nullopt;
            if (!box || !box->isValid()) {
                result.problem = "no icon named " + name.toStdString() + " on the dock; it shows "
                    + tree.showing(QStringLiteral("Pelorin")).toStdString();
                return;
            }
            left = std::min(left, box->left());
            top = std::min(top, box->top());
            right = std::max(right, box->right());
            bottom = std::max(bottom, box->bottom());
        }
        if (right - left >= bottom - top)
            line = Line{left + 4, (top + bottom) / 2, right - 4, (top + bottom) / 2};
        else
            line = Line{(left + right) / 2, top + 4, (left + right) / 2, bottom - 4};
    };
    const RunResult result = runDock(seen, finder, xServerPid, 5s, 1s, read);
    problem = result.problem;
    return problem.empty() ? line : std::nullopt;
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
        Reply<xcb_get_geometry_reply_t> screen(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
        if (screen) {
            m_screenWidth = screen->width;
            m_screenHeight = screen->height;
        }
    }

    bool usable() const { return m_usable; }

    void moveTo(int x, int y)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root,
                            int16_t(x), int16_t(y), 0);
        xcb_flush(m_connection);
    }

    // Along the longer side of where the window takes the pointer (its input shape, else the
    // whole window), through the middle of `row` in it.
    std::optional<Line> lineAlong(xcb_window_t window, IconRow row)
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
        const auto across = [&](int near, int far, bool farAtEdge) {
            if (!row.fromEdge || far - near < 2 * *row.fromEdge)
                return (near + far) / 2;
            return farAtEdge ? far - *row.fromEdge : near + *row.fromEdge;
        };
        if (right - left >= bottom - top) {
            // At the screen's bottom or top: the edge is the side nearer to it.
            const bool atBottom = y0 + bottom > m_screenHeight - (y0 + top);
            const int y = y0 + across(top, bottom, atBottom);
            return Line{x0 + left + 4, y, x0 + right - 5, y};
        }
        const bool atRight = x0 + right > m_screenWidth - (x0 + left);
        const int x = x0 + across(left, right, atRight);
        return Line{x, y0 + top + 4, x, y0 + bottom - 5};
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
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

} // namespace

int main(int argc, char** argv)
{
    const auto settle = std::chrono::seconds(countArgument(argc, argv, 1, 10));
    const auto idle = std::chrono::seconds(countArgument(argc, argv, 2, 30));
    const auto sweepTime = std::chrono::seconds(countArgument(argc, argv, 3, 30));
    const int rounds = countArgument(argc, argv, 4, 3);
    const char* bench = "DockSweepBench";
    // For the session bus, which tells where Pelorin's icons are.
    QCoreApplication application(argc, argv);

    DockWindowFinder finder;
    Pointer pointer(finder);
    if (!finder.usable() || !pointer.usable()) {
        std::fprintf(stderr, "%s: no X display with the XTest and X-Resource extensions\n",
                     bench);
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

    const std::vector<Dock> docks{
        {"Pelorin", programs->pelorin, {}, preparePelorin},
        {"Plank", programs->plank, {{"GSETTINGS_BACKEND", "keyfile"}}, preparePlank},
        {"Quick floor", programs->quickFloor, {{"QT_QUICK_BACKEND", "software"}}, nullptr},
        {"QPainter floor", programs->painterFloor, {}, nullptr},
    };
    constexpr std::size_t plank = 1;
    pointer.moveTo(0, 0); // away from every dock
    warmUp(bench, docks, finder, xServerPid);

    std::string problem;
    const std::optional<Line> pelorinLine =
        pelorinIconLine(docks.front(), finder, xServerPid, problem);
    if (!pelorinLine) {
        std::fprintf(stderr, "%s: where Pelorin's icons stand is not known: %s\n", bench,
                     problem.c_str());
        return 1;
    }

    // Each dock's icon row, by its place in `docks` (Pelorin's is read above).
    const std::vector<IconRow> rows{IconRow{}, IconRow{}, floorRow, floorRow};
    IconRow row;
    bool isPelorin = false;

    // Moves the pointer along the dock's icon row and back, then back away from it.
    const AfterRest sweepAlong = [&](Child& child, xcb_window_t window, RunResult& result) {
        const std::optional<Line> line =
            isPelorin ? pelorinLine : pointer.lineAlong(window, row);
        if (!line) {
            result.problem = "the dock window has no area to sweep along";
            return;
        }
        std::fprintf(stderr, "%s: sweeping between (%d, %d) and (%d, %d)\n", bench, line->x1,
                     line->y1, line->x2, line->y2);
        const double before = cpuMillis(child.pid());
        const double xBefore = xServerPid ? cpuMillis(*xServerPid, false) : 0;
        sweep(pointer, *line, Steady::now() + sweepTime);
        pointer.moveTo(0, 0);
        if (!child.alive())
            return;
        result.sweepCpuMs = cpuMillis(child.pid()) - before;
        if (xServerPid)
            result.sweepXServerCpuMs = cpuMillis(*xServerPid, false) - xBefore;
    };

    std::vector<Figure> figures{
        {"sweep CPU, program + X",
         [](const RunResult& r) {
             return r.sweepCpuMs && r.sweepXServerCpuMs
                 ? std::optional(*r.sweepCpuMs + *r.sweepXServerCpuMs)
                 : std::nullopt;
         },
         "%.0f ms"},
        {"sweep CPU, program", [](const RunResult& r) { return r.sweepCpuMs; }, "%.0f ms"},
        {"sweep CPU, X server", [](const RunResult& r) { return r.sweepXServerCpuMs; },
         "%.0f ms"},
    };
    for (Figure& figure : restFigures(xServerPid.has_value()))
        figures.push_back(std::move(figure));

    bool complete = true;
    for (const bool composited : {true, false}) {
        const char* setting = composited ? "with xcompmgr" : "without a compositor";
        if (!compositorReady(compositor, composited, bench)) {
            complete = false;
            continue;
        }
        std::vector<std::vector<RunResult>> results =
            runRounds(bench, setting, docks, rounds, [&](const Dock& dock) {
                pointer.moveTo(0, 0);
                row = rows[std::size_t(&dock - docks.data())];
                isPelorin = &dock == &docks.front();
                RunResult result = runDock(dock, finder, xServerPid, settle, idle, sweepAlong);
                if (!result.sweepCpuMs && result.problem.empty())
                    result.problem = dock.name + " was not swept";
                else if (!result.problem.empty() && result.problem.rfind(dock.name, 0) != 0)
                    result.problem = dock.name + ": " + result.problem;
                return result;
            });
        compositor.stop();
        char title[256];
        std::snprintf(title, sizeof title,
                      "pointer sweep along the icons, %s, %lld s: each dock alone and warmed up, "
                      "%d rounds in turning order (%lld s settle, %lld s idle):",
                      setting, static_cast<long long>(sweepTime.count()), rounds,
                      static_cast<long long>(settle.count()), static_cast<long long>(idle.count()));
        complete = report(title, docks, plank, figures, results, logs,
                          composited ? "xcompmgr" : "no-compositor")
            && complete;
    }
    return complete ? 0 : 1;
}
