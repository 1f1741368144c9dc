#pragma once

#include "Support/SessionWindows.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// Chromium as the end-to-end tests run it: a profile of the test's own, our extension loaded
// unpacked, no first-run pages, no sync or background traffic, and its log in a file.
namespace TestBrowser {

// Chromium's program; empty where it isn't installed.
QString program();

// Starts `program` in `process` with `environment`, the profile folder `profile`, the unpacked
// extension in `extension` (none when empty), standard error written to `log`, and then `more`:
// the test's own flags followed by the pages to open.
void start(QProcess& process, const QString& program, const QProcessEnvironment& environment,
           const QString& profile, const QString& extension, const QString& log,
           const QStringList& more);

// Waits up to `deadline` ms for the browser in `process` to show a normal window on the session's
// display; none when it shows none by then or has ended.
std::optional<SessionWindows::Window> window(const QProcess& process, int deadline);

} // namespace TestBrowser
