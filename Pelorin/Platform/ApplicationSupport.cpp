/*
 * Works out where the data folder is, creates it privately on demand, and builds file paths inside
 * it. An empty string means failure and passes from location() through directory() to filePath(),
 * so callers must check for it. asideName() stands apart: it only picks a free name and moves
 * nothing.
 */
#include "Pelorin/Platform/ApplicationSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString ApplicationSupport::location()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A relative XDG_DATA_HOME is invalid and must be ignored; Qt 6.4 takes it as given, which
    // would put the folder under the working directory (and disagree with pelorin-bridge).
    if (!base.isEmpty() && QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/Pelorin");
}

QString ApplicationSupport::directory()
{
    const QString path = location();
    // mkpath() also succeeds when the folder already exists, so the permission check below covers
    // old folders too.
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions current = QFile::permissions(path);
    // Mode 0755 is tightened and 0500 gets its missing write bit back; 0700 is left alone.
    if ((current & others) || (current & ownerOnly) != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
    return path;
}

QString ApplicationSupport::filePath(const QString& name)
{
    const QString dir = directory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + name;
}

QString ApplicationSupport::asideName(const QString& path, const QStringList& suffixes)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    const auto taken = [&suffixes](const QString& name) {
        // exists() follows links and is false for a dangling one, so links are tested separately.
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink())
            return true;
        for (const QString& suffix : suffixes) {
            if (QFileInfo::exists(name + suffix))
                return true;
        }
        return false;
    };
    // Never onto an earlier one of the same second.
    QString aside = base;
    // The first retry ends in "-2", the next in "-3".
    for (int n = 2; taken(aside); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    return aside;
}
