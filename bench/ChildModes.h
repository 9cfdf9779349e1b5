// The ways this program runs as a fresh child process (see ChildProcess.h) instead of running
// benchmarks; each prints "KEY VALUE" lines and exits.
#pragma once

namespace bench {

inline constexpr const char* kLaunchOnceFlag = "--launch-once";
inline constexpr const char* kMemorySessionFlag = "--memory-session";
inline constexpr const char* kDesktopMemoryFlag = "--desktop-memory";

// One launch to the first drawn frame of the main menu; prints launch_ms.
int runLaunchOnce();
// `seconds` of virtual time played through the scenes; prints the peak memory.
int runMemorySession(double seconds);
// Every scene on the desktop backend's window at scale 1 or 2 (resized to the other scale and
// back in each); prints the peak memory.
int runDesktopMemorySession(int scale);

}  // namespace bench
