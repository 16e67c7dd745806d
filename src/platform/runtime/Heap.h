#pragma once

namespace platform::runtime {

// The allocator's settings for a long-running client. By default glibc hands large blocks back to
// the system as soon as they are freed and grows its mmap threshold only as it goes, so a path
// that allocates and frees the same large buffers for every message pays for page faults each
// time. Keeping the heap makes those blocks come back from the free lists.
class Heap {
public:
    // Blocks up to kMmapThreshold come from the heap; free memory at its top is given back only
    // past kTrimThreshold. Called once at start, before the first large allocation.
    static void keep();

    static constexpr int kMmapThreshold = 32 * 1024 * 1024;
    static constexpr int kTrimThreshold = 128 * 1024 * 1024;
};

}  // namespace platform::runtime
