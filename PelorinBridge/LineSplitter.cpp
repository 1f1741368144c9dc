/*
 * Buffers stream bytes until a newline completes a line, without searching again the part already
 * known to hold none.
 */
#include "PelorinBridge/LineSplitter.h"

#include "PelorinBridge/Limits.h"

bool LineSplitter::feed(std::string_view bytes, const Line& line)
{
    m_pending.append(bytes);
    std::size_t newline = m_pending.find('\n', m_scanned);
    if (newline == std::string::npos) {
        m_scanned = m_pending.size();
        return m_pending.size() <= maxLine;
    }
    std::size_t start = 0;
    while (newline != std::string::npos) {
        const std::size_t length = newline - start;
        if (length > 0 && length <= maxLine)
            line(std::string_view(m_pending).substr(start, length));
        start = newline + 1;
        newline = m_pending.find('\n', start);
    }
    // The views given to `line` point into m_pending, so its bytes are erased only after the last
    // call.
    m_pending.erase(0, start);
    m_scanned = m_pending.size();
    return true;
}
