#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Where the apps named by macOS bundle identifiers live on Linux: their desktop-file ids
// (`firefox-esr.desktop` → "firefox-esr"), Debian packages first, then Flathub.
// Plain data: nothing here asks the system what is installed.
class LinuxAppIds {
public:
    // The desktop-file ids of the app that `bundleID` names; empty when it has none on Linux.
    // An id may equal the bundle identifier itself (many Flathub ids do).
    static QStringList forBundleID(const QString& bundleID);

    // The desktop-file id of the browser whose main program is `programPath` (as a process runs
    // it, e.g. "/opt/google/chrome/chrome" → "google-chrome"); empty for other programs.
    static QString forBrowserProgram(const QString& programPath);
    // Every browser program known to `forBrowserProgram`, with its desktop-file id.
    static const QHash<QString, QString>& browserPrograms();

    // The terminals (and the editors with a terminal inside) in which a coding agent's terminal
    // session runs, by desktop-file id, in the order the agent's pings prefer them.
    static const QStringList& terminals();
    // The editors whose extension runs a coding agent, by desktop-file id, in the same order.
    static const QStringList& editors();

    // `bundleIDs` in their order, each followed by those of its desktop-file ids that are not
    // already in the result and are not one of `bundleIDs`.
    static QStringList expanded(const QStringList& bundleIDs);
};
