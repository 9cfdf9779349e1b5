// The desktop game: the window, the player's saved progress file and the host activity's
// banner strip, cards and links.
#pragma once

#include <chrono>

#include "app/RunnerOptions.h"

// `started`: the start of main, where --frame-stats counts the first frame from.
int runDesktopGame(const RunnerOptions& options, std::chrono::steady_clock::time_point started);
