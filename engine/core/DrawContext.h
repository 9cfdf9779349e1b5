// What a node draws into while the scene graph is walked: the list, and the wave distortion of
// an enclosing grid node, which turns every picture under it into a displaced mesh.
#pragma once

#include "engine/base/DrawList.h"
#include "engine/base/Geometry.h"

namespace engine {

// A 3D-waves field: vertex z = sin(pi * time * waves * 2 + (x + y) * 0.01) * amplitude, seen
// through a perspective camera over the screen's centre.
struct WaveField {
    float time = 0;  // progress of the effect, 0..1
    int waves = 0;
    float amplitude = 0;
    int gridX = 1, gridY = 1;
    Size view;

    Vec2 displace(Vec2 p) const;
};

struct DrawContext {
    DrawList& list;
    const WaveField* waves = nullptr;

    // A textured quad of the content box (w, h) under the world transform; `uv` selects the
    // picture's part (u0, v0 top-left, u1, v1 bottom-right).
    void quad(const Texture* texture, Blend blend, const Affine& world, Rect box, float u0,
              float v0, float u1, float v1, Color4 color);
};

}  // namespace engine
