#pragma once

#include <QByteArray>
#include <QObject>

#include <optional>

// One accepted stream connection on a local socket, delivered on the main thread.
class LocalConnection : public QObject {
    Q_OBJECT
public:
    // The process at the other end and its user, as the system recorded them when it connected.
    struct Peer {
        qint64 pid = 0;
        quint32 uid = 0;

        bool operator==(const Peer&) const = default;
    };

    // Receives reach `received()` in pieces of at most this many bytes.
    static constexpr qsizetype maxReceive = 65536;

    using QObject::QObject;

    // Nothing when the system can't tell: such a peer is to be refused.
    virtual std::optional<Peer> peer() const = 0;
    // Queues `bytes` for the peer, in order. Nothing once the connection is closed.
    virtual void write(const QByteArray& bytes) = 0;
    // Ends the connection at once: nothing more is received or sent. `closed()` follows.
    virtual void close() = 0;

Q_SIGNALS:
    void received(const QByteArray& bytes);
    // Sent once, when the peer ended the connection, it failed, or `close()` ended it.
    void closed();
};
