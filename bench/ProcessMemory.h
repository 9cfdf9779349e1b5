// This process's peak resident memory, as the kernel counts it.
#pragma once

namespace bench {

// VmHWM from /proc/self/status, in megabytes (0 when unreadable).
double peakResidentMegabytes();
// VmRSS from /proc/self/status, in megabytes: what is resident now (0 when unreadable).
double residentMegabytes();
// getrusage's ru_maxrss, in megabytes.
double maxRssMegabytes();

}  // namespace bench
