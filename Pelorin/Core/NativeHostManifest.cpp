#include "Pelorin/Core/NativeHostManifest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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
        if (!QFileInfo::exists(browser))
            continue;
        const QString hosts = browser + QStringLiteral("/NativeMessagingHosts");
        if (!QDir().mkpath(hosts))
            continue;
        QSaveFile file(hosts + QLatin1Char('/') + fileName());
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            written.append(file.fileName());
    }
    return written;
}
