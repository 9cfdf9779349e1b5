// The ways this program runs as a fresh child process (see ChildProcess.h) instead of running
// benchmarks; each prints "KEY VALUE" lines and exits.
#pragma once

namespace bench {

inline constexpr const char* kLaunchOnceFlag = "--launch-once";
inline constexpr const char* kMemorySessionFlag = "--memory-session";

// One launch to the first drawn frame of the main menu; prints launch_ms.
int runLaunchOnce();
// `seconds` of virtual time played through the scenes; prints the peak memory.
int runMemorySession(double seconds);

}  // namespace bench
