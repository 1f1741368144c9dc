/*
 * Works out the socket's path from environment values and turns a path into a socket address.
 * resolve() takes the values as arguments, so it gives the same answer for the same input;
 * current() feeds it the real environment.
 */
#include "PelorinBridge/SocketPath.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <vector>

namespace {

// An absolute home folder as Pelorin reads it: slashes collapsed, "." and ".." resolved by name,
// no trailing slash.
std::string cleanHome(std::string_view home)
{
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start < home.size()) {
        std::size_t end = home.find('/', start);
        if (end == std::string_view::npos)
            end = home.size();
        const std::string_view name = home.substr(start, end - start);
        // A ".." at the root has nothing to remove and is ignored. "/a/./b//../c" becomes "/a/c".
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string clean;
    for (std::string_view name : names) {
        clean += '/';
        clean += name;
    }
    return clean.empty() ? "/" : clean;
}

} // namespace

std::optional<std::string> SocketPath::resolve(const char* xdgDataHome, const char* home)
{
    std::string folder;
    // An absolute XDG_DATA_HOME is used as it stands; only HOME goes through cleanHome().
    if (xdgDataHome && xdgDataHome[0] == '/') {
        folder = xdgDataHome;
    } else {
        const std::string_view given = home ? home : "";
        if (!given.empty() && given.front() != '/')
            return std::nullopt;
        folder = cleanHome(given);
        // Only the root comes back from cleanHome() with a slash at its end, so "/" gives
        // "/.local/share" and "/home/u" gives "/home/u/.local/share".
        if (folder.back() != '/')
            folder += '/';
        folder += ".local/share";
    }
    if (folder.back() != '/')
        folder += '/';
    return folder + "Pelorin/bridge.sock";
}

std::optional<std::string> SocketPath::current()
{
    return resolve(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::optional<sockaddr_un> SocketPath::address(std::string_view path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The size must stay below that of sun_path: the zeroed struct then supplies the terminating
    // byte.
    if (path.empty() || path.size() >= sizeof address.sun_path
        || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}
