#include "platform/core/memory.h"

#include <malloc.h>

namespace memory {

void fixAllocatorThresholds()
{
    // Blocks below 32 MiB come from the heap; up to 64 MiB of freed heap at
    // its top is kept for reuse rather than trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

} // namespace memory
