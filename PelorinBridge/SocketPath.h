#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/un.h>

// Where Pelorin listens: "bridge.sock" in its data folder, $XDG_DATA_HOME/Pelorin, or
// ~/.local/share/Pelorin when XDG_DATA_HOME is unset, empty or relative.
class SocketPath {
public:
    // The path for these values of XDG_DATA_HOME and HOME (null when unset). An unset or empty
    // HOME stands for "/". Nothing when the folder would be relative: a relative path names a
    // different file for every working folder.
    static std::optional<std::string> resolve(const char* xdgDataHome, const char* home);

    // The path for this process's environment.
    static std::optional<std::string> current();

    // The address to connect to. Nothing when the path doesn't fit sun_path with its terminating
    // zero byte: a shortened path would name another file.
    static std::optional<sockaddr_un> address(std::string_view path);
};
