// Taps and drags as down, move and up touches, each one frame.
#include "Gestures.h"

namespace player {

namespace {
// 40 looks, 0.25 s apart, give a button about 10 s to settle.
constexpr int kButtonLooks = 40;
constexpr double kButtonLookSeconds = 0.25;
}  // namespace

void tap(Table& table, Point at) {
    table.tap(at);
}

void drag(Table& table, std::initializer_list<Point> spots, int movesPerLeg) {
    Point prev = *spots.begin();
    table.down(prev);
    table.move(prev);
    for (auto it = spots.begin() + 1; it != spots.end(); ++it) {
        for (int m = 1; m <= movesPerLeg; ++m) {
            // With three steps from x 0 to 30 the moves land on 10, 20 and 30.
            float f = static_cast<float>(m) / static_cast<float>(movesPerLeg);
            table.move({prev.x + (it->x - prev.x) * f, prev.y + (it->y - prev.y) * f});
        }
        prev = *it;
    }
    table.up(prev);
}

bool tapWhenStill(Table& table, const std::function<const SeenNode*(const SceneView&)>& find) {
    // A starting position far off any screen, so the first look cannot match and a tap needs two
    // looks that agree.
    float lastX = -1e9f, lastY = -1e9f;
    for (int tries = 0; tries < kButtonLooks; ++tries) {
        SceneView v = table.look();
        const SeenNode* b = find(v);
        if (b && b->visible && b->x == lastX && b->y == lastY) {
            table.down({b->x, b->y});
            table.up({b->x, b->y});
            return true;
        }
        // A hidden node's position is remembered too, but the tap still waits until it is visible.
        if (b) lastX = b->x, lastY = b->y;
        table.wait(kButtonLookSeconds);
    }
    return false;
}

}  // namespace player
