// A picture's part turned (and scaled or mirrored with it) straight into a software target,
// filtered linearly. Each pixel depends only on where it is, never on the target's box, so a
// turned picture drawn in pieces is the picture drawn whole. Knows nothing of SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sdl/SoftwarePixels.h"

namespace engine::sdl::pixels {

// Where each target pixel's centre falls on the picture: at pixel (x, y) the texel position is
// (u, v) = (u0, v0) + (x - x0) * (dux, dvx) + (y - y0) * (duy, dvy), from pixel (x0, y0).
struct Turn {
    int x0 = 0, y0 = 0;
    double u0 = 0, v0 = 0;
    double dux = 0, dvx = 0, duy = 0, dvy = 0;
    Box part;   // texels drawn; a pixel whose centre falls outside is left alone
    Box reach;  // target pixels the part can fall on
};

// Limits of what turnRect draws (it draws nothing beyond them): pixels from the first, texels a
// pixel steps, texel positions.
constexpr int kTurnMaxPixels = 1 << 16;
constexpr double kTurnMaxStep = 1 << 12;
constexpr double kTurnMaxTexel = 1 << 24;

// Draws the part, each pixel mixed from the four texels around its centre (the part's edge
// texels held past its edges), combined with `tint` and `mode`. `scratch` is reused.
void turnRect(const Target& target, const Turn& turn, const Source& source, Tint tint, Mode mode,
              std::vector<std::uint32_t>& scratch);

}  // namespace engine::sdl::pixels
