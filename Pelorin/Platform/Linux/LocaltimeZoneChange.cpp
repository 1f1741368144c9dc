#include "Pelorin/Platform/Linux/LocaltimeZoneChange.h"

#include <QDateTime>
#include <QFileInfo>

LocaltimeZoneChange::LocaltimeZoneChange(const QString& localtime, QObject* parent)
    : TimeZoneChange(parent), m_path(localtime)
{
    m_signature = signature();
    // The variable wins over the file for this process's whole life: nothing to watch then.
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    if (QFileInfo::exists(m_path))
        m_watcher.addPath(m_path);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LocaltimeZoneChange::look);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LocaltimeZoneChange::look);
}

LocaltimeZoneChange::~LocaltimeZoneChange() = default;

QString LocaltimeZoneChange::signature() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return {};
    if (info.isSymLink())
        return info.symLinkTarget();
    return QString::number(info.size()) + QLatin1Char('@')
        + QString::number(info.lastModified().toMSecsSinceEpoch());
}

void LocaltimeZoneChange::look()
{
    // A file written in place drops out of the watch when it is replaced: watch it again.
    if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path);
    const QString now = signature();
    if (now == m_signature)
        return;
    m_signature = now;
    Q_EMIT changed();
}
