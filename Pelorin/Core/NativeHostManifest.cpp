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
    static const QStringList folders{
        QStringLiteral("google-chrome"),
        QStringLiteral("google-chrome-beta"),
        QStringLiteral("google-chrome-unstable"),
        QStringLiteral("chromium"),
        QStringLiteral("BraveSoftware/Brave-Browser"),
        QStringLiteral("microsoft-edge"),
        QStringLiteral("vivaldi"),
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
