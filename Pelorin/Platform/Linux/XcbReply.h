#pragma once

#include <cstdlib>
#include <memory>

// Owns what xcb hands back with malloc (replies, errors, events, key code lists) and frees it.
struct XcbFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;
