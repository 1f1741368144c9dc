// Feeds arbitrary bytes to the host's standard-input side: frames read in reads of varying size,
// each accepted message forwarded through a link that has no socket (so only its tab memory and
// line compaction run).
#include "PelorinBridge/Limits.h"
#include "PelorinBridge/Link.h"
#include "PelorinBridge/NativeMessageReader.h"
#include "PelorinBridge/NativeMessageWriter.h"
#include "PelorinBridge/TabReport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the largest read, so that frames arrive split in many ways.
    const std::size_t largestRead = std::size_t(data[0] % 16) + 1;
    const std::uint8_t* input = data + 1;
    const std::size_t length = size - 1;
    std::size_t at = 0;
    NativeMessageReader reader([&](void* buffer, std::size_t count) {
        const std::size_t n = std::min({count, length - at, largestRead});
        std::memcpy(buffer, input + at, n);
        at += n;
        return long(n);
    });

    static NativeMessageWriter out(-1);
    static Link link(std::nullopt, "{}", out);
    while (auto message = reader.next()) {
        if (message->empty() || message->size() >= maxLine)
            std::abort();
        TabReport::matches(*message);
        link.forward(std::move(*message));
    }
    if (at > length)
        std::abort();
    return 0;
}
