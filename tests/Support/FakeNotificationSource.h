#pragma once

#include "Pelorin/Platform/NotificationSource.h"

#include <QMutex>

// Notifications that a test posts by hand.
class FakeNotificationSource final : public NotificationSource {
    Q_OBJECT
public:
    using NotificationSource::NotificationSource;

    bool canListen() const override;
    std::optional<QList<Row>> read() override;

    // Adds a row for the next read (a new id when it has none), tells of it and returns it.
    Row post(const QString& app, const QString& title, const QString& body,
             const QString& subtitle = QString(), const QDateTime& date = QDateTime());
    // While set, every read fails; a change is told like a row.
    void setFailing(bool failing);
    // Reads go to `source` instead (a real one, for a test across processes), and its arrivals
    // are told; null: back here.
    void forwardTo(NotificationSource* source);
    int reads() const;

private:
    mutable QMutex m_mutex;
    QList<Row> m_waiting;
    qint64 m_nextID = 1;
    bool m_failing = false;
    NotificationSource* m_forward = nullptr;
    int m_reads = 0;
    QMetaObject::Connection m_forwarding;
};
