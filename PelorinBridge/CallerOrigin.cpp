/*
 * Compares the host's first argument with one fixed extension origin, byte for byte.
 */
#include "PelorinBridge/CallerOrigin.h"

std::string_view CallerOrigin::allowed()
{
    return "chrome-extension://" PELORIN_EXTENSION_ID "/";
}

bool CallerOrigin::isAllowed(int argc, const char* const* argv)
{
    return argc >= 2 && argv[1] && argv[1] == allowed();
}
