// The headless runner: boots the game exactly as a launch does on a window of the given size,
// then reads commands (wait, touches, background, dump, store, shot, quit) and prints every
// observable effect as "T KIND TEXT", T the virtual seconds since launch.
#pragma once

#include <iosfwd>

#include "app/RunnerOptions.h"

// Returns the exit status: 0 at end of input or quit, 2 for a bad command, 3 for a broken asset.
int runHeadless(const RunnerOptions& options, std::istream& script, std::ostream& out);
