// Feeds arbitrary bytes to the bridge server's line buffer, in pieces whose sizes the input
// chooses, and parses every line it yields.
#include "Pelorin/Core/BridgeLineBuffer.h"
#include "Pelorin/Core/BridgeMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the piece size, so that lines split at every place.
    const size_t piece = size_t(data[0]) + 1;
    ++data;
    --size;

    BridgeLineBuffer buffer;
    for (size_t offset = 0; offset < size && !buffer.hasOverflowed(); offset += piece) {
        const size_t count = size - offset < piece ? size - offset : piece;
        const QByteArray bytes(reinterpret_cast<const char*>(data + offset), qsizetype(count));
        for (const QByteArray& line : buffer.append(bytes)) {
            if (line.contains('\n') || line.size() > BridgeLineBuffer::maxLine)
                __builtin_trap();
            if (const std::optional<BridgeMessage> message = BridgeMessage::parse(line)) {
                if (message->type != BridgeMessage::Type::hello && !message->pids.isEmpty())
                    __builtin_trap();
                if (message->url && (!message->url->isValid() || message->urlUnreadable))
                    __builtin_trap();
            }
        }
        if (buffer.pending() > BridgeLineBuffer::maxLine)
            __builtin_trap();
    }
    return 0;
}
