/*
 * Reads this process's memory figures from the Linux kernel, which counts them in kilobytes.
 */
#include "ProcessMemory.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace bench {

namespace {

// One "Key: N kB" line of /proc/self/status, in megabytes.
double statusMegabytes(const std::string& wanted) {
    std::ifstream status("/proc/self/status");
    std::string key;
    for (double kb = 0; status >> key;) {
        // The key keeps its colon, as the callers pass it; another line is skipped to its newline
        // so that the next read starts on a key.
        if (key == wanted && status >> kb) return kb / 1024;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

}  // namespace

double peakResidentMegabytes() {
    return statusMegabytes("VmHWM:");
}

double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}

double maxRssMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024;
}

}  // namespace bench
