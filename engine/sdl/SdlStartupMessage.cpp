#include "engine/sdl/SdlStartupMessage.h"

#include <SDL.h>

#include <cstdlib>

namespace engine::sdl {

bool showStartupMessage(const std::string& title, const std::string& text) {
    // With no display at all there is nobody to show it to; standard error has it already.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return false;
    // SDL shows a simple message box without being initialised and without a window.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) ==
           0;
}

}  // namespace engine::sdl
