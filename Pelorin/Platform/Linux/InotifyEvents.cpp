/*
 * Reads an inotify descriptor until nothing is queued and hands each event to a callback. The
 * descriptor must be non-blocking, or the read after the last event waits.
 */
#include "Pelorin/Platform/Linux/InotifyEvents.h"

#include <cerrno>
#include <climits>

#include <sys/inotify.h>
#include <unistd.h>

void InotifyEvents::drain(int fd, const std::function<void(const inotify_event&)>& each)
{
    // Room for many events of the longest name.
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return; // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The length covers the name with its padding: a 16-byte header with a length of 16
            // moves on by 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
            each(*event);
        }
    }
}
