/*
 * Passes a draw list to the SDL screenshot writer, or fails with a reason in builds without SDL.
 */
#include "app/Screenshot.h"

#if GELARION_HAVE_SDL
#include "engine/sdl/SdlScreenshot.h"
#endif

bool writeScreenshot(const engine::DrawList& list, const std::string& path, std::string& error) {
#if GELARION_HAVE_SDL
    return engine::sdl::writeScreenshot(list, path, &error);
#else
    error = "no renderer";
    return false;
#endif
}
