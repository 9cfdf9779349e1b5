// The serving scenes' hit tests on pictures as they stand: a picture contains a point, two
// pictures overlap (touching edges count), a picture is shown. Absent pictures hit nothing.
#pragma once

#include "engine/core/NodeRef.h"
#include "engine/core/Sprite.h"

namespace hit {

inline bool contains(const engine::NodeRef<engine::Sprite>& n, engine::Vec2 p) {
    return n && n->boundingBox().containsPoint(p);
}
inline bool overlaps(const engine::NodeRef<engine::Sprite>& a,
                     const engine::NodeRef<engine::Sprite>& b) {
    return a && b && a->boundingBox().intersectsRect(b->boundingBox());
}
inline bool shown(const engine::NodeRef<engine::Sprite>& n) {
    return n && n->isVisible();
}

}  // namespace hit
