#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Chromium as the end-to-end tests run it: a profile of the test's own, our extension loaded
// unpacked, no first-run pages, no sync or background traffic, and its log in a file.
namespace TestBrowser {

// Starts `program` in `process` with `environment`, the profile folder `profile`, the unpacked
// extension in `extension`, standard error written to `log`, and then `more`: the test's own
// flags followed by the pages to open.
void start(QProcess& process, const QString& program, const QProcessEnvironment& environment,
           const QString& profile, const QString& extension, const QString& log,
           const QStringList& more);

} // namespace TestBrowser
