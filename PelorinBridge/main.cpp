// pelorin-bridge: the native-messaging host that a Chromium browser starts for the companion
// extension. It relays the browser's messages to Pelorin's socket, one line each, and Pelorin's
// lines back to the browser. Standard output carries native-messaging frames only; nothing is
// ever written to standard error.

#include "PelorinBridge/CallerOrigin.h"
#include "PelorinBridge/Link.h"
#include "PelorinBridge/NativeMessageReader.h"
#include "PelorinBridge/NativeMessageWriter.h"
#include "PelorinBridge/ParentChain.h"
#include "PelorinBridge/SocketPath.h"

#include <csignal>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Only the companion extension may reach Pelorin through this host.
    if (!CallerOrigin::isAllowed(argc, argv))
        ::_exit(0);

    const auto socketPath = SocketPath::current();
    const auto address = socketPath ? SocketPath::address(*socketPath) : std::nullopt;
    // Both live until the process ends: the socket thread is never joined, so the process leaves
    // through _exit, which runs no destructors under it.
    auto* out = new NativeMessageWriter(STDOUT_FILENO);
    auto* link = new Link(address, Link::helloLine(parentChain()), *out);

    std::signal(SIGPIPE, SIG_IGN);
    std::thread([link] { link->socketLoop(); }).detach();

    NativeMessageReader in(STDIN_FILENO);
    while (auto message = in.next())
        link->forward(std::move(*message));
    ::_exit(0);
}
