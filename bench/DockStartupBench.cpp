// What starting Pelorin's dock costs, next to the Plank dock started in the same session.
//
// Each dock runs alone, one after the other, with a fresh HOME and XDG folders, and is measured
// for: the time from starting it to its first mapped window typed _NET_WM_WINDOW_TYPE_DOCK (at
// most 20 s), its resident memory (VmRSS of the process and its children) `settle` seconds after
// the start, and its CPU time (utime + stime, children included) over the `idle` seconds after
// that.
//
//   DockStartupBench [settle idle]      (seconds; default 30 60)
// PELORIN_BIN names the folder that holds pelorin; otherwise the build's own bin/ is used. Plank
// is looked up on PATH. Needs an X display, a window manager and a session D-Bus bus
// (scripts/bench runs it in the headless session).

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto dockWindowLimit = 20s;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

double millis(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of /proc/<pid>/stat after the command name: [1] is the parent, [11..14] are utime,
// stime, cutime and cstime in clock ticks.
std::vector<std::string> statFields(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto end = stat.rfind(')');
    if (end == std::string::npos)
        return {};
    std::istringstream rest(stat.substr(end + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

// The process and every process below it that is still there.
std::vector<pid_t> processTree(pid_t root)
{
    std::map<pid_t, std::vector<pid_t>> children;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const auto fields = statFields(pid_t(std::stol(name)));
        if (fields.size() > 1)
            children[pid_t(std::stol(fields[1]))].push_back(pid_t(std::stol(name)));
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto found = children.find(tree[i]);
        if (found != children.end())
            tree.insert(tree.end(), found->second.begin(), found->second.end());
    }
    return tree;
}

double residentMiB(pid_t root)
{
    double kib = 0;
    for (pid_t pid : processTree(root)) {
        std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0)
                kib += std::atof(line.c_str() + 6);
        }
    }
    return kib / 1024;
}

// CPU time of the tree; children that have ended and were waited for count in their parent's.
double cpuMillis(pid_t root)
{
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    double ticks = 0;
    for (pid_t pid : processTree(root)) {
        const auto fields = statFields(pid);
        if (fields.size() > 14) {
            for (int i = 11; i <= 14; ++i)
                ticks += std::atof(fields[std::size_t(i)].c_str());
        }
    }
    return ticks * tick;
}

// Finds a viewable window typed _NET_WM_WINDOW_TYPE_DOCK whose X client is one of some processes
// (the X-Resource extension tells a window's client's process id).
class DockWindowFinder {
public:
    DockWindowFinder() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_type = atom("_NET_WM_WINDOW_TYPE");
        m_dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        const xcb_query_extension_reply_t* res = xcb_get_extension_data(m_connection, &xcb_res_id);
        m_usable = m_type && m_dock && res && res->present;
    }
    ~DockWindowFinder() { xcb_disconnect(m_connection); }

    bool usable() const { return m_usable && !xcb_connection_has_error(m_connection); }

    bool found(const std::vector<pid_t>& pids)
    {
        // Top-level windows, the window manager's frames and what they hold.
        std::vector<xcb_window_t> level{m_root};
        for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
            std::vector<xcb_query_tree_cookie_t> trees;
            for (xcb_window_t window : level)
                trees.push_back(xcb_query_tree(m_connection, window));
            std::vector<xcb_window_t> next;
            for (auto cookie : trees) {
                Reply<xcb_query_tree_reply_t> tree(
                    xcb_query_tree_reply(m_connection, cookie, nullptr));
                if (!tree)
                    continue;
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                next.insert(next.end(), children,
                            children + xcb_query_tree_children_length(tree.get()));
            }
            if (anyDockOf(next, pids))
                return true;
            level = std::move(next);
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    bool anyDockOf(const std::vector<xcb_window_t>& windows, const std::vector<pid_t>& pids)
    {
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_property_cookie_t> types;
        for (xcb_window_t window : windows) {
            attributes.push_back(xcb_get_window_attributes(m_connection, window));
            types.push_back(
                xcb_get_property(m_connection, 0, window, m_type, XCB_ATOM_ATOM, 0, 32));
        }
        std::vector<xcb_window_t> docks;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            Reply<xcb_get_window_attributes_reply_t> attribute(
                xcb_get_window_attributes_reply(m_connection, attributes[i], nullptr));
            Reply<xcb_get_property_reply_t> type(
                xcb_get_property_reply(m_connection, types[i], nullptr));
            if (!attribute || attribute->map_state != XCB_MAP_STATE_VIEWABLE || !type
                || type->format != 32)
                continue;
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
            const int count = xcb_get_property_value_length(type.get()) / 4;
            if (std::find(atoms, atoms + count, m_dock) != atoms + count)
                docks.push_back(windows[i]);
        }
        for (xcb_window_t window : docks) {
            const std::optional<pid_t> pid = clientPid(window);
            if (pid && std::find(pids.begin(), pids.end(), *pid) != pids.end())
                return true;
        }
        return false;
    }

    std::optional<pid_t> clientPid(xcb_window_t window)
    {
        xcb_res_client_id_spec_t query{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        Reply<xcb_res_query_client_ids_reply_t> reply(xcb_res_query_client_ids_reply(
            m_connection, xcb_res_query_client_ids(m_connection, 1, &query), nullptr));
        if (!reply)
            return std::nullopt;
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
             xcb_res_client_id_value_next(&it)) {
            const auto& [id, bytes] = *it.data;
            if ((id.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                && xcb_res_client_id_value_value_length(it.data) >= 1)
                return pid_t(*xcb_res_client_id_value_value(it.data));
        }
        return std::nullopt;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_type = XCB_ATOM_NONE;
    xcb_atom_t m_dock = XCB_ATOM_NONE;
    bool m_usable = false;
};

struct Dock {
    std::string name;
    std::string program;
    std::vector<std::pair<std::string, std::string>> environment;
    // Writes what the dock needs into the fresh configuration folder.
    std::function<bool(const fs::path& configHome)> prepare;
};

struct Result {
    std::optional<double> firstWindowMs;
    double residentMiB = 0;
    double cpuMs = 0;
    bool measured = false;
    std::string problem;
};

// A dock process in a session of its own, its output in a log file.
class Child {
public:
    Child(const Dock& dock, const fs::path& home, const fs::path& log)
    {
        const std::map<std::string, std::string> fresh{
            {"HOME", home},
            {"XDG_CONFIG_HOME", home / ".config"},
            {"XDG_DATA_HOME", home / ".local/share"},
            {"XDG_STATE_HOME", home / ".local/state"},
            {"XDG_CACHE_HOME", home / ".cache"},
            {"XDG_RUNTIME_DIR", home / "run"},
        };
        std::vector<std::string> variables;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            const bool replaced = fresh.count(name)
                || std::any_of(dock.environment.begin(), dock.environment.end(),
                               [&](const auto& v) { return v.first == name; });
            if (!replaced)
                variables.push_back(entry);
        }
        for (const auto& [name, value] : fresh)
            variables.push_back(name + "=" + value);
        for (const auto& [name, value] : dock.environment)
            variables.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string program = dock.program;
        char* argv[] = {program.data(), nullptr};
        const std::string logPath = log;

        m_started = Steady::now();
        m_pid = fork();
        if (m_pid == 0) {
            setsid();
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0)
                _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            execve(argv[0], argv, envp.data());
            _exit(127);
        }
    }
    ~Child() { stop(); }

    pid_t pid() const { return m_pid; }
    Steady::time_point started() const { return m_started; }

    // Whether it still runs; when it ended, how.
    bool alive(std::string* ending = nullptr)
    {
        if (m_pid <= 0)
            return false;
        if (!m_ended) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                m_status = status;
            }
        }
        if (m_ended && ending) {
            *ending = WIFEXITED(m_status)
                ? "exited with status " + std::to_string(WEXITSTATUS(m_status))
                : "was ended by signal " + std::to_string(WTERMSIG(m_status));
        }
        return !m_ended;
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        if (!alive()) {
            kill(-m_pid, SIGKILL); // helpers left in its session
            m_pid = -1;
            return;
        }
        const std::vector<pid_t> tree = processTree(m_pid);
        for (pid_t pid : tree)
            kill(pid, SIGTERM);
        kill(-m_pid, SIGTERM);
        for (int i = 0; i < 50 && alive(); ++i)
            std::this_thread::sleep_for(100ms);
        for (pid_t pid : processTree(m_pid))
            kill(pid, SIGKILL);
        kill(-m_pid, SIGKILL);
        if (!m_ended)
            waitpid(m_pid, &m_status, 0);
        m_ended = true;
        // Helpers that outlived it, from the list taken before.
        for (pid_t pid : tree)
            kill(pid, SIGKILL);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    Steady::time_point m_started;
    bool m_ended = false;
    int m_status = 0;
};

// Sleeps until `when`; false as soon as the child has ended.
bool sleepWhileAlive(Child& child, Steady::time_point when, std::string* ending)
{
    while (Steady::now() < when) {
        if (!child.alive(ending))
            return false;
        std::this_thread::sleep_for(std::min<Steady::duration>(100ms, when - Steady::now()));
    }
    return child.alive(ending);
}

std::string lastLines(const fs::path& log, int count)
{
    std::istringstream text(readFile(log));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::string tail;
    for (std::size_t i = lines.size() > std::size_t(count) ? lines.size() - std::size_t(count) : 0;
         i < lines.size(); ++i)
        tail += "    | " + lines[i] + "\n";
    return tail;
}

Result measure(const Dock& dock, DockWindowFinder& finder, std::chrono::seconds settle,
               std::chrono::seconds idle)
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
        if (sleepWhileAlive(child, child.started() + settle, &ending)) {
            result.residentMiB = residentMiB(child.pid());
            const double before = cpuMillis(child.pid());
            const auto from = Steady::now();
            if (sleepWhileAlive(child, from + idle, &ending)) {
                result.cpuMs = cpuMillis(child.pid()) - before;
                result.measured = true;
            }
        }
        if (!ending.empty())
            result.problem = dock.name + " " + ending + "; its last output:\n" + lastLines(log, 15);
        child.stop();
    } else {
        result.problem = "can't prepare " + dock.name + "'s configuration folder";
    }
    fs::remove_all(home, error);
    return result;
}

std::optional<std::string> onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::string pelorinProgram()
{
    if (const char* bin = std::getenv("PELORIN_BIN"); bin && *bin)
        return std::string(bin) + "/pelorin";
    std::error_code error;
    return (fs::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "bin/pelorin")
        .string();
}

bool writeOnboardedDefaults(const fs::path& configHome)
{
    std::error_code error;
    fs::create_directories(configHome / "Pelorin", error);
    std::ofstream out(configHome / "Pelorin/app.pelorin.Pelorin.json");
    out << "{\n    \"onboardingDone\": true\n}\n";
    return bool(out);
}

std::string ratio(double a, double b)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", b > 0 ? a / b : 0.0);
    return b > 0 ? text : "—";
}

} // namespace

int main(int argc, char** argv)
{
    const auto settle = std::chrono::seconds(argc > 1 ? std::max(1, std::atoi(argv[1])) : 30);
    const auto idle = std::chrono::seconds(argc > 2 ? std::max(1, std::atoi(argv[2])) : 60);

    DockWindowFinder finder;
    if (!finder.usable()) {
        std::fprintf(stderr, "DockStartupBench: no X display with the X-Resource extension\n");
        return 1;
    }
    const std::string pelorin = pelorinProgram();
    if (access(pelorin.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "DockStartupBench: %s is missing (build the pelorin target)\n",
                     pelorin.c_str());
        return 1;
    }
    const std::optional<std::string> plank = onPath("plank");
    if (!plank) {
        std::fprintf(stderr, "DockStartupBench: plank is missing (scripts/bench installs it)\n");
        return 1;
    }

    // Plank keeps its settings in GSettings: an in-memory store makes it start fresh each time.
    const std::vector<Dock> docks{
        {"Pelorin", pelorin, {}, writeOnboardedDefaults},
        {"Plank", *plank, {{"GSETTINGS_BACKEND", "memory"}}, nullptr},
    };
    std::vector<Result> results;
    for (const Dock& dock : docks) {
        std::fprintf(stderr, "DockStartupBench: measuring %s for %lld s…\n", dock.name.c_str(),
                     static_cast<long long>((settle + idle).count()));
        results.push_back(measure(dock, finder, settle, idle));
    }

    const Result& ours = results[0];
    const Result& base = results[1];
    const auto cell = [](const Result& r, int row) -> std::string {
        char text[64];
        if (row == 0) {
            if (!r.firstWindowMs)
                return r.problem.empty() ? "none in 20 s" : "—";
            std::snprintf(text, sizeof text, "%.0f ms", *r.firstWindowMs);
        } else if (!r.measured)
            return "—";
        else if (row == 1)
            std::snprintf(text, sizeof text, "%.1f MiB", r.residentMiB);
        else if (r.cpuMs > 0)
            std::snprintf(text, sizeof text, "%.0f ms", r.cpuMs);
        else // less than the kernel's clock tick
            std::snprintf(text, sizeof text, "< %.0f ms", 1000.0 / double(sysconf(_SC_CLK_TCK)));
        return text;
    };
    const auto both = [&](int row, double a, double b) {
        // Figures of a process that shows no dock compare with nothing.
        const bool known = ours.firstWindowMs && base.firstWindowMs
            && (row == 0 || (ours.measured && base.measured));
        if (known && row == 2 && b == 0 && a > 0) // the baseline took less than a tick
            return "> " + ratio(a, 1000.0 / double(sysconf(_SC_CLK_TCK)));
        return known ? ratio(a, b) : std::string("—");
    };
    const double settleS = double(settle.count());
    const double idleS = double(idle.count());
    std::printf("dock start-up, each dock alone with fresh HOME and XDG folders:\n");
    std::printf("  %-32s %14s %14s %14s\n", "", "Pelorin", "Plank", "Pelorin/Plank");
    std::printf("  %-32s %14s %14s %14s\n", "first mapped dock window", cell(ours, 0).c_str(),
                cell(base, 0).c_str(),
                both(0, ours.firstWindowMs.value_or(0), base.firstWindowMs.value_or(0)).c_str());
    char label[64];
    std::snprintf(label, sizeof label, "resident memory after %.0f s", settleS);
    std::printf("  %-32s %14s %14s %14s\n", label, cell(ours, 1).c_str(), cell(base, 1).c_str(),
                both(1, ours.residentMiB, base.residentMiB).c_str());
    std::snprintf(label, sizeof label, "CPU time over %.0f s idle", idleS);
    std::printf("  %-32s %14s %14s %14s\n", label, cell(ours, 2).c_str(), cell(base, 2).c_str(),
                both(2, ours.cpuMs, base.cpuMs).c_str());

    bool complete = true;
    for (std::size_t i = 0; i < docks.size(); ++i) {
        if (!results[i].firstWindowMs) {
            std::printf("%s mapped no window typed _NET_WM_WINDOW_TYPE_DOCK within 20 s\n",
                        docks[i].name.c_str());
            complete = false;
        }
        if (!results[i].problem.empty()) {
            std::printf("%s\n", results[i].problem.c_str());
            complete = false;
        }
    }
    std::fflush(stdout);
    return complete ? 0 : 1;
}
