#pragma once

namespace platform::runtime {

// The allocator's settings for a long-running client. By default glibc hands large blocks back to
// the system as soon as they are freed and grows its mmap threshold only as it goes, so a path
// that allocates and frees the same large buffers for every message pays for page faults each
// time. Keeping the heap makes those blocks come back from the free lists; what a finished
// stretch of work leaves free (start-up, a screen left behind) goes back with trimSoon().
class Heap {
public:
    // Blocks up to kMmapThreshold come from the heap; free memory at its top is given back only
    // past kTrimThreshold. Called once at start, before the first large allocation.
    static void keep();
    // Gives free memory back to the system kTrimDelayMs from now, once the work under way (a
    // screen's transition) is over; a later call moves it back.
    static void trimSoon();

    static constexpr int kMmapThreshold = 32 * 1024 * 1024;
    static constexpr int kTrimThreshold = 8 * 1024 * 1024;
    static constexpr int kTrimDelayMs = 1000;
};

}  // namespace platform::runtime
