/*
 * Decides which box a touch acts on, first by the boxes themselves and then, with the assist, by
 * areas grown around them.
 */
#include "engine/core/TouchArea.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect touchArea(const Rect& box) {
    const float w = std::max(box.size.width, kMinTouchPoints);
    const float h = std::max(box.size.height, kMinTouchPoints);
    // Growing about the centre: a 20 by 60 box at the origin becomes 44 by 60, reaching from -12
    // to 32 across.
    const float cx = box.origin.x + box.size.width / 2, cy = box.origin.y + box.size.height / 2;
    return {{cx - w / 2, cy - h / 2}, {w, h}};
}

float distanceToBox(const Rect& box, Vec2 p) {
    // At most one difference is positive, the side the point lies beyond; between the edges the
    // zero wins.
    const float dx = std::max({box.minX() - p.x, 0.0f, p.x - box.maxX()});
    const float dy = std::max({box.minY() - p.y, 0.0f, p.y - box.maxY()});
    return std::hypot(dx, dy);
}

bool touchHits(const Rect& box, Vec2 p, bool assist) {
    return box.containsPoint(p) || (assist && touchArea(box).containsPoint(p));
}

std::optional<std::size_t> pickTarget(std::span<const Rect> boxes, Vec2 p, bool assist) {
    // A full pass over the plain boxes comes first, so a grown area never takes a touch from a box
    // that contains it.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].containsPoint(p)) return i;
    if (!assist) return std::nullopt;
    std::optional<std::size_t> best;
    float bestDistance = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!touchArea(boxes[i]).containsPoint(p)) continue;
        const float d = distanceToBox(boxes[i], p);
        // The strict comparison keeps the earlier box when two are equally near.
        if (!best || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

}  // namespace engine
