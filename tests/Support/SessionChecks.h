#pragma once

#include <QStringList>

#include <source_location>

// What an end-to-end test needs of the headless session before it starts: the session's tools on
// the PATH and an X display.
namespace SessionChecks {

// Whether `tools` are all on the PATH and the X display is up; when not, fails the running test
// function with a message that says what is missing and how to get it, and gives false so that
// the caller returns. The failure is reported at the caller's line.
bool ready(const QStringList& tools, std::source_location caller = std::source_location::current());

} // namespace SessionChecks
