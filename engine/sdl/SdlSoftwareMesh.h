// SDL 2.26's software triangle rasteriser multiplies a texel coordinate by the triangle's
// fixed-point area in 32 bits, which overflows on big textured triangles: they sample the wrong
// part of the picture, or read past its end. Triangles are split until that product fits.
#pragma once

#include <SDL.h>

#include <vector>

namespace engine::sdl {

// Whether the software rasteriser interpolates `tri` (three vertices in logical pixels, drawn
// at `scaleX` x `scaleY` output pixels each) over a picture of this size without overflow.
bool fitsSoftwareRasteriser(const SDL_Vertex* tri, int textureWidth, int textureHeight,
                            float scaleX = 1, float scaleY = 1);

// Appends `tri` to `out`, split at its edges' midpoints into as many triangles as it needs to
// fit. Allocates only when `out` grows past its capacity.
void appendSoftwareTriangle(std::vector<SDL_Vertex>& out, const SDL_Vertex* tri, int textureWidth,
                            int textureHeight, float scaleX = 1, float scaleY = 1);

}  // namespace engine::sdl
