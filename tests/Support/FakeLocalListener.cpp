#include "Support/FakeLocalListener.h"

bool FakeLocalListener::listen(const QString& listenPath)
{
    path = listenPath;
    return !failListen;
}

QPointer<FakeLocalConnection>
FakeLocalListener::connectPeer(std::optional<LocalConnection::Peer> peer)
{
    // Parented here until the receiver takes it, so that nothing leaks when nobody does.
    auto* connection = new FakeLocalConnection(peer, this);
    QPointer<FakeLocalConnection> pointer(connection);
    Q_EMIT connected(connection);
    return pointer;
}
