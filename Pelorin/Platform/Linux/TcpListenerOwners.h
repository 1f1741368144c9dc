#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Who listens on a TCP port of this machine: the user ids of the listening sockets that would
// take a connection to an address and port, read from the kernel's tables of TCP sockets
// ("tcp" and "tcp6" in /proc/net). A listener on the wildcard address of its family takes
// connections to every address; one on "::" also takes IPv4 ones. The tables are read a line at a
// time, at most `largestTable` bytes of each: call it off the main thread.
class TcpListenerOwners {
public:
    static constexpr qint64 largestTable = 64 << 20;
    static constexpr qsizetype longestLine = 512;

    // The owners' user ids from the tables in `folder` (normally "/proc/net"); none when neither
    // table could be read.
    static std::optional<QSet<quint32>> read(const QString& folder,
                                             const QList<QHostAddress>& addresses, quint16 port);

    // The owner of the socket of one line of a table when it listens where `addresses` and
    // `port` say; none for any other line (the heading, another state, port or address, a line
    // that doesn't parse).
    static std::optional<quint32> listenerOwner(const QByteArray& line,
                                                const QList<QHostAddress>& addresses, quint16 port);
};
