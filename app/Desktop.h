// The desktop game: the window, the player's saved progress file and the host activity's
// banner strip, cards and links.
#pragma once

#include <chrono>
#include <functional>

#include "app/RunnerOptions.h"

#include "engine/sdl/SdlDesktop.h"

// `started`: the start of main, where --frame-stats counts the first frame from. `clock` stands
// in for real time (tests); empty, the loop runs on the steady clock. `packChecked`, when given,
// waits for the asset pack's check (started before, running while the video starts) and says
// whether the pack is whole; a broken one ends the game before anything else is said or opened,
// with the asset error's status.
int runDesktopGame(const RunnerOptions& options, std::chrono::steady_clock::time_point started,
                   const engine::sdl::RealClock& clock = {},
                   const std::function<bool()>& packChecked = {});
