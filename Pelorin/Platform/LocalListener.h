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
    // socket of the user's left at `path` by an earlier run, on which nothing listens, is
    // replaced. False, with nothing listening, when the folder fails those checks, something
    // else lies at `path` or listens there, the path is too long for a socket, or the socket
    // can't be made. The socket is removed when the listener ends.
    virtual bool listen(const QString& path) = 0;

Q_SIGNALS:
    // A new connection; whoever receives it owns it.
    void connected(LocalConnection* connection);
};
