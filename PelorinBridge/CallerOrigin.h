#pragma once

#include <string_view>

// Which extension may talk to Pelorin through the host. The browser names the calling extension's
// origin as the host's first argument.
class CallerOrigin {
public:
    // "chrome-extension://<id>/" of the companion extension, whose id its pinned key fixes.
    static std::string_view allowed();

    // True when the arguments name the companion extension as the caller.
    static bool isAllowed(int argc, const char* const* argv);
};
