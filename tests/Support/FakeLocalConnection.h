#pragma once

#include "Pelorin/Platform/LocalConnection.h"

#include <QList>

// A connection that a test drives: it receives what the test sends and records what is written.
class FakeLocalConnection final : public LocalConnection {
    Q_OBJECT
public:
    explicit FakeLocalConnection(std::optional<Peer> peer, QObject* parent = nullptr);

    std::optional<Peer> peer() const override { return m_peer; }
    // Recorded, unless closed.
    void write(const QByteArray& bytes) override;
    // Ends the connection and sends `closed()` at once (the stricter order for the owner).
    void close() override;

    // Bytes from the peer, as one receive.
    void receive(const QByteArray& bytes);
    // The peer ends the connection.
    void hangUp() { close(); }

    bool isClosed() const { return m_closed; }
    // Everything written, concatenated.
    QByteArray written() const { return m_written; }
    // The written lines, without their newlines.
    QList<QByteArray> writtenLines() const;

private:
    std::optional<Peer> m_peer;
    QByteArray m_written;
    bool m_closed = false;
};
