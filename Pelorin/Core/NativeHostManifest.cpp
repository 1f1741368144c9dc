/*
 * Writes the file that lets Chromium-family browsers start the native host. install covers each
 * known browser whose folder exists, while installFor handles one browser chosen by its
 * desktop-file id; both take their bytes from content and use the same file name. Nothing is kept
 * between calls apart from the constant tables.
 */
#include "Pelorin/Core/NativeHostManifest.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

// Chromium looks a host up by file name, so this must stay the "name" given in content plus
// ".json".
QString NativeHostManifest::fileName()
{
    return QStringLiteral("app.pelorin.bridge.json");
}

const QStringList& NativeHostManifest::browserFolders()
{
    // Each browser reads the user's native-messaging hosts from "NativeMessagingHosts" in its
    // own configuration folder. Chrome Canary and Arc have no Linux build.
    static const QStringList folders{
        QStringLiteral("chromium"),                    // Chromium
        QStringLiteral("google-chrome"),               // Google Chrome
        QStringLiteral("google-chrome-beta"),          // Chrome Beta
        QStringLiteral("google-chrome-unstable"),      // Chrome Dev
        QStringLiteral("BraveSoftware/Brave-Browser"), // Brave
        QStringLiteral("microsoft-edge"),              // Microsoft Edge
        QStringLiteral("microsoft-edge-beta"),         // Edge Beta
        QStringLiteral("microsoft-edge-dev"),          // Edge Dev
        QStringLiteral("vivaldi"),                     // Vivaldi
        QStringLiteral("opera"),                       // Opera
    };
    return folders;
}

// QJsonObject keeps its keys sorted, so the same arguments give the same bytes whatever the order
// below. `hostPath` goes in unchanged and has to be absolute, as Chromium requires on Linux.
QByteArray NativeHostManifest::content(const QString& hostPath, const QString& origin)
{
    const QJsonObject manifest{
        {QStringLiteral("name"), QStringLiteral("app.pelorin.bridge")},
        {QStringLiteral("description"), QStringLiteral("Pelorin")},
        {QStringLiteral("path"), hostPath},
        {QStringLiteral("type"), QStringLiteral("stdio")},
        {QStringLiteral("allowed_origins"), QJsonArray{origin}},
    };
    return QJsonDocument(manifest).toJson(QJsonDocument::Indented);
}

QStringList NativeHostManifest::install(const QString& configHome, const QString& hostPath,
                                        const QString& origin)
{
    const QByteArray bytes = content(hostPath, origin);
    QStringList written;
    for (const QString& folder : browserFolders()) {
        const QString browser = configHome + QLatin1Char('/') + folder;
        // A missing folder is taken to mean that the browser isn't used here, so it gets nothing.
        if (!QFileInfo::exists(browser))
            continue;
        const QString hosts = browser + QStringLiteral("/NativeMessagingHosts");
        if (!QDir().mkpath(hosts))
            continue;
        // QSaveFile writes to a temporary file and puts it in place only on commit, so a write
        // that fails halfway leaves an earlier manifest as it was.
        QSaveFile file(hosts + QLatin1Char('/') + fileName());
        // The order matters: commit is reached only after the file opened and all bytes were
        // accepted. Otherwise the file is dropped and its path isn't reported.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            written.append(file.fileName());
    }
    return written;
}

// The ids are matched exactly, without ".desktop". The values are entries of browserFolders, so
// both ways of installing reach the same file. Vivaldi and Opera have no id here, so only install
// serves them.
QString NativeHostManifest::browserFolder(const QString& desktopID)
{
    // Debian's desktop-file ids and the Flathub ones of the same browsers. A Flathub browser
    // runs sandboxed and reads its hosts from its own folder, where pelorin-bridge can't run:
    // its native host is set up the way the packaged browser's is.
    static const QHash<QString, QString> folders{
        {QStringLiteral("chromium"), QStringLiteral("chromium")},
        {QStringLiteral("org.chromium.Chromium"), QStringLiteral("chromium")},
        {QStringLiteral("google-chrome"), QStringLiteral("google-chrome")},
        {QStringLiteral("com.google.Chrome"), QStringLiteral("google-chrome")},
        {QStringLiteral("google-chrome-beta"), QStringLiteral("google-chrome-beta")},
        {QStringLiteral("google-chrome-unstable"), QStringLiteral("google-chrome-unstable")},
        {QStringLiteral("brave-browser"), QStringLiteral("BraveSoftware/Brave-Browser")},
        {QStringLiteral("com.brave.Browser"), QStringLiteral("BraveSoftware/Brave-Browser")},
        {QStringLiteral("microsoft-edge"), QStringLiteral("microsoft-edge")},
        {QStringLiteral("com.microsoft.Edge"), QStringLiteral("microsoft-edge")},
        {QStringLiteral("microsoft-edge-beta"), QStringLiteral("microsoft-edge-beta")},
        {QStringLiteral("microsoft-edge-dev"), QStringLiteral("microsoft-edge-dev")},
    };
    return folders.value(desktopID);
}

// For "com.brave.Browser" and "/home/me/.config" the file goes to
// "/home/me/.config/BraveSoftware/Brave-Browser/NativeMessagingHosts/app.pelorin.bridge.json".
QString NativeHostManifest::installFor(const QString& configHome, const QString& desktopID,
                                       const QString& hostPath, const QString& origin)
{
    const QString folder = browserFolder(desktopID);
    // An empty `configHome` would make the path start at the root of the file system.
    if (folder.isEmpty() || configHome.isEmpty())
        return {};
    const QString hosts =
        configHome + QLatin1Char('/') + folder + QStringLiteral("/NativeMessagingHosts");
    // Makes the missing parents too, so the browser need not have run yet; a folder that already
    // exists counts as success.
    if (!QDir().mkpath(hosts))
        return {};
    const QByteArray bytes = content(hostPath, origin);
    QSaveFile file(hosts + QLatin1Char('/') + fileName());
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return file.fileName();
    return {};
}
