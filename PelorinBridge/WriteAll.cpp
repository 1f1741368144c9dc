/*
 * Both functions gather the non-empty parts into one array of vectors and hand it to a shared
 * loop. They differ only in the system call they pass in: writev for descriptors, sendmsg for
 * sockets. After a partial write the loop edits the array in place, so the next call gets just
 * what is still unsent.
 */
#include "PelorinBridge/WriteAll.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>

namespace {

constexpr std::size_t maxParts = 4;

template <typename Write>
bool writeParts(std::initializer_list<std::string_view> parts, Write write)
{
    iovec vectors[maxParts];
    std::size_t count = 0;
    for (std::string_view part : parts) {
        if (part.empty())
            continue;
        // A fifth non-empty part fails here, before a single byte is written.
        if (count == maxParts)
            return false;
        vectors[count++] = {const_cast<char*>(part.data()), part.size()};
    }
    iovec* next = vectors;
    while (count > 0) {
        const ssize_t written = write(next, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        auto left = std::size_t(written);
        // With parts of 4 and 10 bytes and 6 written, the first is passed over, left drops to 2,
        // and the second resumes at its byte 2 with 8 to go.
        while (count > 0 && left >= next->iov_len) {
            left -= next->iov_len;
            ++next;
            --count;
        }
        if (count > 0) {
            next->iov_base = static_cast<char*>(next->iov_base) + left;
            next->iov_len -= left;
        }
    }
    return true;
}

} // namespace

bool writeAll(std::initializer_list<std::string_view> parts, int fd)
{
    return writeParts(parts, [fd](iovec* vectors, std::size_t count) {
        return ::writev(fd, vectors, int(count));
    });
}

bool sendAll(std::initializer_list<std::string_view> parts, int fd)
{
    return writeParts(parts, [fd](iovec* vectors, std::size_t count) {
        msghdr message{};
        message.msg_iov = vectors;
        message.msg_iovlen = count;
        return ::sendmsg(fd, &message, MSG_NOSIGNAL);
    });
}
