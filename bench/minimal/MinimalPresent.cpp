// The yardstick for the game's desktop figures: a minimal SDL program that opens a window,
// creates a renderer, clears and presents, then prints the milliseconds from the start of main
// to the first present (and the renderer's name) and quits.
//   minimal_present [--software] [--window WxH] [--seconds S] [--peak]
// --software: SDL's software renderer, the one the game draws with where the GPU is a CPU
// rasteriser. --seconds: keep clearing and presenting one frame every 1/60 s for S seconds (the
// cost of drawing anything at all); --window: its size in pixels (default 1024x768); --peak: at
// the end, print the process's peak resident memory as "peak_MB N" (what any window costs).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "ProcessMemory.h"

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    bool software = false, peak = false;
    int width = 1024, height = 768;
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0) {
            software = true;
        } else if (std::strcmp(argv[i], "--window") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 ||
                height <= 0) {
                std::fprintf(stderr, "error: bad --window\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--peak") == 0) {
            peak = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: minimal_present [--software] [--window WxH] [--seconds S] "
                         "[--peak]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "error: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, 0);
    SDL_Renderer* r = nullptr;
    if (w && software) {
        // As the game does: straight into the window's surface, no GL emulation.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    } else if (w) {
        r = SDL_CreateRenderer(w, -1, 0);
    }
    if (!r) {
        std::fprintf(stderr, "error: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    std::printf("first frame %.2f ms (%s renderer)\n", ms, info.name);
    std::fflush(stdout);
    if (seconds > 0) {
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        for (long frame = 1;; ++frame) {
            const auto due = t0 + std::chrono::microseconds(frame * 1'000'000 / 60);
            if (due - t0 > std::chrono::duration<double>(seconds)) break;
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(frame & 1), 0, 0, 255);
            SDL_RenderClear(r);
            SDL_RenderPresent(r);
            std::this_thread::sleep_until(due);
        }
    }
    if (peak) std::printf("peak_MB %.2f\n", bench::peakResidentMegabytes());
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
