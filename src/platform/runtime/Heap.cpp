#include "platform/runtime/Heap.h"

#include <malloc.h>

namespace platform::runtime {

void Heap::keep() {
#if defined(__GLIBC__)
    // Fixed values also turn off glibc's own sliding thresholds.
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

}  // namespace platform::runtime
