/*
 * Collects written bytes and signals received ones until closed; after that both are dropped.
 */
#include "Support/FakeLocalConnection.h"

FakeLocalConnection::FakeLocalConnection(std::optional<Peer> peer, QObject* parent)
    : LocalConnection(parent), m_peer(peer)
{
}

void FakeLocalConnection::write(const QByteArray& bytes)
{
    if (!m_closed)
        m_written.append(bytes);
}

void FakeLocalConnection::close()
{
    if (m_closed)
        return;
    // Set before the signal, so a listener that calls close() again does not cause a second one.
    m_closed = true;
    Q_EMIT closed();
}

void FakeLocalConnection::receive(const QByteArray& bytes)
{
    if (!m_closed)
        Q_EMIT received(bytes);
}

QList<QByteArray> FakeLocalConnection::writtenLines() const
{
    QList<QByteArray> lines = m_written.split('\n');
    // A final newline leaves an empty last part: "a\nb\n" splits into three, and two lines remain.
    // An unfinished last line is kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
