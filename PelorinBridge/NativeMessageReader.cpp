/*
 * Takes length-prefixed messages off a stream, header first and then the body, both through
 * readExactly().
 */
#include "PelorinBridge/NativeMessageReader.h"

#include "PelorinBridge/Limits.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

NativeMessageReader::NativeMessageReader(int fd)
    : m_read([fd](void* buffer, std::size_t count) { return long(::read(fd, buffer, count)); })
{
}

NativeMessageReader::NativeMessageReader(Read read) : m_read(std::move(read)) {}

std::optional<std::string> NativeMessageReader::next()
{
    char header[4];
    if (!readExactly(sizeof header, header))
        return std::nullopt;
    std::uint32_t length;
    std::memcpy(&length, header, sizeof length);
    // Checked before the body is allocated, so a bad length can't claim much memory: 1048575
    // passes, 1048576 doesn't.
    if (length == 0 || length >= maxLine)
        return std::nullopt;
    std::string body(length, '\0');
    if (!readExactly(length, body.data()))
        return std::nullopt;
    return body;
}

bool NativeMessageReader::readExactly(std::size_t count, char* into)
{
    std::size_t done = 0;
    while (done < count) {
        // A pipe may give fewer bytes than asked for, so each read continues where the last one
        // stopped.
        const long got = m_read(into + done, count - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}
