#pragma once

// The C library's heap of this process.
class ProcessHeap {
public:
    ProcessHeap() = delete;

    // Hands the heap's free pages back to the system. The allocator keeps what a freed view held
    // for later allocations, so the process would stay at the size of its largest window.
    static void releaseFree();
};
