/*
 * Turns a textured box into triangles in the draw list. Without a wave field the box becomes two
 * triangles; with one it becomes a grid whose points go through the world transform first and the
 * wave displacement second, so the wave depends on where a point lands on the screen.
 */
#include "engine/core/DrawContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {

Vec2 WaveField::displace(Vec2 p) const {
    float z = std::sin(std::numbers::pi_v<float> * time * static_cast<float>(waves) * 2.0f +
                       (p.x + p.y) * 0.01f) *
              amplitude;
    // The default 3D camera stands at height / 1.1566 above the screen's centre.
    float eye = view.height / 1.1566f;
    // Perspective scale about the view's centre: z = 0 leaves a point alone. With eye 1000 and z
    // 200, k is 1.25, so a point 100 from the centre moves to 125. The division needs z below eye.
    float k = eye / (eye - z);
    Vec2 c{view.width / 2, view.height / 2};
    return c + (p - c) * k;
}

void DrawContext::quad(const Texture* texture, Blend blend, const Affine& world, Rect box, float u0,
                       float v0, float u1, float v1, Color4 color) {
    if (!waves) {
        Vec2 bl = world.apply({box.minX(), box.minY()}), br = world.apply({box.maxX(), box.minY()});
        Vec2 tl = world.apply({box.minX(), box.maxY()}), tr = world.apply({box.maxX(), box.maxY()});
        std::array<DrawVertex, 6> v{{{bl.x, bl.y, u0, v1, color},
                                     {br.x, br.y, u1, v1, color},
                                     {tr.x, tr.y, u1, v0, color},
                                     {bl.x, bl.y, u0, v1, color},
                                     {tr.x, tr.y, u1, v0, color},
                                     {tl.x, tl.y, u0, v0, color}}};
        list.addTriangles(texture, blend, v.data(), 6);
        return;
    }
    // Under a wave field the quad becomes a mesh as fine as the effect's grid.
    const int nx = std::max(1, waves->gridX), ny = std::max(1, waves->gridY);
    // fy runs upwards from the box's bottom edge, so v starts at v1 and ends at v0, matching the
    // flat quad.
    auto vertexAt = [&](int i, int j) {
        float fx = static_cast<float>(i) / static_cast<float>(nx);
        float fy = static_cast<float>(j) / static_cast<float>(ny);
        Vec2 p = waves->displace(
            world.apply({box.minX() + box.size.width * fx, box.minY() + box.size.height * fy}));
        return DrawVertex{p.x, p.y, u0 + (u1 - u0) * fx, v1 + (v0 - v1) * fy, color};
    };
    // Each grid point is displaced once (a sine each), two rows of them at a time.
    constexpr int kRowPoints = 65;
    // The row arrays hold 65 points, enough for 64 cells. A wider grid goes cell by cell,
    // computing shared corners again.
    if (nx + 1 > kRowPoints) {
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                DrawVertex a = vertexAt(i, j), b = vertexAt(i + 1, j);
                DrawVertex c = vertexAt(i + 1, j + 1), d = vertexAt(i, j + 1);
                std::array<DrawVertex, 6> v{{a, b, c, a, c, d}};
                list.addTriangles(texture, blend, v.data(), 6);
            }
        }
        return;
    }
    // A row of cells is written into the list at once.
    std::array<DrawVertex, kRowPoints> lower, upper;
    for (int i = 0; i <= nx; ++i) lower[static_cast<std::size_t>(i)] = vertexAt(i, 0);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i <= nx; ++i) upper[static_cast<std::size_t>(i)] = vertexAt(i, j + 1);
        // The loop below fills all nx * 6 vertices before the next append.
        DrawVertex* v = list.appendTriangles(texture, blend, static_cast<std::uint32_t>(nx) * 6);
        for (std::size_t i = 0; i < static_cast<std::size_t>(nx); ++i, v += 6) {
            const DrawVertex &a = lower[i], &b = lower[i + 1], &c = upper[i + 1], &d = upper[i];
            v[0] = a, v[1] = b, v[2] = c, v[3] = a, v[4] = c, v[5] = d;
        }
        // The shared row is reused: a 10 by 4 grid takes 55 displacements instead of 160.
        lower = upper;
    }
}

}  // namespace engine
