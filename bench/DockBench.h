// What the dock benchmarks share: starting a dock in fresh home and XDG folders of its own and
// stopping it with everything it started, reading its CPU time and memory from /proc, and
// finding its dock window on the X display.
#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

namespace dockbench {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

inline double millis(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fields of /proc/<pid>/stat after the command name: [1] is the parent, [11..14] are utime,
// stime, cutime and cstime in clock ticks.
inline std::vector<std::string> statFields(pid_t pid)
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
inline std::vector<pid_t> processTree(pid_t root)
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

// The value of the line that starts with `key` in a "Key:   value" file; 0 when missing.
inline double field(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + key.size());
    }
    return 0;
}

struct Memory {
    double rssMiB = 0;
    double pssMiB = 0;
    double ussMiB = 0; // private: what ending the process would give back
    // Private and written: heap, stacks, relocated tables. Uss less the file pages that only this
    // process maps now but that any other program using the same libraries would share with it
    // (run alone, a dock's Uss counts most of Qt's code as its own).
    double dirtyMiB = 0;
    int threads = 0;
};

inline Memory memory(pid_t root)
{
    Memory total;
    for (pid_t pid : processTree(root)) {
        const std::string proc = "/proc/" + std::to_string(pid);
        const std::string rollup = readFile(proc + "/smaps_rollup");
        total.rssMiB += field(rollup, "Rss:") / 1024;
        total.pssMiB += field(rollup, "Pss:") / 1024;
        total.ussMiB += (field(rollup, "Private_Clean:") + field(rollup, "Private_Dirty:")) / 1024;
        total.dirtyMiB += field(rollup, "Private_Dirty:") / 1024;
        total.threads += int(field(readFile(proc + "/status"), "Threads:"));
    }
    return total;
}

// Context switches of every thread of the tree: each is a time a thread went to sleep or was
// put aside, so at idle, about the times it woke up.
inline double wakeups(pid_t root)
{
    double count = 0;
    std::error_code error;
    for (pid_t pid : processTree(root)) {
        const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto& task : fs::directory_iterator(tasks, error)) {
            const std::string status = readFile(task.path() / "status");
            count += field(status, "voluntary_ctxt_switches:")
                + field(status, "nonvoluntary_ctxt_switches:");
        }
    }
    return count;
}

// The X server of this session: the Xvfb process started with this HOME (the headless session
// exports its HOME before it starts the server).
inline std::optional<pid_t> xServer()
{
    const char* home = std::getenv("HOME");
    if (!home)
        return std::nullopt;
    const std::string wanted = std::string("HOME=") + home;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (readFile(entry.path() / "comm") != "Xvfb\n")
            continue;
        const std::string environment = readFile(entry.path() / "environ");
        std::size_t from = 0;
        for (std::size_t end; (end = environment.find('\0', from)) != std::string::npos;
             from = end + 1) {
            if (environment.compare(from, end - from, wanted) == 0)
                return pid_t(std::stol(name));
        }
    }
    return std::nullopt;
}

// CPU time of the tree; children that have ended and were waited for count in their parent's.
inline double cpuMillis(pid_t root, bool withChildren = true)
{
    const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    double ticks = 0;
    for (pid_t pid : processTree(root)) {
        const auto fields = statFields(pid);
        if (fields.size() > 14) {
            for (int i = 11; i <= (withChildren ? 14 : 12); ++i)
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

    // Turns the server's screen saver on (the screen blanks) or off again.
    void forceScreenSaver(bool on)
    {
        xcb_force_screen_saver(m_connection, on ? XCB_SCREEN_SAVER_ACTIVE : XCB_SCREEN_SAVER_RESET);
        xcb_flush(m_connection);
    }

    // Opens `count` plain top-level windows (small, titled, on screen) that the window manager
    // manages, as a busy desktop has; they stay until `closeExtraWindows`. Returns once the
    // window manager lists them all, or after 10 s. `owned`: they name this process as their
    // owner, so they count as an app's windows.
    bool openExtraWindows(int count, bool owned = false)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_atom_t clientList = atom("_NET_CLIENT_LIST");
        const std::size_t before = listed(clientList);
        for (int i = 0; i < count; ++i) {
            const xcb_window_t window = xcb_generate_id(m_connection);
            const uint32_t values[] = {screen->white_pixel};
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root,
                              int16_t(20 + (i % 20) * 50), int16_t(20 + (i / 20) * 50), 160, 120, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                              values);
            const std::string title = "Bench window " + std::to_string(i + 1);
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                                XCB_ATOM_STRING, 8, uint32_t(title.size()), title.data());
            if (owned) {
                const uint32_t pid = uint32_t(getpid());
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window,
                                    atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
            }
            xcb_map_window(m_connection, window);
            m_extra.push_back(window);
        }
        xcb_flush(m_connection);
        const auto until = Steady::now() + 10s;
        while (Steady::now() < until) {
            if (listed(clientList) >= before + std::size_t(count))
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    void closeExtraWindows()
    {
        for (xcb_window_t window : m_extra)
            xcb_destroy_window(m_connection, window);
        m_extra.clear();
        xcb_flush(m_connection);
        std::this_thread::sleep_for(500ms);
    }

    bool found(const std::vector<pid_t>& pids) { return dockWindow(pids).has_value(); }

    // The first viewable dock window of one of `pids`.
    std::optional<xcb_window_t> dockWindow(const std::vector<pid_t>& pids)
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
            if (const std::optional<xcb_window_t> dock = dockOf(next, pids))
                return dock;
            level = std::move(next);
        }
        return std::nullopt;
    }

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

private:
    xcb_atom_t atom(const char* name)
    {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::optional<xcb_window_t> dockOf(const std::vector<xcb_window_t>& windows,
                                       const std::vector<pid_t>& pids)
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
                return window;
        }
        return std::nullopt;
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

    std::size_t listed(xcb_atom_t property)
    {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_root, property, XCB_ATOM_WINDOW, 0, 1 << 16),
            nullptr));
        return reply ? std::size_t(xcb_get_property_value_length(reply.get()) / 4) : 0;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> m_extra;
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

// A busy machine beside the programs measured, while PELORIN_BENCH_BUSY=1: a thread on each core
// this process may run on but the first two, busy for a share of every 100 ms that changes each
// second (so that a reading of the CPU's use keeps changing), until this ends. This process keeps
// to those first two cores from then on, and so do the programs it starts.
class BusyLoad {
public:
    BusyLoad()
    {
        const char* wanted = std::getenv("PELORIN_BENCH_BUSY");
        if (!wanted || std::string(wanted) != "1")
            return;
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
            m_problem = std::string("can't read this process's cores: ") + std::strerror(errno);
            return;
        }
        std::vector<int> cores;
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (CPU_ISSET(core, &allowed))
                cores.push_back(core);
        }
        if (cores.size() < 3) {
            m_problem = "fewer than three cores to run on: no room for a load beside the programs";
            return;
        }
        for (std::size_t i = 2; i < cores.size(); ++i)
            m_threads.emplace_back([this, core = cores[i]] { spin(core); });
        cpu_set_t kept;
        CPU_ZERO(&kept);
        CPU_SET(cores[0], &kept);
        CPU_SET(cores[1], &kept);
        sched_setaffinity(0, sizeof kept, &kept);
        m_cores = "the programs on cores " + std::to_string(cores[0]) + ","
            + std::to_string(cores[1]) + ", a changing load on the other "
            + std::to_string(cores.size() - 2);
    }
    ~BusyLoad()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

    bool on() const { return !m_threads.empty(); }
    // Where the load runs, for the figures' title; what kept it from running.
    const std::string& cores() const { return m_cores; }
    const std::string& problem() const { return m_problem; }

private:
    void spin(int core)
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        unsigned state = 2654435761u * unsigned(core + 1);
        int share = 50; // percent of each 100 ms
        for (int slice = 0; !m_stop; ++slice) {
            if (slice % 10 == 0) {
                state = state * 1664525u + 1013904223u;
                share = 20 + int((state >> 16) % 81);
            }
            const auto start = Steady::now();
            while (Steady::now() - start < 1ms * share && !m_stop) {
            }
            std::this_thread::sleep_until(start + 100ms);
        }
    }

    std::atomic<bool> m_stop = false;
    std::vector<std::thread> m_threads;
    std::string m_cores;
    std::string m_problem;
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
inline bool sleepWhileAlive(Child& child, Steady::time_point when, std::string* ending)
{
    while (Steady::now() < when) {
        if (!child.alive(ending))
            return false;
        std::this_thread::sleep_for(std::min<Steady::duration>(100ms, when - Steady::now()));
    }
    return child.alive(ending);
}

inline std::string lastLines(const fs::path& log, int count)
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

inline std::optional<std::string> onPath(const std::string& program)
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

inline std::string pelorinProgram()
{
    if (const char* bin = std::getenv("PELORIN_BIN"); bin && *bin)
        return std::string(bin) + "/pelorin";
    std::error_code error;
    return (fs::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "bin/pelorin")
        .string();
}

// Whether the program is built; says what to build when not.
inline bool pelorinBuilt(const char* bench)
{
    if (access(pelorinProgram().c_str(), X_OK) == 0)
        return true;
    std::fprintf(stderr, "%s: %s is missing (build the pelorin target)\n", bench,
                 pelorinProgram().c_str());
    return false;
}

// A figure of a table in `format`; "—" where there is none.
inline std::string cell(const char* format, std::optional<double> value)
{
    if (!value)
        return "—";
    char text[64];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

// The docks' programs: Pelorin, Plank and the two floor docks built beside the benchmarks;
// nothing, after saying which is missing, when one is.
struct DockPrograms {
    std::string pelorin;
    std::string plank;
    std::string quickFloor;
    std::string painterFloor;
};

inline std::optional<DockPrograms> dockPrograms(const char* bench)
{
    const std::string pelorin = pelorinProgram();
    if (access(pelorin.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s: %s is missing (build the pelorin target)\n", bench,
                     pelorin.c_str());
        return std::nullopt;
    }
    const std::optional<std::string> plank = onPath("plank");
    if (!plank) {
        std::fprintf(stderr, "%s: plank is missing (scripts/bench installs it)\n", bench);
        return std::nullopt;
    }
    std::error_code error;
    const fs::path here = fs::read_symlink("/proc/self/exe", error).parent_path();
    const std::string quickFloor = here / "QuickFloorDock";
    const std::string painterFloor = here / "PainterFloorDock";
    for (const std::string& floor : {quickFloor, painterFloor}) {
        if (access(floor.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "%s: %s is missing (build the benchmarks target)\n", bench,
                         floor.c_str());
            return std::nullopt;
        }
    }
    return DockPrograms{pelorin, *plank, quickFloor, painterFloor};
}

inline bool writeOnboardedDefaults(const fs::path& configHome)
{
    std::error_code error;
    fs::create_directories(configHome / "Pelorin", error);
    std::ofstream out(configHome / "Pelorin/app.pelorin.Pelorin.json");
    out << "{\n    \"onboardingDone\": true\n}\n";
    return bool(out);
}

inline std::string ratio(double a, double b)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", b > 0 ? a / b : 0.0);
    return b > 0 ? text : "—";
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}


// xcompmgr on the session's display, for the half of a benchmark that runs with a compositor.
// It runs from `start` until `stop` or the end of this object.
class Compositor {
public:
    explicit Compositor(xcb_connection_t* connection) : m_connection(connection)
    {
        const char* name = "_NET_WM_CM_S0";
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name),
            nullptr));
        m_selection = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    ~Compositor() { stop(); }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Whether a compositor owns the screen: this one once started, or another already running.
    bool running() { return owner() != XCB_WINDOW_NONE; }
    // The xcompmgr this started, while it runs.
    std::optional<pid_t> pid() const { return m_pid > 0 ? std::optional(m_pid) : std::nullopt; }

    // Starts xcompmgr and waits (5 s at most) until it owns the screen; the problem otherwise.
    std::optional<std::string> start()
    {
        if (running())
            return "another compositor already runs on this display";
        const std::optional<std::string> program = onPath("xcompmgr");
        if (!program)
            return std::string("xcompmgr is missing (scripts/setup installs it)");
        std::string path = *program;
        char* argv[] = {path.data(), nullptr};
        m_pid = fork();
        if (m_pid == 0) {
            setsid();
            const int null = open("/dev/null", O_RDWR);
            if (null < 0)
                _exit(126);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execv(argv[0], argv);
            _exit(127);
        }
        if (m_pid < 0)
            return "can't start xcompmgr: " + std::string(std::strerror(errno));
        const auto until = Steady::now() + 5s;
        while (Steady::now() < until) {
            if (running())
                return std::nullopt;
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return std::string("xcompmgr ended before it owned the screen");
            }
            std::this_thread::sleep_for(50ms);
        }
        stop();
        return std::string("xcompmgr did not own the screen within 5 s");
    }

    // Ends it and waits (5 s at most) until the screen has no compositor.
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        for (int i = 0; i < 100 && running(); ++i)
            std::this_thread::sleep_for(50ms);
    }

private:
    xcb_window_t owner()
    {
        if (m_selection == XCB_ATOM_NONE)
            return XCB_WINDOW_NONE;
        Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr));
        return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    pid_t m_pid = -1;
};

// One run of one dock.
// Switches the compositor on for the rounds that want one (`composited`); false, with a line
// saying so, when it can't run, so that the caller leaves those figures out.
inline bool compositorReady(Compositor& compositor, bool composited, const char* bench)
{
    if (!composited)
        return true;
    if (const std::optional<std::string> problem = compositor.start()) {
        std::printf("\n%s: %s; the figures with a compositor are left out\n", bench,
                    problem->c_str());
        return false;
    }
    return true;
}

// The whole number given as argument `index`, at least 1; `fallback` when not given.
inline int countArgument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

struct RunResult {
    std::optional<double> firstWindowMs;
    // At rest: memory and threads once settled, then per minute of idle time.
    Memory memory;
    double idleCpuMs = 0;
    double wakeups = 0;
    double xServerCpuMs = 0;
    double compositorCpuMs = 0; // when a compositor's process was given
    bool measured = false; // the figures at rest
    // Over the pointer sweep, when the benchmark sweeps.
    std::optional<double> sweepCpuMs;
    std::optional<double> sweepXServerCpuMs;
    std::string problem;
    std::string log; // the dock's output
};

// What a run measures after the figures at rest, with the dock still running and its window.
using AfterRest = std::function<void(Child& child, xcb_window_t window, RunResult& result)>;

// Runs the dock once, alone, in fresh HOME and XDG folders: until its dock window shows (20 s at
// most), `settle` seconds more, then `idle` seconds measured, then `afterRest`. `idle` zero: a
// warm-up run, until the window shows and 3 s more. With `compositorPid`, the compositor's CPU
// time over the idle seconds is measured too.
inline RunResult runDock(const Dock& dock, DockWindowFinder& finder,
                         std::optional<pid_t> xServerPid, std::chrono::seconds settle,
                         std::chrono::seconds idle, const AfterRest& afterRest = {},
                         std::optional<pid_t> compositorPid = std::nullopt)
{
    RunResult result;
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
    if (dock.prepare && !dock.prepare(home / ".config")) {
        result.problem = "can't prepare " + dock.name + "'s folders";
        fs::remove_all(home, error);
        return result;
    }

    std::string ending;
    Child child(dock, home, log);
    std::optional<xcb_window_t> window;
    while (Steady::now() - child.started() < 20s && child.alive(&ending)) {
        if ((window = finder.dockWindow(processTree(child.pid())))) {
            result.firstWindowMs = millis(Steady::now() - child.started());
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    const bool warmUp = idle.count() == 0;
    if (window && sleepWhileAlive(child, Steady::now() + (warmUp ? 3s : settle), &ending)
        && !warmUp) {
        result.memory = memory(child.pid());
        const double cpuBefore = cpuMillis(child.pid());
        const double wakeupsBefore = wakeups(child.pid());
        const double xBefore = xServerPid ? cpuMillis(*xServerPid, false) : 0;
        const double compositorBefore = compositorPid ? cpuMillis(*compositorPid, false) : 0;
        if (sleepWhileAlive(child, Steady::now() + idle, &ending)) {
            const double perMinute = 60.0 / double(idle.count());
            if (compositorPid)
                result.compositorCpuMs =
                    (cpuMillis(*compositorPid, false) - compositorBefore) * perMinute;
            result.idleCpuMs = (cpuMillis(child.pid()) - cpuBefore) * perMinute;
            // A thread that ended meanwhile takes its count with it: never below nothing.
            result.wakeups = std::max(0.0, (wakeups(child.pid()) - wakeupsBefore) * perMinute);
            if (xServerPid)
                result.xServerCpuMs = (cpuMillis(*xServerPid, false) - xBefore) * perMinute;
            result.measured = true;
            // The dock's window may have been made again meanwhile: look it up afresh.
            window = finder.dockWindow(processTree(child.pid()));
            if (afterRest && window)
                afterRest(child, *window, result);
            else if (afterRest)
                result.problem = dock.name + "'s dock window went away";
            child.alive(&ending);
        }
    }
    if (!window && ending.empty() && result.problem.empty())
        result.problem = dock.name + " showed no dock window within 20 s";
    if (!ending.empty())
        result.problem = dock.name + " " + ending + "; its last output:\n" + lastLines(log, 15);
    child.stop();
    result.log = readFile(log);
    fs::remove_all(home, error);
    return result;
}

// Runs every dock once to warm the session up (the first start of a toolkit in a session pays
// for its caches), saying which showed no dock.
inline void warmUp(const char* bench, const std::vector<Dock>& docks, DockWindowFinder& finder,
                   std::optional<pid_t> xServerPid)
{
    for (const Dock& dock : docks) {
        std::fprintf(stderr, "%s: warming %s up…\n", bench, dock.name.c_str());
        const RunResult warm = runDock(dock, finder, xServerPid, {}, {});
        if (!warm.firstWindowMs)
            std::fprintf(stderr, "%s: %s showed no dock while warming up\n%s\n", bench,
                         dock.name.c_str(), warm.problem.c_str());
    }
}

// Runs each dock once a round, `rounds` rounds, the order turning by one each round so no dock
// always follows the same one. Returns the results by dock, then round.
inline std::vector<std::vector<RunResult>> runRounds(
    const char* bench, const std::string& what, const std::vector<Dock>& docks, int rounds,
    const std::function<RunResult(const Dock&)>& run)
{
    std::vector<std::vector<RunResult>> results(docks.size(),
                                                std::vector<RunResult>(std::size_t(rounds)));
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t step = 0; step < docks.size(); ++step) {
            const std::size_t d = (step + std::size_t(round)) % docks.size();
            std::fprintf(stderr, "%s: %s, round %d of %d, %s…\n", bench, what.c_str(), round + 1,
                         rounds, docks[d].name.c_str());
            results[d][std::size_t(round)] = run(docks[d]);
        }
    }
    return results;
}

// One figure of a run, and how it is printed.
struct Figure {
    const char* label;
    std::function<std::optional<double>(const RunResult&)> value;
    const char* format;
};

// The figures every dock benchmark gives at rest.
inline std::vector<Figure> restFigures(bool withXServer)
{
    const auto rest = [](double RunResult::*field) {
        return [field](const RunResult& r) {
            return r.measured ? std::optional(r.*field) : std::nullopt;
        };
    };
    const auto memoryOf = [](double Memory::*field) {
        return [field](const RunResult& r) {
            return r.measured ? std::optional(r.memory.*field) : std::nullopt;
        };
    };
    std::vector<Figure> figures{
        {"resident memory (Rss)", memoryOf(&Memory::rssMiB), "%.1f MiB"},
        {"private memory (Uss)", memoryOf(&Memory::ussMiB), "%.1f MiB"},
        {"private written memory", memoryOf(&Memory::dirtyMiB), "%.1f MiB"},
        {"proportional memory (Pss)", memoryOf(&Memory::pssMiB), "%.1f MiB"},
        {"threads",
         [](const RunResult& r) {
             return r.measured ? std::optional(double(r.memory.threads)) : std::nullopt;
         },
         "%.0f"},
        {"idle CPU per minute", rest(&RunResult::idleCpuMs), "%.0f ms"},
        {"idle wake-ups per minute", rest(&RunResult::wakeups), "%.0f"},
    };
    if (withXServer)
        figures.push_back({"X server CPU per idle minute", rest(&RunResult::xServerCpuMs), "%.0f ms"});
    return figures;
}

// Prints a table with a column per dock: each figure's median over the rounds and the median of
// its per-round ratios to the baseline dock's (rounds where the baseline's figure is 0 give no
// ratio). Then says what went wrong in any run, and keeps the output of those runs, and of runs
// far off the others (over twice or under half the median), under `logs`. Returns whether every
// run was measured.
inline bool report(const std::string& title, const std::vector<Dock>& docks, std::size_t baseline,
                   const std::vector<Figure>& figures,
                   std::vector<std::vector<RunResult>>& results, const fs::path& logs,
                   const std::string& logTag)
{
    constexpr int labelWidth = 30;
    constexpr int cellWidth = 22;
    std::printf("\n%s\n  %-*s", title.c_str(), labelWidth, "");
    for (const Dock& dock : docks)
        std::printf(" %*s", cellWidth, dock.name.c_str());
    std::printf("\n");
    // Per dock and round: the first figure far off the others.
    std::vector<std::vector<std::string>> offBy(docks.size());
    for (std::size_t d = 0; d < docks.size(); ++d)
        offBy[d].resize(results[d].size());
    for (const Figure& figure : figures) {
        std::printf("  %-*s", labelWidth, figure.label);
        for (std::size_t d = 0; d < docks.size(); ++d) {
            std::vector<double> values;
            std::vector<double> ratios;
            for (std::size_t round = 0; round < results[d].size(); ++round) {
                const std::optional<double> value = figure.value(results[d][round]);
                const std::optional<double> base = figure.value(results[baseline][round]);
                if (!value)
                    continue;
                values.push_back(*value);
                if (base && *base > 0)
                    ratios.push_back(*value / *base);
            }
            std::string cell = "—";
            if (!values.empty()) {
                const double middle = median(values);
                char text[64];
                std::snprintf(text, sizeof text, figure.format, middle);
                cell = text;
                if (!ratios.empty()) {
                    std::snprintf(text, sizeof text, " %5.2f×", median(ratios));
                    cell += text;
                } else {
                    cell += "       ";
                }
                for (std::size_t round = 0; round < results[d].size(); ++round) {
                    const std::optional<double> value = figure.value(results[d][round]);
                    if (value && middle > 0 && values.size() > 2
                        && (*value > 2 * middle || *value < middle / 2)
                        && offBy[d][round].empty())
                        offBy[d][round] = docks[d].name + " round " + std::to_string(round + 1)
                            + ": " + figure.label + " far off the others";
                }
            }
            // The × sign takes two bytes and one column.
            const int bytes = int(cell.size()) - (cell.find("×") != std::string::npos ? 1 : 0);
            std::printf(" %*s%s", std::max(0, cellWidth - bytes), "", cell.c_str());
        }
        std::printf("\n");
    }
    std::printf("  (each cell: median of the rounds, then the median of the per-round ratios "
                "to %s)\n",
                docks[baseline].name.c_str());

    bool complete = true;
    for (std::size_t d = 0; d < docks.size(); ++d) {
        for (std::size_t round = 0; round < results[d].size(); ++round) {
            RunResult& r = results[d][round];
            if (!r.measured)
                complete = false;
            const std::string& problem = r.problem.empty() ? offBy[d][round] : r.problem;
            if (problem.empty())
                continue;
            std::string name = docks[d].name + "-" + logTag + "-round-"
                + std::to_string(round + 1) + ".log";
            std::replace(name.begin(), name.end(), ' ', '-');
            const fs::path kept = logs / name;
            std::error_code error;
            fs::create_directories(logs, error);
            std::ofstream(kept) << r.log;
            std::printf("%s (its log: %s)\n", problem.c_str(), kept.c_str());
        }
    }
    std::fflush(stdout);
    return complete;
}

} // namespace dockbench
