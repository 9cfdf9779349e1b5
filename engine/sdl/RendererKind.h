// Which SDL renderer the desktop window asks for (no SDL types, so the app can name it).
#pragma once

namespace engine::sdl {

enum class RendererKind {
    Automatic,    // accelerated on a real GPU, software where GL would run on the CPU
    Software,     // SDL's software renderer on the window surface
    Accelerated,  // whatever SDL accelerates with, even a software GL
};

}  // namespace engine::sdl
