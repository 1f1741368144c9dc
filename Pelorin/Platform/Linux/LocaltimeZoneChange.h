#pragma once

#include "Pelorin/Platform/TimeZoneChange.h"

#include <QFileSystemWatcher>
#include <QString>

// The time zone as /etc/localtime names it (a link to the zone's file, replaced when the zone is
// set) or as TZ overrides it. The folder is watched, since the link is replaced rather than
// written; a change is told only when the zone's file differs from before.
class LocaltimeZoneChange final : public TimeZoneChange {
    Q_OBJECT
public:
    // `localtime`: the file that names the zone (tests give their own).
    explicit LocaltimeZoneChange(const QString& localtime = QStringLiteral("/etc/localtime"),
                                 QObject* parent = nullptr);
    ~LocaltimeZoneChange() override;

private:
    // What the zone's file is: the link's target, else its size and modification time.
    QString signature() const;
    void look();

    QString m_path;
    QString m_signature;
    QFileSystemWatcher m_watcher;
};
