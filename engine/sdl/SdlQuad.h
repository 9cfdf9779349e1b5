// Recognises two triangles that together cover one rectangle with a part of the picture laid
// straight onto it (turned, scaled or mirrored as a whole), so the renderer can draw it as one
// SDL_RenderCopyEx instead of as two triangles.
#pragma once

#include <SDL.h>

#include <optional>

namespace engine::sdl {

struct RectCopy {
    SDL_FRect src{};        // the picture's part, in texels; may be fractional
    SDL_FPoint centre{};    // of the rectangle, in target pixels
    float width = 0;        // along the picture's rows
    float height = 0;       // along its columns
    double angle = 0;       // degrees clockwise, as SDL_RenderCopyEx turns; 0 <= angle < 360
    bool mirrored = false;  // flipped horizontally before the turn
    SDL_Color color{};      // the one colour of all six vertices
};

// `v` holds six vertices in target pixels (y down) with texture coordinates over a picture of
// the given size. Empty unless they form one such rectangle with one colour.
std::optional<RectCopy> rectCopyOf(const SDL_Vertex* v, int textureWidth, int textureHeight);

}  // namespace engine::sdl
