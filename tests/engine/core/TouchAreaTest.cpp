// Touch assist: the area a small box acts on, and which of several boxes a touch picks.
#include "engine/core/TouchArea.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine;

TEST(TouchArea, GrowsSmallBoxesToAFingertipAboutTheirCentreAndLeavesLargeOnes) {
    struct Case {
        Rect box;
        Rect area;
    };
    const Case cases[] = {
        {{{100, 100}, {16.5f, 10.2f}}, {{86.25f, 83.1f}, {44, 44}}},
        {{{0, 0}, {120, 10}}, {{0, -17}, {120, 44}}},
        {{{10, 10}, {60, 60}}, {{10, 10}, {60, 60}}},
    };
    for (const Case& c : cases) {
        const Rect a = touchArea(c.box);
        EXPECT_FLOAT_EQ(a.origin.x, c.area.origin.x);
        EXPECT_FLOAT_EQ(a.origin.y, c.area.origin.y);
        EXPECT_FLOAT_EQ(a.size.width, c.area.size.width);
        EXPECT_FLOAT_EQ(a.size.height, c.area.size.height);
    }
}

TEST(TouchArea, ABoxAlwaysWinsItsOwnPointsAndTheNearestBoxWinsTheRest) {
    // Two 20 x 20 boxes 10 apart: their areas overlap between them.
    const std::vector<Rect> boxes = {{{0, 0}, {20, 20}}, {{30, 0}, {20, 20}}};
    struct Case {
        Vec2 p;
        bool assist;
        std::optional<std::size_t> picked;
    };
    const Case cases[] = {
        {{10, 10}, false, 0},
        {{20, 10}, false, 0},  // on the edge
        {{24, 10}, false, std::nullopt},
        {{24, 10}, true, 0},  // nearer the first
        {{27, 10}, true, 1},
        {{25, 10}, true, 0},  // equally near: the first
        {{10, 30}, true, 0},  // inside the area above the box
        {{10, 33}, true, std::nullopt},
        {{-13, 10}, true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickTarget(boxes, c.p, c.assist), c.picked) << c.p.x << "," << c.p.y;
    // A point inside one box goes to it even when another, larger area lies nearer its centre.
    const std::vector<Rect> nested = {{{0, 0}, {2, 2}}, {{1, 1}, {40, 40}}};
    EXPECT_EQ(pickTarget(nested, {1.5f, 1.5f}, true), 0u);
}

}  // namespace
