// pelorin-test-window: an X client that tests start to have windows with known properties.
//
//   pelorin-test-window [--title TEXT] [--windows N] [--instance NAME] [--class NAME]
//                       [--gtk-app-id ID] [--name-type UTF8_STRING|STRING] [--no-net-name]
//                       [--type normal|dock|utility] [--skip-taskbar] [--pid-claim N]
//
// Window i (from 0) is titled TEXT for the first and "TEXT i+1" for the others. _NET_WM_NAME is
// written with the given type (UTF8_STRING by default; --no-net-name leaves it out, as xterm
// does) and WM_NAME as STRING. _NET_WM_PID is this process's id unless --pid-claim says
// otherwise. Once its windows are mapped it prints "window <i> <id>" for each, then "ready".
//
// Commands on standard input, one per line:
//   title <i> <text>   retitles window i ("title" with no index and text retitles window 0)
//   open <text>        opens another window, printing "window <i> <id>"
//   openclass <instance> <class> <text>
//                      the same with a WM_CLASS of its own (a browser opening a web app's window)
//   burst <n> <text>   retitles window 0 n times as fast as it can: "<text> 0" … "<text> n-1"
//   quit               exits
// SIGUSR1 retitles window 0 to "TEXT <n>", n counting the signals. The program exits when the
// window manager asks a window to close (WM_DELETE_WINDOW) and when the X server goes; the end of
// its input (or none, when GIO starts it) only ends the commands.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string title = "Test Window";
    int windows = 1;
    std::string instance = "pelorin-test-window";
    std::string className = "PelorinTestWindow";
    std::string gtkAppId;
    std::string nameType = "UTF8_STRING";
    bool netName = true;
    std::string type = "normal";
    bool skipTaskbar = false;
    long pidClaim = -1;
};

xcb_connection_t* connection = nullptr;
xcb_screen_t* screen = nullptr;
Options options;
std::vector<xcb_window_t> windows;

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

void setText(xcb_window_t window, const char* property, const char* type, const std::string& text)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(property), atom(type), 8,
                        uint32_t(text.size()), text.data());
}

void setAtoms(xcb_window_t window, const char* property, const std::vector<xcb_atom_t>& atoms)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_ATOM,
                        32, uint32_t(atoms.size()), atoms.data());
}

void setTitle(xcb_window_t window, const std::string& title)
{
    if (options.netName)
        setText(window, "_NET_WM_NAME", options.nameType.c_str(), title);
    setText(window, "WM_NAME", "STRING", title);
    xcb_flush(connection);
}

void sync()
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

void openWindow(const std::string& title, const std::string& instance = options.instance,
                const std::string& className = options.className)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const int16_t offset = int16_t(40 + 30 * int(windows.size()));
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, offset, offset, 240,
                      160, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    setTitle(window, title);
    std::string wmClass = instance;
    wmClass.push_back('\0');
    wmClass += className;
    wmClass.push_back('\0');
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(wmClass.size()), wmClass.data());
    if (!options.gtkAppId.empty())
        setText(window, "_GTK_APPLICATION_ID", "UTF8_STRING", options.gtkAppId);
    const uint32_t pid = options.pidClaim >= 0 ? uint32_t(options.pidClaim) : uint32_t(getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    setText(window, "WM_CLIENT_MACHINE", "STRING", host);
    // Input hint: the window takes the focus when the window manager gives it.
    const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS,
                        XCB_ATOM_WM_HINTS, 32, 9, hints);
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("WM_PROTOCOLS"),
                        XCB_ATOM_ATOM, 32, 1, &deleteWindow);
    const std::string typeName = options.type == "dock" ? "_NET_WM_WINDOW_TYPE_DOCK"
        : options.type == "utility"                     ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                                        : "_NET_WM_WINDOW_TYPE_NORMAL";
    setAtoms(window, "_NET_WM_WINDOW_TYPE", {atom(typeName.c_str())});
    if (options.skipTaskbar)
        setAtoms(window, "_NET_WM_STATE", {atom("_NET_WM_STATE_SKIP_TASKBAR")});
    xcb_map_window(connection, window);
    sync();
    windows.push_back(window);
    std::printf("window %zu %u\n", windows.size() - 1, window);
    std::fflush(stdout);
}

std::string titleOf(size_t index)
{
    return index == 0 ? options.title : options.title + " " + std::to_string(index + 1);
}

void handleLine(const std::string& line)
{
    if (line == "quit")
        std::exit(0);
    if (line.rfind("open ", 0) == 0) {
        openWindow(line.substr(5));
        return;
    }
    if (line.rfind("openclass ", 0) == 0) {
        const std::string rest = line.substr(10);
        const size_t first = rest.find(' ');
        const size_t second = first == std::string::npos ? first : rest.find(' ', first + 1);
        if (second != std::string::npos)
            openWindow(rest.substr(second + 1), rest.substr(0, first),
                       rest.substr(first + 1, second - first - 1));
        return;
    }
    if (line.rfind("burst ", 0) == 0 && !windows.empty()) {
        char* rest = nullptr;
        const long count = std::strtol(line.c_str() + 6, &rest, 10);
        const std::string text = rest && *rest == ' ' ? std::string(rest + 1) : std::string();
        for (long i = 0; i < count; ++i)
            setTitle(windows[0], text + " " + std::to_string(i));
        return;
    }
    if (line.rfind("title", 0) == 0) {
        std::string rest = line.size() > 6 ? line.substr(6) : std::string();
        size_t index = 0;
        const size_t space = rest.find(' ');
        if (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest[0]))) {
            index = std::strtoul(rest.c_str(), nullptr, 10);
            rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
        }
        if (index < windows.size())
            setTitle(windows[index], rest);
    }
}

bool parse(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            return i + 1 < argc ? argv[++i] : std::string();
        };
        if (arg == "--title")
            options.title = value();
        else if (arg == "--windows")
            options.windows = std::atoi(value().c_str());
        else if (arg == "--instance")
            options.instance = value();
        else if (arg == "--class")
            options.className = value();
        else if (arg == "--gtk-app-id")
            options.gtkAppId = value();
        else if (arg == "--name-type")
            options.nameType = value();
        else if (arg == "--no-net-name")
            options.netName = false;
        else if (arg == "--type")
            options.type = value();
        else if (arg == "--skip-taskbar")
            options.skipTaskbar = true;
        else if (arg == "--pid-claim")
            options.pidClaim = std::atol(value().c_str());
        else {
            std::fprintf(stderr, "pelorin-test-window: unknown argument %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!parse(argc, argv))
        return 2;
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "pelorin-test-window: no X display\n");
        return 1;
    }
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    for (int i = 0; i < options.windows; ++i)
        openWindow(titleOf(size_t(i)));
    std::printf("ready\n");
    std::fflush(stdout);

    const xcb_atom_t protocols = atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
    int signalCount = 0;
    std::string pending;
    pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0},
                     {xcb_get_file_descriptor(connection), POLLIN, 0},
                     {signalFd, POLLIN, 0}};
    for (;;) {
        xcb_flush(connection);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == protocols && message->data.data32[0] == deleteWindow)
                    std::exit(0);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        if (poll(fds, 3, -1) < 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
            if (count <= 0) {
                fds[0].fd = -1; // no more commands
                continue;
            }
            pending.append(buffer, size_t(count));
            size_t newline;
            while ((newline = pending.find('\n')) != std::string::npos) {
                handleLine(pending.substr(0, newline));
                pending.erase(0, newline + 1);
            }
        }
        if (fds[2].revents & POLLIN) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) == sizeof info && !windows.empty())
                setTitle(windows[0], options.title + " " + std::to_string(++signalCount));
        }
    }
}
