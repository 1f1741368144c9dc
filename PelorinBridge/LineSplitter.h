#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Cuts the bytes read from a stream into lines ended by a newline byte.
class LineSplitter {
public:
    using Line = std::function<void(std::string_view line)>;

    // Takes the bytes of one read and hands each complete line, without its newline, to `line`,
    // in order. Empty lines and lines longer than maxLine are skipped. False when more than
    // maxLine bytes are pending without a newline: the stream can't be followed any more and must
    // end (the pending bytes are never handed on).
    bool feed(std::string_view bytes, const Line& line);

    // Bytes received that don't end in a newline yet.
    std::size_t pendingSize() const { return m_pending.size(); }

private:
    std::string m_pending;
    // The first bytes of m_pending that are known to hold no newline.
    std::size_t m_scanned = 0;
};
