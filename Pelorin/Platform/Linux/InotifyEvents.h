#pragma once

#include <functional>

struct inotify_event;

// The events queued on a non-blocking inotify descriptor.
namespace InotifyEvents {

// Reads every event queued on `fd` and hands each to `each`, until none is left (or the
// descriptor fails).
void drain(int fd, const std::function<void(const inotify_event&)>& each);

} // namespace InotifyEvents
