// The desktop game: the window, the player's saved progress file and the host activity's
// banner strip, cards and links.
#pragma once

#include "app/RunnerOptions.h"

#include "engine/sdl/SdlDesktop.h"

// `clock` stands in for real time (tests); empty, the loop runs on the steady clock.
int runDesktopGame(const RunnerOptions& options, const engine::sdl::RealClock& clock = {});
