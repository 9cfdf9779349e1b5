// Picks the windowing system from the environment instead of letting SDL try every driver:
// the others print their own complaints and the last ones show nothing.
#include "engine/sdl/SdlVideo.h"

#include <SDL.h>

#include <cstdlib>

namespace engine::sdl {

namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool initWith(const char* driver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

std::optional<std::string> openVideo() {
    if (const char* asked = env("SDL_VIDEODRIVER")) {
        // Whatever it names, dummy included: the developer asked for it.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return std::nullopt;
        return std::string("cannot start video driver \"") + asked + "\": " + SDL_GetError();
    }
    const char* x11 = env("DISPLAY");
    const char* wayland = env("WAYLAND_DISPLAY");
    if (!x11 && !wayland) return std::string("no display: DISPLAY and WAYLAND_DISPLAY are not set");
    if (x11 && initWith("x11")) return std::nullopt;
    if (wayland && initWith("wayland")) return std::nullopt;
    std::string why = "cannot open display";
    if (x11) why += std::string(" \"") + x11 + "\" (DISPLAY)";
    if (wayland) why += std::string(x11 ? " or" : "") + " \"" + wayland + "\" (WAYLAND_DISPLAY)";
    return why;
}

void closeVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace engine::sdl
