#pragma once

#include <QObject>
#include <QString>

class LocalConnection;

// Listens for stream connections on a socket file that only the user can reach.
class LocalListener : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts listening at `path`, in place of any earlier socket. The folder that holds it must
    // already exist, belong to the user, not be a link and be closed to everyone else (0700); a
    // file left at `path` by an earlier run is replaced. False, with nothing listening, when the
    // folder fails those checks, the path is too long for a socket, or the socket can't be made.
    virtual bool listen(const QString& path) = 0;

Q_SIGNALS:
    // A new connection; whoever receives it owns it.
    void connected(LocalConnection* connection);
};
