// How fast pelorin-bridge relays the browser's messages to Pelorin's socket: framed messages go
// into its standard input, a socket server in this program counts the lines that arrive. The
// baseline is `cat` copying the same bytes from a pipe to a socket in the same run.
//
//   BridgeRelayBench [messages]      (default 200000)
// PELORIN_BIN names the folder that holds pelorin-bridge; otherwise the build's own copy is used.

#include "PelorinBridge/CallerOrigin.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "BridgeRelayBench: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

std::string framedMessages(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        const std::string body = i % 4 == 3 ? R"({"type":"ask","tabId":)" + std::to_string(i) + "}"
                                            : R"({"type":"tab","tabId":)" + std::to_string(i)
                + R"(,"url":"https://docs.example.org/guide/chapter-)" + std::to_string(i % 97)
                + R"(.html#section","title":"Chapter )" + std::to_string(i % 97)
                + R"( \u2014 Working with modes"})";
        // The native-messaging frame is a 32-bit length in the machine's own byte order, then the
        // JSON; the length doesn't count its own four bytes.
        const auto length = std::uint32_t(body.size());
        bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
        bytes += body;
    }
    return bytes;
}

// Returns quietly when a write fails, for instance because the reader has gone; it is the reading
// side that notices the missing data and ends the program.
void writeAllOrExit(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

// Starts a program with its standard input from a new pipe (returned) and its standard output on
// `out`.
pid_t spawn(const std::vector<std::string>& arguments,
            const std::vector<std::string>& extraEnvironment, int out, int* input)
{
    int pipe[2];
    // Both ends close on exec, so the child keeps only the copies that dup2 makes. If it also
    // inherited the write end of its own input, it would never see that input end.
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        fail("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    // The pointers borrow the caller's strings, which must stay alive until the spawn call
    // returns.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The extra variables replace inherited ones of the same name (the first of a name wins).
    auto overridden = [&](std::string_view variable) {
        // The "=" is kept as part of the name, so an extra XDG_DATA_HOME= replaces that variable
        // but not a longer name such as XDG_DATA_HOME_OLD=.
        const std::string_view name = variable.substr(0, variable.find('=') + 1);
        return std::any_of(extraEnvironment.cbegin(), extraEnvironment.cend(),
                           [&](const std::string& extra) { return extra.starts_with(name); });
    };
    std::vector<char*> envp;
    for (char** variable = environ; *variable; ++variable) {
        if (!overridden(*variable))
            envp.push_back(*variable);
    }
    for (const std::string& variable : extraEnvironment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t pid;
    // The search along PATH is what lets the baseline be named plainly as "cat"; a name with a
    // slash is used as it is.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        fail("spawn");
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[0]);
    *input = pipe[1];
    return pid;
}

// Reads from a socket until `lines` newline bytes arrived; the time that took from `start`.
double readLines(int fd, long lines, Clock::time_point start)
{
    // Static, so the buffer is shared between calls: only one thread may be in here at a time.
    static char chunk[1 << 16];
    long seen = 0;
    while (seen < lines) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::fprintf(stderr, "BridgeRelayBench: only %ld of %ld lines arrived\n", seen, lines);
            std::exit(1);
        }
        // A read can stop in the middle of a line. Counting newlines alone counts such a line
        // once, with the read that brings its end.
        seen += std::count(chunk, chunk + n, '\n');
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for the child to end, so that it doesn't run on into the next measurement or stay a
// zombie. Its exit status is not looked at.
void reap(pid_t pid)
{
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Times one run of the host. The socket listens before the host starts, so its connection can wait
// in the backlog until accepted, and the clock starts only after the hello line, which keeps
// process start and connecting out of the figure.
double relayThroughHost(const std::string& host, const std::string& folder,
                        const std::string& input, int messages)
{
    // The previous run leaves its socket file behind, and bind refuses a path that exists.
    const std::string path = folder + "/Pelorin/bridge.sock";
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit sun_path, 108 bytes on Linux; with the folder made in main it is 45
    // characters.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 4) != 0)
        fail("listen");

    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int stdinPipe;
    // The host leaves at once unless its arguments carry the allowed origin; accept4 below would
    // then wait for a connection that never comes.
    const pid_t pid = spawn({host, std::string(CallerOrigin::allowed())},
                            {"XDG_DATA_HOME=" + folder}, devNull, &stdinPipe);
    ::close(devNull);
    const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        fail("accept");
    readLines(connection, 1, Clock::now()); // the host's hello

    const auto start = Clock::now();
    // Feeding needs its own thread: the pipe and socket buffers hold a small part of the input, so
    // writing it all before reading would block both sides. Closing the pipe gives the host the
    // end of its input, which reap needs in order to see it exit.
    std::thread feeder([&] {
        writeAllOrExit(stdinPipe, input);
        ::close(stdinPipe);
    });
    const double seconds = readLines(connection, messages, start);
    // The feeder uses this function's locals by reference, so it has to finish before they go.
    feeder.join();
    ::close(connection);
    ::close(listener);
    reap(pid);
    return seconds;
}

// The baseline passes the same framed bytes through a pipe, one process and a Unix socket. It
// counts bytes rather than lines because cat copies the length prefixes along with the text.
double copyThroughCat(const std::string& input)
{
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        fail("socketpair");
    int stdinPipe;
    // Once cat has its copy, this process closes its own; otherwise the read below would never see
    // end of file if cat ended early.
    const pid_t pid = spawn({"cat"}, {}, sockets[1], &stdinPipe);
    ::close(sockets[1]);

    const auto start = Clock::now();
    std::thread feeder([&] {
        writeAllOrExit(stdinPipe, input);
        ::close(stdinPipe);
    });
    static char chunk[1 << 16];
    std::size_t seen = 0;
    while (seen < input.size()) {
        const ssize_t n = ::read(sockets[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("cat");
        seen += std::size_t(n);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    feeder.join();
    ::close(sockets[0]);
    reap(pid);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    // An argument that isn't a number reads as 0 and so becomes 1 message.
    const int messages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    const char* bin = std::getenv("PELORIN_BIN");
    const std::string host =
        bin && *bin ? std::string(bin) + "/pelorin-bridge" : PELORIN_BRIDGE_PATH;
    // With the signal ignored, writing to a child that has gone fails with EPIPE instead of
    // killing the benchmark.
    std::signal(SIGPIPE, SIG_IGN);

    // A writable array, since mkdtemp puts the final name in place of the X's.
    char folderTemplate[] = "/tmp/pelorin-bench-XXXXXX";
    if (!::mkdtemp(folderTemplate))
        fail("mkdtemp");
    const std::string folder = folderTemplate;
    const std::string pelorinFolder = folder + "/Pelorin";
    // bind creates the socket file but not the folder around it.
    if (::mkdir(pelorinFolder.c_str(), 0700) != 0)
        fail("mkdir");

    const std::string input = framedMessages(messages);
    // Best of three runs each, alternating, so that both see the same machine.
    double hostSeconds = 1e9, catSeconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        hostSeconds = std::min(hostSeconds, relayThroughHost(host, folder, input, messages));
        catSeconds = std::min(catSeconds, copyThroughCat(input));
    }
    ::unlink((pelorinFolder + "/bridge.sock").c_str());
    ::rmdir(pelorinFolder.c_str());
    ::rmdir(folder.c_str());

    const double megabytes = double(input.size()) / 1e6;
    std::printf("%d messages, %.1f MB framed\n", messages, megabytes);
    std::printf("pelorin-bridge relay : %10.0f messages/s  %7.1f MB/s\n", messages / hostSeconds,
                megabytes / hostSeconds);
    std::printf("cat pipe copy (base) : %10.0f messages/s  %7.1f MB/s\n", messages / catSeconds,
                megabytes / catSeconds);
    // Both sides handle the same input, so dividing the times gives the ratio of throughputs: 0.1
    // s for cat and 0.5 s for the relay print 0.200, a fifth of cat's speed.
    std::printf("ratio relay / copy   : %10.3f\n", catSeconds / hostSeconds);
    return 0;
}
