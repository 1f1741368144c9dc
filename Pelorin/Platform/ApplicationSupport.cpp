#include "Pelorin/Platform/ApplicationSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString ApplicationSupport::directory()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    const QString path = base + QStringLiteral("/Pelorin");
    if (!QDir().mkpath(path))
        return {};
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    if (QFile::permissions(path) & others)
        QFile::setPermissions(path, ownerOnly);
    return path;
}

QString ApplicationSupport::filePath(const QString& name)
{
    const QString dir = directory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}
