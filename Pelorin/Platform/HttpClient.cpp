/*
 * Scans a response's headers in order; later repeats are reachable only through `headers`.
 */
#include "Pelorin/Platform/HttpClient.h"

QByteArray HttpClient::Response::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}
