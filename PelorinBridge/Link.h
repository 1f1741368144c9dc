#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/un.h>
#include <vector>

class NativeMessageWriter;

// The host's connection to Pelorin's socket, shared by the two threads: the main thread forwards
// the browser's messages through it, the socket thread keeps it connected and passes Pelorin's
// lines to the browser. It also remembers the browser's latest tab report, which every new
// connection receives right after the host's "hello".
class Link {
public:
    // `address` is Pelorin's socket (nothing: never connects); `hello` the first line of every
    // connection, without its newline; `out` takes the lines that Pelorin sends.
    Link(std::optional<sockaddr_un> address, std::string hello, NativeMessageWriter& out);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Whether the process listening on a connected socket may hear from the host; nothing is sent
    // on a socket it refuses. Set before socketLoop() starts.
    std::function<bool(int fd)> peerCheck = &Link::isOwnUser;
    // The wait before a new connection attempt. Set before socketLoop() starts.
    std::chrono::milliseconds retryDelay{1000};

    // Main thread: sends one message of the browser to Pelorin as one line. Newline and carriage
    // return bytes in it become spaces, which keeps a JSON text the same and the message on its
    // own line. When not connected the message is dropped, except that a tab report is kept.
    void forward(std::string message);

    // The socket thread: connects, introduces the connection, relays Pelorin's lines and connects
    // again after each failure or loss, until stop().
    void socketLoop();

    // Makes socketLoop() return soon; the host itself never stops it.
    void stop();

    // The peer check of the host: the socket's listener runs as this user (SO_PEERCRED).
    static bool isOwnUser(int fd);

    // The "hello" object for these process ids, as compact JSON.
    static std::string helloLine(const std::vector<int>& pids);

private:
    int connect();
    void introduce(int fd);
    void relay(int fd);
    void end(int fd);
    bool pause();

    const std::optional<sockaddr_un> m_address;
    const std::string m_hello;
    NativeMessageWriter& m_out;

    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_fd = -1;
    std::optional<std::string> m_lastTab;
    bool m_stopping = false;
};
