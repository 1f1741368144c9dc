// Reads arbitrary bytes as an HTTP answer of a server (length, chunks, or until the connection
// closes; the first byte says whether it has closed) and its body as a cover search's answer:
// a body never outgrows the bytes it came in, and a cover address is always https.
#include "Pelorin/Core/Widgets/NowPlaying.h"
#include "Pelorin/Platform/Linux/LocalHttpExchange.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool closed = data[0] & 1;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    int status = 0;
    QByteArray body;
    if (LocalHttpExchange::parse(bytes, closed, status, body) && body.size() > bytes.size())
        __builtin_trap();
    for (const QByteArray& answer : {bytes, body}) {
        if (const std::optional<QUrl> cover = NowPlaying::coverURL(answer)) {
            if (cover->scheme() != QLatin1String("https") || cover->host().isEmpty())
                __builtin_trap();
        }
    }
    return 0;
}
