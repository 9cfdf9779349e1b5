// The serving scenes' hit tests on pictures as they stand: a picture contains a point, two
// pictures overlap (touching edges count), a picture is shown. Absent pictures hit nothing.
// With the touch assist, Targets widens a step's small targets to a fingertip.
#pragma once

#include <vector>

#include "engine/core/NodeRef.h"
#include "engine/core/Sprite.h"
#include "engine/core/TouchArea.h"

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

namespace hit {

// Ids of the serving scenes' targets for the touch assist, one block per family (plus the place,
// kind, slot or coin number).
namespace ids {
enum : int {
    kConeHotspotId = 1,
    kStickHotspotId = 2,
    kContainerIds = 10,
    kStickIds = 20,
    kChocolateIds = 30,
    kHandleIds = 40,
    kFillPointIds = 50,
    kTubIds = 60,
    kLowerLayerIds = 70,
    kStickPlaceIds = 80,
    kCustomerIds = 90,
    kDustbinId = 99,
    kCoinIds = 1000,
};
}  // namespace ids

// The touch assist (engine/core/TouchArea.h) for the targets one step of the rules tests against
// one point: every box acts as it stands; only when none of them holds the point does the one
// nearest it, of those whose touch area holds it, act as well.
class Targets {
  public:
    // A picture, told apart by `id` (not 0). Absent pictures are left out, and so are hidden
    // ones unless the rules test them hidden (the hotspots).
    void add(int id, const engine::NodeRef<engine::Sprite>& n, bool evenHidden = true) {
        if (n && (evenHidden || n->isVisible())) items_.push_back({id, n->boundingBox()});
    }
    // The id that takes the point beyond the boxes, or 0.
    int beyondBoxes(engine::Vec2 p, bool assist) const {
        if (!assist) return 0;
        for (const Item& i : items_)
            if (i.box.containsPoint(p)) return 0;
        int best = 0;
        float bestDistance = 0;
        for (const Item& i : items_) {
            if (!engine::touchArea(i.box).containsPoint(p)) continue;
            const float d = engine::distanceToBox(i.box, p);
            if (best == 0 || d < bestDistance) best = i.id, bestDistance = d;
        }
        return best;
    }
    // For a dragged picture's box over the targets: 0 when it overlaps a box (the boxes alone
    // count); else the target whose area it overlaps and whose box is nearest the finger.
    int overBeyondBoxes(const engine::Rect& dragged, engine::Vec2 finger, bool assist) const {
        if (!assist) return 0;
        for (const Item& i : items_)
            if (i.box.intersectsRect(dragged)) return 0;
        int best = 0;
        float bestDistance = 0;
        for (const Item& i : items_) {
            if (!engine::touchArea(i.box).intersectsRect(dragged)) continue;
            const float d = engine::distanceToBox(i.box, finger);
            if (best == 0 || d < bestDistance) best = i.id, bestDistance = d;
        }
        return best;
    }

  private:
    struct Item {
        int id;
        engine::Rect box;
    };
    std::vector<Item> items_;
};

}  // namespace hit
