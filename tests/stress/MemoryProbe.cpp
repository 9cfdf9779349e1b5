/*
 * Reports how much memory the process holds and whether it leaks, with the sanitizer build macro
 * choosing the source of all but the resident size.
 */
#include "MemoryProbe.h"

#include <malloc.h>

#include <fstream>
#include <string>

#if defined(GELARION_SANITIZED_BUILD)
#include <sanitizer/lsan_interface.h>
// The sanitizer runtime's count of bytes in use (its header does not ship with GCC 12).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace stress {

std::size_t heapInUse() {
#if defined(GELARION_SANITIZED_BUILD)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    // Blocks that malloc maps directly are counted in hblkhd and not in uordblks, so the sum needs
    // both.
    return m.uordblks + m.hblkhd;
#endif
}

long residentKiB() {
    std::ifstream in("/proc/self/status");
    // stol skips the blanks after the label and stops at the unit.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

bool leaksFound() {
#if defined(GELARION_SANITIZED_BUILD)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

bool haveLeakSanitizer() {
#if defined(GELARION_SANITIZED_BUILD)
    return true;
#else
    return false;
#endif
}

}  // namespace stress
