#pragma once

#include <mutex>
#include <string_view>

// Writes lines to the browser as native messages: a 4-byte length in the machine's byte order,
// then the bytes. One frame is written whole before the next begins.
class NativeMessageWriter {
public:
    explicit NativeMessageWriter(int fd);

    // Writes one frame. A line that is empty or longer than maxLine is refused; a frame that can't
    // be written completely (the browser stopped reading) is abandoned. False in both cases.
    bool write(std::string_view line);

private:
    std::mutex m_lock;
    const int m_fd;
};
