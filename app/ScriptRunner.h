// The headless runner: boots the game exactly as a launch does on a window of the given size,
// then reads commands (wait, touches, background, dump, store, shot, quit) and prints every
// observable effect as "T KIND TEXT", T the virtual seconds since launch.
#pragma once

#include <iosfwd>
#include <string>

#include "app/RunnerOptions.h"

// How a run reports. The defaults are the runner's own: "ready" after each command, errors on
// `out` as "error: line N: WHY".
struct HeadlessRun {
    bool readyLines = true;
    int firstLine = 1;               // the line number of the script's first line
    std::ostream* errors = nullptr;  // none: errors go to `out`
    std::string errorPrefix;         // before "line N" in an error
};

// Returns the exit status: 0 at end of input or quit, 2 for a bad command, 3 for a broken asset.
int runHeadless(const RunnerOptions& options, std::istream& script, std::ostream& out,
                const HeadlessRun& how = {});
