#pragma once

#include <QString>

// Leaves a report behind when Pelorin ends by a fatal signal (a bad memory access, an abort): a
// file "Pelorin-<date>-<time>-<pid>.ips" in the given folder with the signal and a backtrace,
// written from the signal handler with calls that are safe there. The next start offers it.
class CrashMarker {
public:
    CrashMarker() = delete;

    // Creates `folder` (mode 0700) and installs the handlers; false when the folder can't be made.
    // The report's name is fixed now: in the handler nothing is allocated or formatted.
    static bool install(const QString& folder);
};
