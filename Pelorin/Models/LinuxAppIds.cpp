/*
 * Maps macOS bundle identifiers and browser program paths to Linux desktop-file ids, from constant
 * tables that are built on first use and then handed out by reference. The private table() answers
 * forBundleID(), and expanded() calls that for each given identifier to merge the ids into one
 * ordered list. browserPrograms() backs forBrowserProgram() in the same way, by exact path. The
 * browser, terminal and editor lists do not draw on table(), so an id changed in one place has to
 * be changed in the others too.
 */
#include "Pelorin/Models/LinuxAppIds.h"

#include <QHash>
#include <QSet>

namespace {

// Used only while table() is being filled; the order of linuxIDs is kept through to the result of
// expanded().
struct AppRow {
    const char* bundleID;
    QStringList linuxIDs; // Debian packages first, then Flathub
};

// Apps with no Linux build (Safari, Arc, Xcode, the Apple-only apps, iTerm, Notion, Figma,
// WhatsApp, Teams, …) are left out.
const QHash<QString, QStringList>& table()
{
    // The lambda runs once, on the first call, and C++ makes concurrent first callers wait until
    // it has finished. The map never changes afterwards, so references to it stay valid.
    static const QHash<QString, QStringList> ids = [] {
        const QList<AppRow> rows{
            // Browsers
            {"com.google.Chrome",
             {"google-chrome", "google-chrome-beta", "google-chrome-unstable",
              "com.google.Chrome"}},
            {"org.mozilla.firefox", {"firefox-esr", "firefox", "org.mozilla.firefox"}},
            {"org.chromium.Chromium", {"chromium", "org.chromium.Chromium"}},
            {"com.brave.Browser", {"brave-browser", "com.brave.Browser"}},
            {"com.microsoft.edgemac",
             {"microsoft-edge", "microsoft-edge-beta", "microsoft-edge-dev", "com.microsoft.Edge"}},
            {"com.vivaldi.Vivaldi", {"vivaldi-stable", "com.vivaldi.Vivaldi"}},

            // System tools
            {"com.apple.finder",
             {"org.gnome.Nautilus", "nemo", "thunar", "pcmanfm", "caja", "org.kde.dolphin"}},
            {"com.apple.systempreferences",
             {"org.gnome.Settings", "systemsettings", "xfce-settings-manager"}},
            {"com.apple.ActivityMonitor",
             {"gnome-system-monitor", "org.gnome.SystemMonitor", "org.kde.plasma-systemmonitor",
              "xfce4-taskmanager"}},
            {"com.apple.Terminal",
             {"org.gnome.Terminal", "org.gnome.Console", "org.kde.konsole", "xfce4-terminal",
              "debian-xterm"}},
            {"com.apple.TextEdit",
             {"org.gnome.TextEditor", "org.gnome.gedit", "org.kde.kate", "org.xfce.mousepad"}},
            {"com.apple.Preview",
             {"org.gnome.Evince", "org.gnome.Papers", "org.gnome.eog", "org.gnome.Loupe",
              "org.kde.okular"}},
            {"com.apple.iCal", {"org.gnome.Calendar"}},
            {"com.apple.reminders", {"org.gnome.Todo"}},
            {"com.apple.Dictionary", {"org.gnome.Dictionary"}},
            {"com.apple.mail", {"thunderbird", "org.gnome.Evolution", "org.mozilla.Thunderbird"}},

            // Office
            {"com.apple.iWork.Pages", {"libreoffice-writer", "org.libreoffice.LibreOffice.writer"}},
            {"com.microsoft.Word", {"libreoffice-writer", "org.libreoffice.LibreOffice.writer"}},
            {"com.apple.iWork.Numbers", {"libreoffice-calc", "org.libreoffice.LibreOffice.calc"}},
            {"com.microsoft.Excel", {"libreoffice-calc", "org.libreoffice.LibreOffice.calc"}},
            {"com.apple.iWork.Keynote",
             {"libreoffice-impress", "org.libreoffice.LibreOffice.impress"}},

            // Notes and study
            {"md.obsidian", {"obsidian", "md.obsidian.Obsidian"}},
            {"net.ankiweb.dtop", {"anki", "net.ankiweb.Anki"}},

            // Development
            {"com.microsoft.VSCode", {"code", "com.visualstudio.code"}},
            {"com.todesktop.230313mzl4w4u92", {"cursor"}},
            {"dev.zed.Zed", {"dev.zed.Zed"}},
            {"com.mitchellh.ghostty", {"com.mitchellh.ghostty"}},
            {"dev.warp.Warp-Stable", {"dev.warp.Warp"}},
            {"com.github.GitHubClient", {"github-desktop", "io.github.shiftey.Desktop"}},

            // Messages and calls
            {"com.tinyspeck.slackmacgap", {"slack", "com.slack.Slack"}},
            {"com.hnc.Discord", {"discord", "com.discordapp.Discord"}},
            {"ru.keepcoder.Telegram", {"org.telegram.desktop"}},
            {"us.zoom.xos", {"Zoom", "us.zoom.Zoom"}},
            // Cisco's own package; Teams and FaceTime calls run in the browser.
            {"Cisco-Systems.Spark", {"webex"}},

            // Music
            {"com.spotify.client", {"spotify", "com.spotify.Client"}},
        };
        QHash<QString, QStringList> map;
        map.reserve(rows.size());
        // insert() replaces the value of an existing key, so each bundle identifier needs a single
        // row: a second row for com.microsoft.Word would discard the ids of the first instead of
        // adding to them.
        for (const AppRow& row : rows)
            map.insert(QString::fromLatin1(row.bundleID), row.linuxIDs);
        return map;
    }();
    return ids;
}

} // namespace

// Where the Debian packages of the Chromium-family browsers put the program that runs as the
// browser's main process (the launchers in /usr/bin are scripts that start it).
const QHash<QString, QString>& LinuxAppIds::browserPrograms()
{
    // Keys are full paths of the running program, not of the launcher script. Each value is also
    // an id listed in table(), so a browser found by its process can be matched against a list
    // made by expanded().
    static const QHash<QString, QString> programs{
        {QStringLiteral("/usr/lib/chromium/chromium"), QStringLiteral("chromium")},
        {QStringLiteral("/opt/google/chrome/chrome"), QStringLiteral("google-chrome")},
        {QStringLiteral("/opt/google/chrome-beta/chrome"), QStringLiteral("google-chrome-beta")},
        {QStringLiteral("/opt/google/chrome-unstable/chrome"),
         QStringLiteral("google-chrome-unstable")},
        {QStringLiteral("/opt/brave.com/brave/brave"), QStringLiteral("brave-browser")},
        {QStringLiteral("/opt/microsoft/msedge/msedge"), QStringLiteral("microsoft-edge")},
        {QStringLiteral("/opt/microsoft/msedge-beta/msedge"),
         QStringLiteral("microsoft-edge-beta")},
        {QStringLiteral("/opt/microsoft/msedge-dev/msedge"), QStringLiteral("microsoft-edge-dev")},
        {QStringLiteral("/opt/vivaldi/vivaldi-bin"), QStringLiteral("vivaldi-stable")},
    };
    return programs;
}

// Order matters here: dedicated terminals come first and editors with a built-in terminal last.
// Some ids, such as kitty and Alacritty, have no row in table(), so this list cannot be derived
// from it.
const QStringList& LinuxAppIds::terminals()
{
    static const QStringList ids{
        QStringLiteral("com.mitchellh.ghostty"),
        QStringLiteral("dev.warp.Warp"),
        QStringLiteral("org.gnome.Terminal"),
        QStringLiteral("org.gnome.Console"),
        QStringLiteral("org.kde.konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("kitty"),
        QStringLiteral("Alacritty"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("debian-xterm"),
        QStringLiteral("debian-uxterm"),
        QStringLiteral("code"),
        QStringLiteral("com.visualstudio.code"),
        QStringLiteral("cursor"),
        QStringLiteral("dev.zed.Zed"),
    };
    return ids;
}

// A subset of terminals(), in the same relative order; an editor added here normally belongs there
// too.
const QStringList& LinuxAppIds::editors()
{
    static const QStringList ids{QStringLiteral("code"), QStringLiteral("com.visualstudio.code"),
                                 QStringLiteral("cursor")};
    return ids;
}

QString LinuxAppIds::forBrowserProgram(const QString& programPath)
{
    // The comparison is exact and case-sensitive, with no resolving of links. A path without an
    // entry, such as /usr/bin/chromium, gives the default-constructed value, an empty string.
    return browserPrograms().value(programPath);
}

QStringList LinuxAppIds::forBundleID(const QString& bundleID)
{
    // An identifier without a row gives an empty list, which expanded() relies on to pass unknown
    // apps through unchanged.
    return table().value(bundleID);
}

QStringList LinuxAppIds::expanded(const QStringList& bundleIDs)
{
    // Collected before the loop so that an identifier given later keeps its own place. For
    // com.google.Chrome followed by google-chrome, the result is com.google.Chrome,
    // google-chrome-beta, google-chrome-unstable, google-chrome.
    const QSet<QString> given(bundleIDs.cbegin(), bundleIDs.cend());
    QStringList result;
    QSet<QString> added;
    for (const QString& bundleID : bundleIDs) {
        // Given identifiers are appended unconditionally, so one that is passed twice also appears
        // twice.
        result.append(bundleID);
        for (const QString& id : forBundleID(bundleID)) {
            // The second test covers apps that share a replacement: Pages and Word both map to
            // libreoffice-writer, which then appears after Pages only.
            if (!given.contains(id) && !added.contains(id)) {
                result.append(id);
                added.insert(id);
            }
        }
    }
    return result;
}
