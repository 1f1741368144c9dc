// How quickly the gate meets what the user drifts to, with the real program in a focus session.
//
// 1. An app of another mode comes to the front: the time from asking the window manager to
//    activate its window (_NET_ACTIVE_WINDOW, as a pager asks) to the gate panel's MapNotify,
//    median of `rounds`; Stay (Escape) between rounds. Baseline in the same rounds: the time to
//    the window manager's own activation (the root's _NET_ACTIVE_WINDOW changing). Rounds in
//    which the gate came back after Stay for the app it had just sent away are counted.
// 2. A browser tab on a site of another mode: the time from a tab report written to Pelorin's
//    bridge socket (this program speaks the protocol as a browser's host, its own window being
//    the browser in front) to the "veil" message read back, median of `rounds`. Baseline: the
//    same line echoed back over a Unix socket by another process.
//
//   GateLatencyBench [rounds]      (default 50)
// PELORIN_BIN names the folder that holds pelorin; otherwise the build's own is used. Needs an
// X display with a window manager (scripts/bench runs it in the headless session).

#include "Pelorin/Core/ModeStore.h"
#include "Pelorin/Models/Mode.h"

#include "Support/PelorinProcess.h"
#include "Support/SessionWindows.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto stepLimit = 10s;

const QString writerID = QStringLiteral("pelorin-bench-writer");
const QString socialID = QStringLiteral("pelorin-bench-social");
const QString browserID = QStringLiteral("pelorin-bench-browser");

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "GateLatencyBench: %s\n", what.c_str());
    std::exit(1);
}

double millis(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QString pelorinProgram()
{
    const QByteArray bin = qgetenv("PELORIN_BIN");
    return bin.isEmpty() ? QStringLiteral(PELORIN_APP_PATH)
                         : QString::fromLocal8Bit(bin) + QStringLiteral("/pelorin");
}

QList<Mode> benchModes()
{
    Mode writing;
    writing.id = QStringLiteral("bench-writing");
    writing.name = QStringLiteral("Writing");
    writing.symbol = QStringLiteral("pencil");
    writing.tint = Tint::amber;
    writing.apps = {writerID};
    Mode social;
    social.id = QStringLiteral("bench-social");
    social.name = QStringLiteral("Social");
    social.symbol = QStringLiteral("bubble.left.and.bubble.right");
    social.tint = Tint::coral;
    social.apps = {socialID};
    social.sites = {QStringLiteral("social.test")};
    return {writing, social};
}

// This program's own connection to the X server: its window (the "browser" of the second part),
// activation requests and the events that time them.
class X {
public:
    X() : m_c(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_c))
            fail("no X display");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_active = atom("_NET_ACTIVE_WINDOW");
        m_wmState = atom("WM_STATE");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }
    ~X() { xcb_disconnect(m_c); }

    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    // A plain window whose WM_CLASS names the fake browser's desktop entry.
    xcb_window_t openBrowserWindow()
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        const xcb_window_t window = xcb_generate_id(m_c);
        const uint32_t background = screen->white_pixel;
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_root, 60, 60, 320, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          &background);
        const char wmClass[] = "pelorin-bench-browser\0PelorinBenchBrowser";
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, sizeof wmClass, wmClass);
        const char title[] = "Fake browser";
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, sizeof title - 1, title);
        const uint32_t pid = uint32_t(getpid());
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE,
                            XCB_ATOM_STRING, 8, uint32_t(std::strlen(host)), host);
        const uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0}; // takes the focus
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS,
                            XCB_ATOM_WM_HINTS, 32, 9, hints);
        xcb_map_window(m_c, window);
        xcb_flush(m_c);
        return window;
    }

    // Follows the window's mapping and unmapping.
    void watchMapping(xcb_window_t window)
    {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_c);
    }

    // Asks the window manager to activate the window, as a pager does.
    void activate(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_active;
        event.data.data32[0] = 2; // from a pager
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_c);
    }

    xcb_window_t activeWindow() { return windowProperty(m_root, m_active, XCB_ATOM_WINDOW); }

    xcb_window_t focus()
    {
        auto* reply = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
        const xcb_window_t window = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return window;
    }

    bool isViewable(xcb_window_t window)
    {
        auto* reply =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    bool isIconified(xcb_window_t window)
    {
        return windowProperty(window, m_wmState, m_wmState) == 3; // IconicState
    }

    // The next event, waiting until `deadline`; nothing when the time is up.
    xcb_generic_event_t* next(Steady::time_point deadline)
    {
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(m_c))
                return event;
            if (xcb_connection_has_error(m_c))
                fail("the X connection broke");
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
            if (left.count() <= 0)
                return nullptr;
            pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
            poll(&fd, 1, int(left.count()) + 1);
        }
    }

    // Drops every event the server sent before now.
    void drain()
    {
        focus(); // a round trip: what came before it has arrived
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_c))
            std::free(event);
    }

    // Polls `condition` every 5 ms until it holds; false when the time is up. Events that arrive
    // meanwhile are dropped.
    bool waitUntil(const std::function<bool()>& condition, Steady::duration limit = stepLimit)
    {
        const auto deadline = Steady::now() + limit;
        while (!condition()) {
            if (Steady::now() > deadline)
                return false;
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_c))
                std::free(event);
            usleep(5000);
        }
        return true;
    }

    xcb_atom_t activeAtom() const { return m_active; }
    xcb_window_t root() const { return m_root; }

private:
    xcb_window_t windowProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        auto* reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, window, property, type, 0, 1), nullptr);
        xcb_window_t value = XCB_WINDOW_NONE;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    }

    xcb_connection_t* m_c;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_active = XCB_ATOM_NONE;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
};

// One line at a time over a stream socket.
class LineSocket {
public:
    explicit LineSocket(int fd) : m_fd(fd) {}
    ~LineSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    bool write(const std::string& line)
    {
        const std::string bytes = line + '\n';
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        return true;
    }

    // The next line, waiting until `deadline`.
    std::optional<std::string> read(Steady::time_point deadline)
    {
        for (;;) {
            if (const auto end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd fd{m_fd, POLLIN, 0};
            if (poll(&fd, 1, int(left.count()) + 1) <= 0)
                continue;
            char chunk[4096];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                return std::nullopt;
            m_buffer.append(chunk, std::size_t(n));
        }
    }

    // Drops the lines that have already arrived.
    void drain()
    {
        for (pollfd fd{m_fd, POLLIN, 0}; poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);) {
            char chunk[4096];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            m_buffer.append(chunk, std::size_t(n));
        }
        if (const auto end = m_buffer.rfind('\n'); end != std::string::npos)
            m_buffer.erase(0, end + 1);
    }

    // Reads lines until one whose "type" is `type`; false when none came in time.
    bool readMessage(const QString& type, Steady::time_point deadline)
    {
        while (const std::optional<std::string> line = read(deadline)) {
            const QJsonObject message =
                QJsonDocument::fromJson(QByteArray::fromStdString(*line)).object();
            if (message.value(QLatin1String("type")).toString() == type)
                return true;
        }
        return false;
    }

private:
    int m_fd;
    std::string m_buffer;
};

std::string tabReport(const std::string& url, const std::string& title)
{
    return R"({"type":"tab","tabId":7,"url":")" + url + R"(","title":")" + title + R"("})";
}

// Connects to Pelorin's bridge socket as a browser's host would: the connection is made by a
// child process that names this process as the browser it descends from, and stays until the
// end; this process then reads and writes on it.
int connectAsBrowser(const QString& socketPath, pid_t* child)
{
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        fail("the bridge socket's path is too long");
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int ready[2];
    if (fd < 0 || pipe(ready) != 0)
        fail("no socket");
    *child = fork();
    if (*child == 0) {
        char ok = 0;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const std::string hello =
                R"({"type":"hello","pids":[)" + std::to_string(getppid()) + "]}\n";
            ok = ::write(fd, hello.data(), hello.size()) == ssize_t(hello.size()) ? 1 : 0;
        }
        [[maybe_unused]] const ssize_t told = ::write(ready[1], &ok, 1);
        pause(); // ended by the parent
        _exit(0);
    }
    close(ready[1]);
    char ok = 0;
    if (read(ready[0], &ok, 1) != 1 || !ok)
        fail("could not connect to " + path.toStdString());
    close(ready[0]);
    return fd;
}

// The baseline of the second part: a line written to another process over a Unix socket and
// echoed back.
std::vector<double> echoRoundTrips(int rounds, const std::string& line)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        fail("no socket pair");
    const pid_t echo = fork();
    if (echo == 0) {
        close(pair[0]);
        char buffer[4096];
        for (ssize_t n; (n = ::read(pair[1], buffer, sizeof buffer)) > 0;) {
            if (::write(pair[1], buffer, std::size_t(n)) != n)
                break;
        }
        _exit(0);
    }
    close(pair[1]);
    std::vector<double> times;
    {
        LineSocket socket(pair[0]);
        for (int i = 0; i <= rounds; ++i) {
            const auto start = Steady::now();
            if (!socket.write(line) || !socket.read(start + stepLimit))
                fail("the echo process didn't answer");
            if (i > 0) // the first one warms up
                times.push_back(millis(Steady::now() - start));
        }
    }
    waitpid(echo, nullptr, 0);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const QString testWindow = QStringLiteral(PELORIN_TEST_WINDOW);

    PelorinProcess pelorin(pelorinProgram());
    if (!pelorin.isValid())
        fail("no temporary folder");
    const QString self = QCoreApplication::applicationFilePath();
    pelorin.installApp(writerID, QStringLiteral("Writer"), QStringLiteral("PelorinBenchWriter"),
                       testWindow + QStringLiteral(" --class PelorinBenchWriter"));
    pelorin.installApp(socialID, QStringLiteral("Chatter"), QStringLiteral("PelorinBenchSocial"),
                       testWindow + QStringLiteral(" --class PelorinBenchSocial"));
    pelorin.installApp(browserID, QStringLiteral("Fake Browser"),
                       QStringLiteral("PelorinBenchBrowser"), self);
    {
        ModeStore store(false, pelorin.applicationSupport(QStringLiteral("Modes.store")));
        store.save(benchModes());
        store.flush();
    }
    pelorin.writeDefaults({{QStringLiteral("onboardingDone"), true},
                           {QStringLiteral("currentModeID"), QStringLiteral("bench-writing")},
                           {QStringLiteral("focusOn"), true}});

    // The two apps, then this program's window in front while Pelorin starts.
    X x;
    SessionWindows apps;
    const SessionWindows::Client social =
        apps.start(testWindow,
                   {QStringLiteral("--instance"), socialID, QStringLiteral("--class"),
                    QStringLiteral("PelorinBenchSocial"), QStringLiteral("--title"),
                    QStringLiteral("Chatter")});
    const SessionWindows::Client writer = apps.start(
        testWindow,
        {QStringLiteral("--instance"), writerID, QStringLiteral("--class"),
         QStringLiteral("PelorinBenchWriter"), QStringLiteral("--title"), QStringLiteral("Draft")});
    if (!social || !writer)
        fail("the test windows didn't come up (" + testWindow.toStdString() + ")");
    const xcb_window_t socialWindow = social.windows.first();
    const xcb_window_t writerWindow = writer.windows.first();
    const xcb_window_t browserWindow = x.openBrowserWindow();
    if (!x.waitUntil([&] { return x.activeWindow() == browserWindow; }))
        fail("the window manager didn't activate this program's window");

    std::fprintf(stderr, "GateLatencyBench: starting Pelorin…\n");
    QProcessEnvironment logging;
    // Pelorin logs each subject the gate holds; the rounds count them.
    logging.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("app.pelorin.Pelorin.Gate.debug=true"));
    logging.insert(QStringLiteral("PELORIN_LOG_PRIVATE_DATA"), QStringLiteral("1"));
    if (!pelorin.start({}, logging))
        fail("can't start " + pelorinProgram().toStdString());
    const auto started = Steady::now();
    while (!pelorin.dock()) {
        if (!pelorin.isRunning() || Steady::now() - started > 30s)
            fail("Pelorin showed no dock:\n" + pelorin.log().toStdString());
        usleep(100000);
    }
    x.activate(writerWindow);
    if (!x.waitUntil([&] { return x.activeWindow() == writerWindow; }))
        fail("the Writing app didn't come to the front");

    // Stay: Escape on the gate panel, which holds the focus; the Writing app comes back and the
    // Social app is hidden. When the gate comes back for the app it has just sent away, Stay is
    // pressed again, and such rounds are counted.
    int presented = 0; // activations of the Social app so far
    int heldAgain = 0;
    const auto holdings = [&] {
        return int(pelorin.log(1 << 24).count(QStringLiteral("holding \"") + socialID));
    };
    qsizetype roundStart = 0; // where the current round begins in Pelorin's log
    const auto stay = [&](xcb_window_t panel) {
        const auto back = [&] {
            return x.activeWindow() == writerWindow && x.isIconified(socialWindow)
                && !x.isViewable(panel);
        };
        for (int attempt = 1;; ++attempt) {
            if (!x.waitUntil([&] { return x.focus() == panel; }))
                fail("the gate panel didn't take the keyboard focus");
            SessionWindows::pressKeys({QStringLiteral("Escape")});
            if (x.waitUntil(back)) {
                usleep(300000); // what follows the return, from the window manager and Pelorin
                if (back() && holdings() == presented)
                    return;
            }
            if (attempt == 3 || !x.isViewable(panel))
                fail("Stay didn't close the gate and bring back the Writing app (active window "
                     + std::to_string(x.activeWindow()) + ", the Social app "
                     + (x.isIconified(socialWindow) ? "hidden" : "shown") + ", the gate panel "
                     + (x.isViewable(panel) ? "shown" : "hidden") + "):\n"
                     + pelorin.log().toStdString());
            ++heldAgain;
            presented = holdings();
            // What Pelorin saw since this round began, to tell which report brought it back.
            std::fprintf(
                stderr,
                "GateLatencyBench: the gate came back; Pelorin's log since the round began:\n%s\n",
                pelorin.log(1 << 24).mid(roundStart).toLocal8Bit().constData());
        }
    };

    // 1. The off-mode app. The first round finds the panel and warms up.
    std::fprintf(stderr, "GateLatencyBench: %d activations of an app of another mode…\n", rounds);
    x.activate(socialWindow);
    std::optional<SessionWindows::Window> found;
    if (!x.waitUntil([&] { return (found = pelorin.gatePanel()).has_value(); }))
        fail("no gate panel came up for the Social app:\n" + pelorin.log().toStdString());
    const xcb_window_t panel = found->id;
    x.watchMapping(panel);
    presented = 1;
    stay(panel);

    std::vector<double> gateTimes;
    std::vector<double> activationTimes;
    for (int i = 0; i < rounds; ++i) {
        x.drain();
        roundStart = pelorin.log(1 << 24).size();
        const auto start = Steady::now();
        x.activate(socialWindow);
        std::optional<Steady::time_point> activated;
        std::optional<Steady::time_point> mapped;
        while (!activated || !mapped) {
            xcb_generic_event_t* event = x.next(start + stepLimit);
            if (!event)
                fail("round " + std::to_string(i) + ": no "
                     + (activated ? "gate panel" : "activation") + " within 10 s");
            const auto now = Steady::now();
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_PROPERTY_NOTIFY && !activated) {
                const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (change->window == x.root() && change->atom == x.activeAtom())
                    activated = now;
            } else if (type == XCB_MAP_NOTIFY
                       && reinterpret_cast<xcb_map_notify_event_t*>(event)->window == panel) {
                mapped = now;
            }
            std::free(event);
        }
        activationTimes.push_back(millis(*activated - start));
        gateTimes.push_back(millis(*mapped - start));
        ++presented;
        stay(panel);
    }

    // 2. The tab: this program's window is the browser in front.
    std::fprintf(stderr, "GateLatencyBench: %d tab reports of a site of another mode…\n", rounds);
    x.activate(browserWindow);
    if (!x.waitUntil([&] { return x.activeWindow() == browserWindow; }))
        fail("this program's window didn't come to the front");
    pid_t host = 0;
    std::vector<double> veilTimes;
    {
        LineSocket bridge(
            connectAsBrowser(pelorin.applicationSupport(QStringLiteral("bridge.sock")), &host));
        const std::string onSite = tabReport("https://social.test/feed", "Feed");
        const std::string offSite = tabReport("https://notes.test/", "Notes");
        for (int i = 0; i <= rounds; ++i) {
            bridge.drain();
            const auto start = Steady::now();
            if (!bridge.write(onSite)
                || !bridge.readMessage(QStringLiteral("veil"), start + stepLimit))
                fail("round " + std::to_string(i) + ": no veil came back within 10 s:\n"
                     + pelorin.log().toStdString());
            if (i > 0) // the first one warms up
                veilTimes.push_back(millis(Steady::now() - start));
            // A site of no mode takes the veil off before the gate would follow it.
            if (!bridge.write(offSite)
                || !bridge.readMessage(QStringLiteral("unveil"), Steady::now() + stepLimit))
                fail("round " + std::to_string(i) + ": no unveil came back within 10 s");
        }
    }
    kill(host, SIGTERM);
    waitpid(host, nullptr, 0);
    const std::vector<double> echoTimes =
        echoRoundTrips(rounds, tabReport("https://social.test/feed", "Feed"));

    // Reports of the app sent away, in front once more while the focus found its way back, that
    // Pelorin passed over.
    const auto passedOver =
        pelorin.log(1 << 24).count(QStringLiteral("passed on the way back: \"") + socialID);
    pelorin.stop();
    apps.stopAll();

    const auto row = [](const char* label, double ours, double base) {
        std::printf("  %-44s %10.2f ms %10.3f ms %9.1f×\n", label, ours, base,
                    base > 0 ? ours / base : 0.0);
    };
    std::printf("gate latency during a focus session, median of %d rounds:\n", rounds);
    std::printf("  %-44s %13s %13s %10s\n", "", "Pelorin", "baseline", "ratio");
    row("app of another mode activated → gate mapped", median(gateTimes), median(activationTimes));
    row("tab report on the socket → \"veil\" read back", median(veilTimes), median(echoTimes));
    std::printf("  baselines: the window manager's activation of the same window; the same line\n"
                "  echoed back over a Unix socket by another process\n");
    if (passedOver > 0)
        std::printf("  in %d rounds the window manager put the app sent away in front once more on "
                    "the way back; Pelorin passed over it\n",
                    int(passedOver));
    if (heldAgain > 0)
        std::printf("  in %d of %d rounds the gate came back for the app that Stay had just sent "
                    "away (Stay was pressed again)\n",
                    heldAgain, rounds + 1);
    return 0;
}
