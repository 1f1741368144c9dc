#include "Pelorin/Platform/Linux/TcpListenerOwners.h"

#include <QFile>

#include <cstring>

namespace {

// The kernel's state number of a listening socket.
constexpr int listenState = 0x0A;

// An address as the tables write it: the bytes of the address in 32-bit words, each word printed
// in the machine's own byte order as 8 hexadecimal digits.
std::optional<QHostAddress> tableAddress(const QByteArray& hex)
{
    if (hex.size() != 8 && hex.size() != 32)
        return std::nullopt;
    quint8 bytes[16] = {};
    for (qsizetype word = 0; word < hex.size() / 8; ++word) {
        bool ok = false;
        const quint32 value = hex.mid(word * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        std::memcpy(bytes + word * 4, &value, 4);
    }
    if (hex.size() == 8) {
        quint32 ipv4 = 0;
        for (int i = 0; i < 4; ++i)
            ipv4 = (ipv4 << 8) | bytes[i];
        return QHostAddress(ipv4);
    }
    return QHostAddress(bytes);
}

// Whether a listener on `local` takes a connection to `target`.
bool takes(const QHostAddress& local, const QHostAddress& target)
{
    if (local == QHostAddress(QHostAddress::AnyIPv6))
        return true; // both families, unless the socket is IPv6 only: counted all the same
    if (local == QHostAddress(QHostAddress::AnyIPv4))
        return target.protocol() == QAbstractSocket::IPv4Protocol
            || target.isEqual(local, QHostAddress::ConvertV4MappedToIPv4);
    return local.isEqual(target, QHostAddress::ConvertV4MappedToIPv4);
}

} // namespace

std::optional<quint32> TcpListenerOwners::listenerOwner(const QByteArray& line,
                                                        const QList<QHostAddress>& addresses,
                                                        quint16 port)
{
    // "  0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000 …"
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 8 || !fields[0].endsWith(':'))
        return std::nullopt;
    bool ok = false;
    if (fields[3].toInt(&ok, 16) != listenState || !ok)
        return std::nullopt;
    const QByteArray& local = fields[1];
    const qsizetype colon = local.indexOf(':');
    if (colon < 0 || local.mid(colon + 1).toUInt(&ok, 16) != port || !ok)
        return std::nullopt;
    const std::optional<QHostAddress> address = tableAddress(local.left(colon));
    if (!address)
        return std::nullopt;
    bool matches = false;
    for (const QHostAddress& target : addresses)
        matches = matches || takes(*address, target);
    if (!matches)
        return std::nullopt;
    const quint32 uid = fields[7].toUInt(&ok);
    return ok ? std::optional<quint32>(uid) : std::nullopt;
}

std::optional<QSet<quint32>>
TcpListenerOwners::read(const QString& folder, const QList<QHostAddress>& addresses, quint16 port)
{
    std::optional<QSet<quint32>> owners;
    for (const QString& name : {QStringLiteral("tcp"), QStringLiteral("tcp6")}) {
        QFile table(folder + QLatin1Char('/') + name);
        if (!table.open(QIODevice::ReadOnly))
            continue;
        if (!owners)
            owners.emplace();
        qint64 taken = 0;
        char line[longestLine + 1];
        // Within a line longer than any of the table's: none of it is read as a line.
        bool skipping = false;
        while (taken < largestTable) {
            const qint64 got = table.readLine(line, sizeof line);
            if (got <= 0)
                break;
            taken += got;
            const bool ends = line[got - 1] == '\n';
            if (!skipping && ends) {
                if (const std::optional<quint32> uid =
                        listenerOwner(QByteArray::fromRawData(line, got), addresses, port))
                    owners->insert(*uid);
            }
            skipping = !ends;
        }
    }
    return owners;
}
