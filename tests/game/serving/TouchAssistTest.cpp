// The touch assist on a serving day on a phone of 844 x 390 points, where the machine's targets
// are smaller than a fingertip: a touch that misses a small target's box but lands in its
// 44-point area acts on it, the target whose box is nearer wins, a touch inside a box acts as
// the box says, and a dragged cone goes into the dustbin's area. Off, only the boxes count.
#include <gtest/gtest.h>

#include "ServingTestSupport.h"

using namespace engine;

namespace {

class TouchAssistTest : public servingtest::ServingTest,
                        public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        setup().touchAssist = GetParam();
        openDay(4, {844, 390});
        until(9.2);
        ASSERT_TRUE(slot(1).orderActive);
    }
    bool assist() const { return GetParam(); }
    Rect box(const std::string& name) { return node(name)->boundingBox(); }
    // A point `gap` points beyond the box's left, right, lower or upper edge, level with its
    // centre.
    Vec2 beside(const std::string& name, char side, float gap) {
        const Rect b = box(name);
        const Vec2 c{b.minX() + b.size.width / 2, b.minY() + b.size.height / 2};
        switch (side) {
            case 'l':
                return {b.minX() - gap, c.y};
            case 'r':
                return {b.maxX() + gap, c.y};
            case 'd':
                return {c.x, b.minY() - gap};
            default:
                return {c.x, b.maxY() + gap};
        }
    }
};

TEST_P(TouchAssistTest, TheConeStackTakesATapBesideItsBox) {
    ASSERT_LT(box("coneHotspot").size.width, 44);
    tap(beside("coneHotspot", 'u', 6));
    EXPECT_EQ(node("container1")->isVisible(), assist());
}

TEST_P(TouchAssistTest, AHandleAndAFillPointTakeADragBesideThem) {
    tapNode("coneHotspot");
    ASSERT_TRUE(node("container1")->isVisible());
    // Left of handle 1 and of fill point 1, where no other target is nearer.
    const Vec2 from = beside("machineHotspot1", 'l', 6), to = beside("machineHotspot4", 'l', 6);
    dragThrough({from, to});
    EXPECT_EQ(place(1).placeLower, assist() ? 1 : 0);
}

TEST_P(TouchAssistTest, InsideABoxTheBoxActsThoughAnotherAreaHoldsThePoint) {
    // Handle 1's area reaches down into fill point 1's box: there the fill point's box counts
    // and handle 1 picks nothing up.
    const Rect fill = box("machineHotspot4"), handle = box("machineHotspot1");
    const Rect handleArea = touchArea(handle);
    ASSERT_LT(handleArea.minY(), fill.maxY());
    const Vec2 p{fill.minX() + fill.size.width / 2, (handleArea.minY() + fill.maxY()) / 2};
    ASSERT_TRUE(fill.containsPoint(p));
    dragThrough({p, p});
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 1), 0);
    // Nearer handle 2 than handle 1, between their boxes, handle 2 picks up.
    const Rect h2 = box("machineHotspot2");
    const Vec2 gap{h2.minX() - 1, h2.minY() + h2.size.height / 2};
    ASSERT_FALSE(handle.containsPoint(gap));
    ASSERT_LT(h2.minX() - gap.x, gap.x - handle.maxX());
    dragThrough({gap, gap});
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 2), assist() ? 1 : 0);
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 1), 0);
}

TEST_P(TouchAssistTest, ACupAndACreamToTopTakeADragBesideThem) {
    tapNode("coneHotspot");
    pickLower(2);
    fillPlace(1);
    ASSERT_EQ(place(1).placeLower, 2);
    dragThrough({beside("creamTub1", 'l', 6), beside("lowerLayer1", 'l', 6)});
    EXPECT_EQ(place(1).placeUpper, assist() ? 1 : 0);
}

TEST_P(TouchAssistTest, ADraggedConeBesideTheDustbinGoesIn) {
    tapNode("coneHotspot");
    tapNode("coneHotspot");
    // The empty cone at place 2 is a discard drag; let go where its box only meets the
    // dustbin's area.
    const Rect bin = box("dustbinHotspot"), cone = box("container2");
    const float dx = bin.size.width / 2 + cone.size.width / 2 + 4;
    ASSERT_LT(dx - cone.size.width / 2, touchArea(bin).size.width / 2);
    const Vec2 c{bin.minX() + bin.size.width / 2 + dx, bin.minY() + bin.size.height / 2};
    dragThrough({at("container2"), c});
    EXPECT_EQ(node("container2")->isVisible(), !assist());
}

TEST_P(TouchAssistTest, ACoinTakesATapBesideIt) {
    const int p = buildCone(slot(1).orderLower, slot(1).orderUpper);
    dragThrough({at("container" + std::to_string(p)), at("customerBody1")});
    ASSERT_EQ(ServingTestAccess::coinsWaiting(scene()), 1u);
    until(sinceSetUp() + 2.1);
    ASSERT_LT(box("servedCoin").size.width, 44);
    tap(beside("servedCoin", 'u', 6));
    EXPECT_EQ(ServingTestAccess::servedCount(scene()), assist() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, TouchAssistTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "AssistOn" : "AssistOff";
                         });

}  // namespace
