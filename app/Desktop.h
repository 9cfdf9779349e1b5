// The desktop game: the window, the player's saved progress file and the host activity's
// banner strip, cards and links.
#pragma once

#include <chrono>

#include "app/RunnerOptions.h"

#include "engine/sdl/SdlDesktop.h"

// `started`: the start of main, where --frame-stats counts the first frame from. `clock` stands
// in for real time (tests); empty, the loop runs on the steady clock.
int runDesktopGame(const RunnerOptions& options, std::chrono::steady_clock::time_point started,
                   const engine::sdl::RealClock& clock = {});
