// Which SDL renderer draws the window. A graphics card gets the accelerated (vsynced) one; where
// that would be a GL rasteriser running on the CPU (llvmpipe and its kin, as on a machine
// without a GPU), SDL's software renderer drawing straight into the window's surface costs far
// less CPU and memory, so it is taken instead.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/sdl/RendererKind.h"

namespace engine::sdl {

// Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
bool isSoftwareGl(std::string_view glRenderer);

// Whether `dev` holds a graphics device node (dri/card*, dri/renderD*, nvidia0). Without one
// any GL there is can only be a software one.
bool hasGpuDevice(const std::filesystem::path& dev = "/dev");

struct MadeRenderer {
    SDL_Renderer* renderer = nullptr;  // null: none could be made (SDL_GetError says why)
    bool software = false;
    std::string why;  // how the choice was made, for the log
};
MadeRenderer makeRenderer(SDL_Window* window, RendererKind kind);

}  // namespace engine::sdl
