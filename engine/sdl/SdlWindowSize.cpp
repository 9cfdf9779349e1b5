/*
 * Takes the X11 display and window handles from SDL and asks the X server for the window's
 * geometry through them.
 */
#include "engine/sdl/SdlWindowSize.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if GELARION_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace engine::sdl {

std::optional<WindowPixels> actualWindowSize(SDL_Window* window) {
#if GELARION_HAVE_X11 && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    // False keeps events already queued on this connection; True would discard them before SDL
    // reads them.
    XSync(info.info.x11.display, False);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return std::nullopt;
    return WindowPixels{a.width, a.height};
#else
    (void)window;
    return std::nullopt;
#endif
}

}  // namespace engine::sdl
