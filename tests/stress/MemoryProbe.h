// Memory in use by this process: the allocator's bytes in use (glibc's count, or the
// sanitizer allocator's in the sanitizer build) and the resident set, for long-session tests.
#pragma once

#include <cstddef>

namespace stress {

// Bytes handed out by malloc and not yet freed.
std::size_t heapInUse();
// Resident memory in KiB, from /proc/self/status (0 when unreadable).
long residentKiB();
// In the sanitizer build, runs LeakSanitizer now and returns whether it found leaks (printing
// them); elsewhere false.
bool leaksFound();
// Whether LeakSanitizer is in this build.
bool haveLeakSanitizer();

}  // namespace stress
