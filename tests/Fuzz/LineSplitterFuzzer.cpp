// Feeds arbitrary bytes, in reads of varying size, to the line splitter of the host's socket side
// and compares its lines with a plain split of the whole input.
#include "PelorinBridge/Limits.h"
#include "PelorinBridge/LineSplitter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the read size: 0 gives reads of 1 byte, 255 reads of up to 4081, so
    // lines get cut at many places.
    const std::size_t largestRead = std::size_t(data[0]) * 16 + 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    LineSplitter splitter;
    std::vector<std::string> lines;
    bool followed = true;
    for (std::size_t at = 0; at < input.size() && followed;) {
        const std::size_t n = std::min(largestRead, input.size() - at);
        followed = splitter.feed(input.substr(at, n), [&lines](std::string_view line) {
            if (line.empty() || line.size() > maxLine || line.find('\n') != std::string_view::npos)
                std::abort();
            lines.emplace_back(line);
        });
        at += n;
    }
    // Once feed() returns false the rest of the input was never handed over, so a comparison with
    // the whole of it would prove nothing.
    if (!followed)
        return 0;

    std::vector<std::string> expected;
    std::size_t start = 0;
    for (std::size_t newline = input.find('\n'); newline != std::string_view::npos;
         newline = input.find('\n', start)) {
        const std::string_view line = input.substr(start, newline - start);
        // Empty and over-long lines are left out here; a splitter that took the whole input must
        // have skipped them too.
        if (!line.empty() && line.size() <= maxLine)
            expected.emplace_back(line);
        start = newline + 1;
    }
    // What follows the last newline must still be pending: "ab\n\ncd" gives the one line "ab",
    // start 4 and 2 pending bytes.
    if (lines != expected || splitter.pendingSize() != input.size() - start)
        std::abort();
    return 0;
}
