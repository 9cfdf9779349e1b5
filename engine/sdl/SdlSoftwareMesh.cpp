// Splitting textured triangles for the software rasteriser. Its limit, from its source: points
// are in half pixels, so the area term is four times the doubled pixel area, and it is
// multiplied by the third vertex's texel coordinate in an int.
#include "engine/sdl/SdlSoftwareMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::sdl {

namespace {

// Half of INT_MAX, for the rasteriser's own rounding of vertices to whole pixels.
constexpr double kProductLimit = 1073741824.0;
// Each split quarters the area; six (4,096 pieces at most, 240 KB of vertices) cover a picture
// of the largest size stretched over a 4K screen. A bigger triangle (a hostile size) is drawn
// with the pieces it has rather than split without bound.
constexpr int kMaxSplits = 6;

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    auto mix = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
    return {{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
            {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
             mix(a.color.a, b.color.a)},
            {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

}  // namespace

bool fitsSoftwareRasteriser(const SDL_Vertex* tri, int textureWidth, int textureHeight,
                            float scaleX, float scaleY) {
    const double ax = tri[1].position.x - tri[0].position.x;
    const double ay = tri[1].position.y - tri[0].position.y;
    const double bx = tri[2].position.x - tri[0].position.x;
    const double by = tri[2].position.y - tri[0].position.y;
    const double doubledArea = std::abs(ax * by - ay * bx) * scaleX * scaleY;
    double texel = 0;
    for (int i = 0; i < 3; ++i)
        texel = std::max({texel, std::abs(static_cast<double>(tri[i].tex_coord.x)) * textureWidth,
                          std::abs(static_cast<double>(tri[i].tex_coord.y)) * textureHeight});
    return 4.0 * (doubledArea + 1.0) * (texel + 1.0) < kProductLimit;
}

void appendSoftwareTriangle(std::vector<SDL_Vertex>& out, const SDL_Vertex* tri, int textureWidth,
                            int textureHeight, float scaleX, float scaleY) {
    struct Piece {
        std::array<SDL_Vertex, 3> v;
        int splits;
    };
    // Depth first: each split takes one piece off and puts four on.
    std::array<Piece, 3 * kMaxSplits + 1> stack;
    int top = 0;
    stack[top++] = {{tri[0], tri[1], tri[2]}, 0};
    while (top > 0) {
        const Piece piece = stack[--top];
        const auto& [a, b, c] = piece.v;
        if (piece.splits == kMaxSplits ||
            fitsSoftwareRasteriser(piece.v.data(), textureWidth, textureHeight, scaleX, scaleY)) {
            out.insert(out.end(), piece.v.begin(), piece.v.end());
            continue;
        }
        const SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
        const int next = piece.splits + 1;
        stack[top++] = {{ab, bc, ca}, next};
        stack[top++] = {{ca, bc, c}, next};
        stack[top++] = {{ab, b, bc}, next};
        stack[top++] = {{a, ab, ca}, next};
    }
}

}  // namespace engine::sdl
