// A message shown before the game has a window, for a reason it cannot start (the saved progress
// in use by another game, or from a newer version). Needs no display: without one it only fails.
#pragma once

#include <string>

namespace engine::sdl {

// Blocks until the player closes it; false when no message could be shown.
bool showStartupMessage(const std::string& title, const std::string& text);

}  // namespace engine::sdl
