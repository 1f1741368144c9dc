#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The unread counts that applications publish for their icons, by desktop-file id (without
// ".desktop"). Only counts the application asks to show are listed.
class BadgeCounts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QHash<QString, qint64> counts() const = 0;

Q_SIGNALS:
    // The counts may have changed; read `counts()` again.
    void changed();
};
