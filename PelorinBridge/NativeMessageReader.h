#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Reads the browser's native messages from a stream: each is a 4-byte length in the machine's
// byte order followed by that many bytes. The stream is read exactly, never past the message at
// hand, so nothing is held back in a buffer.
class NativeMessageReader {
public:
    // Reads like ::read: the byte count, 0 at the end of input, or -1 with errno set.
    using Read = std::function<long(void* buffer, std::size_t count)>;

    explicit NativeMessageReader(int fd);
    explicit NativeMessageReader(Read read);

    // The next message's bytes. Nothing at the end of input, on a read error (a partly read
    // message is discarded) and on a length of 0 or of maxLine or more, whose bytes are not read:
    // each of these ends the conversation with the browser.
    std::optional<std::string> next();

private:
    bool readExactly(std::size_t count, char* into);

    Read m_read;
};
