#pragma once

#include "Pelorin/Platform/LocalConnection.h"

class QSocketNotifier;

// An accepted Unix-domain stream connection with non-blocking reads and buffered writes.
class UnixSocketConnection final : public LocalConnection {
    Q_OBJECT
public:
    // Takes ownership of the connected, non-blocking descriptor `fd`.
    explicit UnixSocketConnection(int fd, QObject* parent = nullptr);
    ~UnixSocketConnection() override;

    std::optional<Peer> peer() const override { return m_peer; }
    void write(const QByteArray& bytes) override;
    void close() override;

    // A peer that leaves this much unread is stuck; its connection is ended.
    static constexpr qsizetype maxUnsent = 16 * 1024 * 1024;

private:
    void readSome();
    void flush();

    int m_fd;
    std::optional<Peer> m_peer;
    QByteArray m_unsent;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
};
