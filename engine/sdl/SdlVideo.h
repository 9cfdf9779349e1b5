// Opening SDL's video on a real display. Without one SDL would fall back to drivers that draw
// into nothing (offscreen, dummy), and the game would run unseen; those are used only when
// SDL_VIDEODRIVER names them.
#pragma once

#include <optional>
#include <string>

namespace engine::sdl {

// Initialises SDL's video (counted: each success wants one closeVideo). On failure returns the
// one-line reason, naming the display, and leaves video closed.
std::optional<std::string> openVideo();
void closeVideo();

}  // namespace engine::sdl
