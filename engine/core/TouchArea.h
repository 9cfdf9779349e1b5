// Touch assist: a target a finger can hit. A box smaller than a fingertip acts on an area of at
// least kMinTouchPoints on each side, centred on it; a touch inside the box itself always counts
// as before, and a touch that only the larger areas catch goes to the target whose box is
// nearest. Off, every target is its box alone.
#pragma once

#include <optional>
#include <span>

#include "engine/base/Geometry.h"

namespace engine {

inline constexpr float kMinTouchPoints = 44;

// The box grown to at least kMinTouchPoints each way about its centre.
Rect touchArea(const Rect& box);
// How far the point lies outside the box (0 inside or on the edge).
float distanceToBox(const Rect& box, Vec2 p);
// Whether a touch at `p` hits `box`: inside it, or with the assist inside its area.
bool touchHits(const Rect& box, Vec2 p, bool assist);

// Of the boxes, the one a touch at `p` acts on: the first that contains it; else, with the
// assist, the one nearest to `p` whose area contains it (the first of equals). None when no box
// takes it.
std::optional<std::size_t> pickTarget(std::span<const Rect> boxes, Vec2 p, bool assist);

}  // namespace engine
