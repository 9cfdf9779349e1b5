// Preparing cones by touch: the cone hotspot, lower creams from the machine's handles into the
// fill points, upper creams from the tubs onto a lower cream, and creams held across touches.
#include <gtest/gtest.h>

#include "ServingTestSupport.h"

using namespace engine;

namespace {

class PreparingTest : public servingtest::ServingTest {
  protected:
    void SetUp() override { openAtFirstOrder(); }
    Vec2 handle(int k) { return at("machineHotspot" + std::to_string(k)); }
    Vec2 fillPoint(int p) { return at("machineHotspot" + std::to_string(3 + p)); }
    const std::string& lowerPicture(int p) {
        return nodeAs<Sprite>("lowerLayer" + std::to_string(p))->file();
    }
};

TEST_F(PreparingTest, ConeHotspotFillsTheFirstFreePlace) {
    for (int p = 1; p <= 3; ++p) {
        tapNode("coneHotspot");
        EXPECT_TRUE(node("container" + std::to_string(p))->isVisible());
        EXPECT_EQ(ServingTestAccess::lastPlacedPlace(scene()), p);
    }
    clearTrace();
    tapNode("coneHotspot");
    EXPECT_EQ(ServingTestAccess::lastPlacedPlace(scene()), 3);
    EXPECT_TRUE(traced("effect").empty());
    // Throw the cone at place 2 away; the next tap puts a cone there again.
    drag(at("container2"), at("dustbinHotspot"));
    EXPECT_FALSE(node("container2")->isVisible());
    tapNode("coneHotspot");
    EXPECT_TRUE(node("container2")->isVisible());
    EXPECT_EQ(ServingTestAccess::lastPlacedPlace(scene()), 2);
}

TEST_F(PreparingTest, HandleThenFillPointFillsWithOneClick) {
    tapNode("coneHotspot");
    clearTrace();
    dragThrough({handle(2), fillPoint(1)});
    EXPECT_EQ(place(1).placeLower, 2);
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 2), 0);
    EXPECT_TRUE(node("lowerLayer1")->isVisible());
    EXPECT_EQ(lowerPicture(1), "ice-cream_1_2-ipad.png");
    EXPECT_EQ(effectCount("buttonclick12.mp3"), 1);
    EXPECT_TRUE(traceHas("log", "ConeCream2=0----"));
    // Over fill point 2 without a cone there the cream stays picked up, even after the touch.
    clearTrace();
    dragThrough({handle(3), fillPoint(2)});
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 3), 1);
    EXPECT_EQ(effectCount("buttonclick12.mp3"), 0);
    // A later drag over a fill point with a cone uses the held cream without a handle.
    tapNode("coneHotspot");
    dragThrough({{300, 400}, fillPoint(2)});
    EXPECT_EQ(place(2).placeLower, 3);
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 3), 0);
    // Cream 3 went in after that event's report on place 2; the next move reports it.
    EXPECT_FALSE(traceHas("log", "ConeCream2=3----"));
    down({300, 400});
    move({300, 400});
    up({300, 400});
    EXPECT_TRUE(traceHas("log", "ConeCream2=3----"));
}

TEST_F(PreparingTest, TouchWithoutAMoveInsideAHandlePicksNothingUp) {
    tap(handle(1));
    tap(at("creamTub1"));
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 1), 0);
    EXPECT_EQ(ServingTestAccess::upperHeld(scene(), 1), 0);
}

TEST_F(PreparingTest, TwoHeldCreamsInOneMoveEventClickTwiceAndTheLaterStays) {
    tapNode("coneHotspot");
    tapNode("coneHotspot");
    pickLower(1);
    pickLower(3);
    ASSERT_EQ(ServingTestAccess::lowerHeld(scene(), 1), 1);
    ASSERT_EQ(ServingTestAccess::lowerHeld(scene(), 3), 1);
    clearTrace();
    down({300, 400});
    move(fillPoint(2));  // one move event
    EXPECT_EQ(effectCount("buttonclick12.mp3"), 2);
    EXPECT_EQ(place(2).placeLower, 3);
    EXPECT_EQ(lowerPicture(2), "ice-cream_1_3-ipad.png");
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 1), 0);
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 3), 0);
    up(fillPoint(2));
}

TEST_F(PreparingTest, FillsAndToppingsReplaceTheCreams) {
    int p = buildCone(1, 2);
    EXPECT_EQ(place(p).placeLower, 1);
    EXPECT_EQ(place(p).placeUpper, 2);
    EXPECT_EQ(nodeAs<Sprite>("upperLayer1")->file(), "ice-cream_2_2-ipad.png");
    pickLower(3);
    fillPlace(p);
    EXPECT_EQ(place(p).placeLower, 3);
    EXPECT_EQ(place(p).placeUpper, 2);  // a finished cone keeps its top
    EXPECT_EQ(lowerPicture(p), "ice-cream_1_3-ipad.png");
    clearTrace();
    pickUpper(1);
    topPlace(p);
    EXPECT_EQ(place(p).placeUpper, 1);
    EXPECT_EQ(nodeAs<Sprite>("upperLayer1")->file(), "ice-cream_2_1-ipad.png");
    EXPECT_EQ(effectCount("buttonclick12.mp3"), 1);
}

TEST_F(PreparingTest, UpperCreamNeedsALowerCreamAndStaysHeld) {
    tapNode("coneHotspot");
    pickUpper(2);
    topPlace(1);  // the lower layer is hidden: nothing to top
    EXPECT_EQ(place(1).placeUpper, 0);
    EXPECT_FALSE(node("upperLayer1")->isVisible());
    EXPECT_EQ(ServingTestAccess::upperHeld(scene(), 2), 1);
    pickLower(1);
    fillPlace(1);
    topPlace(1);  // the cream held since the earlier touch goes on now
    EXPECT_EQ(place(1).placeUpper, 2);
    EXPECT_EQ(ServingTestAccess::upperHeld(scene(), 2), 0);
}

}  // namespace
