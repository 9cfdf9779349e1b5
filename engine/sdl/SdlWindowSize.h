// The size a window really has on the screen, asked of the window system itself. SDL records
// the size it asked for: a full-screen request that no window manager carries out leaves SDL
// believing the window fills the screen while it keeps its old size.
#pragma once

#include <optional>

struct SDL_Window;

namespace engine::sdl {

struct WindowPixels {
    int width = 0, height = 0;
    bool operator==(const WindowPixels&) const = default;
};

// None where the window system cannot be asked (not X11, or built without it).
std::optional<WindowPixels> actualWindowSize(SDL_Window* window);

}  // namespace engine::sdl
