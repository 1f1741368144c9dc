/*
 * Queues made-up notifications and hands them to whoever reads, or passes reads through to another
 * source set by forwardTo(). One mutex guards the state that reads and posts share, and arrived()
 * goes out only once it is released. While failing, reads give nothing but posted rows stay queued
 * for the first read that succeeds.
 */
#include "Support/FakeNotificationSource.h"

bool FakeNotificationSource::canListen() const
{
    QMutexLocker lock(&m_mutex);
    if (m_forward)
        return m_forward->canListen();
    return !m_failing;
}

std::optional<QList<NotificationSource::Row>> FakeNotificationSource::read()
{
    QMutexLocker lock(&m_mutex);
    ++m_reads;
    if (m_forward)
        return m_forward->read();
    if (m_failing)
        return std::nullopt;
    // Takes the queue and leaves it empty, so each row is handed out once.
    return std::exchange(m_waiting, {});
}

NotificationSource::Row FakeNotificationSource::post(const QString& app, const QString& title,
                                                     const QString& body, const QString& subtitle,
                                                     const QDateTime& date)
{
    QMutexLocker lock(&m_mutex);
    Row row;
    row.id = m_nextID++;
    row.key = "fake:" + QByteArray::number(row.id);
    row.app = app;
    row.title = title;
    row.subtitle = subtitle;
    row.body = body;
    // Without a valid date, rows get increasing times one second apart: id 1 gives 1780000001, id
    // 2 gives 1780000002.
    row.date = date.isValid() ? date : QDateTime::fromSecsSinceEpoch(1'780'000'000 + row.id);
    m_waiting.append(row);
    // QMutex is not recursive: a directly connected slot that calls read() would deadlock if the
    // lock were still held during the signal.
    lock.unlock();
    Q_EMIT arrived();
    return row;
}

void FakeNotificationSource::setFailing(bool failing)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_failing == failing)
            return;
        m_failing = failing;
    }
    Q_EMIT arrived();
}

int FakeNotificationSource::reads() const
{
    QMutexLocker lock(&m_mutex);
    return m_reads;
}

void FakeNotificationSource::forwardTo(NotificationSource* source)
{
    {
        QMutexLocker lock(&m_mutex);
        m_forward = source;
    }
    disconnect(m_forwarding);
    if (source)
        m_forwarding = connect(source, &NotificationSource::arrived, this,
                               &NotificationSource::arrived);
}
