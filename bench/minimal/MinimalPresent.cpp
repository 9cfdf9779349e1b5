// The yardstick for the game's first frame: a minimal SDL program that opens a window, creates
// SDL's default renderer, clears and presents once, then prints the milliseconds from the start
// of main to that present (and the renderer's name) and quits.
#include <SDL.h>

#include <chrono>
#include <cstdio>

int main(int, char**) {
    const auto start = std::chrono::steady_clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "error: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w =
        SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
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
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
