#pragma once
// The allocator's settings for a long-lived process.

namespace memory {

// Fixes glibc's allocation thresholds at start-up. Left to itself the
// allocator raises its mmap threshold after the first large blocks are freed
// and then hands later ones back to the system at every free: a document
// written after other work then faults in its megabytes of zip buffers anew
// each time (about three times slower). Fixed thresholds keep large blocks
// mapped (up to a bounded amount of free memory) and reused.
void fixAllocatorThresholds();

} // namespace memory
