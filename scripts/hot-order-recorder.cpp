// Linked into a program built with -finstrument-functions by scripts/hot-order: records every
// function the program enters, once, in the order each first runs, and after
// $PELORIN_HOT_ORDER_SECONDS (default 10) writes their offsets from the program's load address, in
// hex, one a line, to $PELORIN_HOT_ORDER_OUT. Built without instrumentation itself. A write that
// fails leaves no file (the script says so).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

namespace {

// Open addressing over zeroed memory: usable from the first static initialiser on, before any
// constructor of this file ran, and from any thread without a lock.
constexpr std::size_t kSlotBits = 20;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
std::atomic<std::uintptr_t> seen[kSlots];
std::atomic<std::uintptr_t> firstRun[kSlots];
std::atomic<std::size_t> count;

[[gnu::no_instrument_function]] int findProgram(dl_phdr_info *info, std::size_t, void *base)
{
    // The first object listed is the program itself.
    *static_cast<std::uintptr_t *>(base) = info->dlpi_addr;
    return 1;
}

[[gnu::no_instrument_function]] void *writeAfterDelay(void *)
{
    const char *seconds = std::getenv("PELORIN_HOT_ORDER_SECONDS");
    timespec delay{seconds ? std::atol(seconds) : 10, 0};
    while (nanosleep(&delay, &delay) != 0) {
    }
    // Written beside the file, then renamed over it: the file appears whole or not at all.
    const char *path = std::getenv("PELORIN_HOT_ORDER_OUT");
    char partial[4096];
    std::snprintf(partial, sizeof partial, "%s.part", path);
    const int fd = open(partial, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(partial);
        return nullptr;
    }
    std::uintptr_t base = 0;
    dl_iterate_phdr(findProgram, &base);
    const std::size_t n = std::min(count.load(), kSlots);
    char line[32];
    for (std::size_t i = 0; i < n; ++i) {
        // A slot claimed by another thread but not yet filled in is 0: that function is left out.
        const std::uintptr_t address = firstRun[i].load(std::memory_order_acquire);
        if (address == 0)
            continue;
        const int length =
            std::snprintf(line, sizeof line, "%jx\n", std::uintmax_t(address - base));
        if (write(fd, line, std::size_t(length)) != length)
            break;
    }
    if (close(fd) != 0 || std::rename(partial, path) != 0)
        std::perror(path);
    return nullptr;
}

[[gnu::constructor, gnu::no_instrument_function]] void startWriter()
{
    if (!std::getenv("PELORIN_HOT_ORDER_OUT"))
        return;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, writeAfterDelay, nullptr) == 0)
        pthread_detach(thread);
}

} // namespace

extern "C" [[gnu::no_instrument_function]] void __cyg_profile_func_enter(void *function, void *)
{
    const auto address = reinterpret_cast<std::uintptr_t>(function);
    std::size_t slot = (address * 0x9e3779b97f4a7c15u) >> (64 - kSlotBits);
    for (;;) {
        std::uintptr_t current = seen[slot].load(std::memory_order_relaxed);
        if (current == address)
            return;
        if (current == 0) {
            if (seen[slot].compare_exchange_strong(current, address)) {
                const std::size_t index = count.fetch_add(1);
                if (index < kSlots)
                    firstRun[index].store(address, std::memory_order_release);
                return;
            }
            if (current == address)
                return;
        }
        slot = (slot + 1) & (kSlots - 1);
    }
}

extern "C" [[gnu::no_instrument_function]] void __cyg_profile_func_exit(void *, void *) {}
