#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The notifications that apps post on this desktop, as Pelorin overhears them. Nothing is ever
// asked of the notification service. Reads hand over what arrived since the previous read; the
// first read after the source is made counts what was there as already seen.
class NotificationSource : public QObject {
    Q_OBJECT
public:
    // One notification as it was posted.
    struct Row {
        qint64 id = 0;  // unique among this source's rows
        QByteArray key; // who posted it and their serial for it; the same post is never new twice
        QString app;    // the posting app's desktop-file id, or the name it gave
        QString title;
        QString subtitle;
        QString body;   // plain text
        QDateTime date; // when it arrived
        bool operator==(const Row&) const = default;
    };

    // At most this many rows wait between two reads; older ones are dropped first.
    static constexpr qsizetype maxWaiting = 1000;

    using QObject::QObject;

    // Whether the notifications can be overheard at all: false when the session refuses it.
    virtual bool canListen() const = 0;
    // The rows that arrived since the previous read, oldest first; none when they can't be read.
    // Never blocks; safe on any thread.
    virtual std::optional<QList<Row>> read() = 0;

Q_SIGNALS:
    // Rows are waiting for a read, or whether they can be read at all may have changed: read
    // again. Emitted on the source's thread.
    void arrived();
};
