// A software-rendered target in memory: an SDL_Surface with SDL's software renderer on it. It
// needs no video subsystem (no SDL_Init, no display), so tests and the headless runner use it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/DrawList.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

class OffscreenTarget {
  public:
    // The pixel format of a window on a 24-bit X display (XRGB8888): the one to measure with.
    static constexpr Uint32 kWindowFormat = SDL_PIXELFORMAT_RGB888;

    // A target of width x height pixels in `format`; check ok() (fails on a zero size or no
    // memory). The default keeps alpha, for screenshots.
    OffscreenTarget(int width, int height, Uint32 format = SDL_PIXELFORMAT_RGBA8888);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    SdlRenderer& renderer() { return *renderer_; }
    // Lists stay in points; drawn at `pixelsPerPoint` target pixels a point (a denser target).
    void drawAtScale(int pixelsPerPoint);

    // Every pixel, top row first, each 0xRRGGBBAA (opaque in a format without alpha).
    void readPixels(std::vector<std::uint32_t>& rgba) const;

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::string error_;
};

}  // namespace engine::sdl
