#include "Pelorin/Platform/ApplicationSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString ApplicationSupport::directory()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative XDG_DATA_HOME is invalid and must be ignored; Qt 6.4 takes it as given, which
    // would put the folder under the working directory (and disagree with pelorin-bridge).
    if (!base.isEmpty() && QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    if (base.isEmpty())
        return {};
    const QString path = base + QStringLiteral("/Pelorin");
    if (!QDir().mkpath(path))
        return {};
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions current = QFile::permissions(path);
    if ((current & others) || (current & ownerOnly) != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
    return path;
}

QString ApplicationSupport::filePath(const QString& name)
{
    const QString dir = directory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}
