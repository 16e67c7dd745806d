#include "platform/runtime/Heap.h"

#include <malloc.h>

#include "platform/runtime/Runtime.h"

namespace platform::runtime {

void Heap::keep() {
#if defined(__GLIBC__)
    // Fixed values also turn off glibc's own sliding thresholds.
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

void Heap::trimSoon() {
    static Handle pending;
    pending = Runtime::get().setTimeout(kTrimDelayMs, [] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

}  // namespace platform::runtime
