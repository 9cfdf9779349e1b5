#include "ProcessMemory.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace bench {

double peakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    for (double kb = 0; status >> key;) {
        if (key == "VmHWM:" && status >> kb) return kb / 1024;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

double maxRssMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024;
}

}  // namespace bench
