/*
 * Frames lines for the browser, with header and body sent as one unit.
 */
#include "PelorinBridge/NativeMessageWriter.h"

#include "PelorinBridge/Limits.h"
#include "PelorinBridge/WriteAll.h"

#include <cstdint>
#include <cstring>

NativeMessageWriter::NativeMessageWriter(int fd) : m_fd(fd) {}

bool NativeMessageWriter::write(std::string_view line)
{
    if (line.empty() || line.size() > maxLine)
        return false;
    const auto length = std::uint32_t(line.size());
    char header[sizeof length];
    std::memcpy(header, &length, sizeof length);
    // Held for the whole frame: two threads writing at once would otherwise mix their headers and
    // bodies.
    std::lock_guard lock(m_lock);
    return writeAll({std::string_view(header, sizeof header), line}, m_fd);
}
