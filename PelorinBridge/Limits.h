#pragma once

#include <cstddef>

// The size limit of one message in either direction: a line read from Pelorin's socket may hold up
// to this many bytes, a message from the browser must be shorter.
inline constexpr std::size_t maxLine = std::size_t(1) << 20;
