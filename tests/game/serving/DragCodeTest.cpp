// What a touch on a cone picks up (dragCode), and what that means for the cone: place 1 is
// judged against every slot's order, places 2 and 3 only by whether both creams are in.
#include <gtest/gtest.h>

#include "ServingTestSupport.h"

using namespace engine;

namespace {

class DragCodeTest : public servingtest::ServingTest {
  protected:
    // Cones at all three places; slot 1 orders (2, 3) at an active order, slot 2's order
    // (1, 1) is not active yet, and the other slots read (1, 1) or (0, 0) after a time-out.
    void SetUp() override {
        openAtFirstOrder();
        for (int i = 0; i < 3; ++i) tapNode("coneHotspot");
        slot(1).orderLower = 2;
        slot(1).orderUpper = 3;
    }
    int pickUpAt(int p, int lower, int upper) {
        place(p).placeLower = lower;
        place(p).placeUpper = upper;
        down(at("container" + std::to_string(p)));
        int code = ServingTestAccess::dragCode(scene());
        up(at("container" + std::to_string(p)));
        return code;
    }
};

TEST_F(DragCodeTest, TableOfPickUps) {
    struct Case {
        const char* what;
        int place, lower, upper;
        int timedOutSlot;  // a slot whose order reads 0 and 0, or 0
        int code;
    } cases[] = {
        {"place 1 matching the active order", 1, 2, 3, 0, 1},
        {"place 1 matching an order not yet active", 1, 1, 1, 0, 1},
        {"place 1 finished, matching nothing", 1, 3, 3, 0, 4},
        {"place 1 half filled", 1, 2, 0, 0, 4},
        {"place 1 empty, nobody timed out", 1, 0, 0, 0, 4},
        {"place 1 empty while a timed-out order reads 0 and 0", 1, 0, 0, 3, 1},
        {"place 2 finished, matching nothing", 2, 3, 3, 0, 2},
        {"place 2 lower only", 2, 2, 0, 0, 5},
        {"place 2 empty", 2, 0, 0, 0, 5},
        {"place 3 finished", 3, 2, 3, 0, 3},
        {"place 3 upper only", 3, 0, 1, 0, 6},
    };
    for (const Case& c : cases) {
        for (int k = 2; k <= 4; ++k) slot(k).orderLower = slot(k).orderUpper = 1;
        if (c.timedOutSlot) slot(c.timedOutSlot).orderLower = slot(c.timedOutSlot).orderUpper = 0;
        EXPECT_EQ(pickUpAt(c.place, c.lower, c.upper), c.code) << c.what;
        EXPECT_EQ(ServingTestAccess::dragCode(scene()), 0) << "cleared at touch end";
    }
}

TEST_F(DragCodeTest, FinishedConeMatchingNothingMovesFreelyOnlyAtPlaceOne) {
    Vec2 bin = at("dustbinHotspot");
    place(1).placeLower = place(1).placeUpper = 3;
    pickLower(3);
    fillPlace(2);
    pickUpper(3);
    topPlace(2);
    ASSERT_EQ(place(2).placeUpper, 3);
    Vec2 home2 = node("container2")->position();
    // Place 2: a serve drag that matches no active order does not move at all.
    down(at("container2"));
    move({300, 150});
    EXPECT_EQ(node("container2")->position(), home2);
    move(bin);
    EXPECT_EQ(node("container2")->position(), home2);
    EXPECT_FALSE(node("infoSign")->isVisible());
    up(bin);
    EXPECT_TRUE(node("container2")->isVisible());
    EXPECT_EQ(place(2).placeLower, 3);
    // Place 1: a discard drag that follows the finger and goes into the dustbin.
    down(at("container1"));
    move({300, 150});
    EXPECT_EQ(node("container1")->position(), (Vec2{300, 150}));
    EXPECT_TRUE(node("infoSign")->isVisible());
    move(bin);
    EXPECT_FALSE(node("container1")->isVisible());
    EXPECT_EQ(place(1).placeLower, 0);
    up(bin);
    EXPECT_FALSE(node("infoSign")->isVisible());
    EXPECT_EQ(node("container1")->position(), (Vec2{476, 219}));
    // Changing one cream of the place-2 cone makes it servable: it follows the finger.
    pickLower(2);
    fillPlace(2);
    ASSERT_EQ(place(2).placeLower, 2);  // now (2, 3): slot 1's order
    down(at("container2"));
    move({600, 150});
    EXPECT_EQ(node("container2")->position(), (Vec2{600, 150}));
    up({600, 150});
    EXPECT_EQ(node("container2")->position(), home2);
}

TEST_F(DragCodeTest, ConeAtPlaceOneMatchingOnlyAnInactiveOrderDoesNotMove) {
    place(1).placeLower = 1;
    place(1).placeUpper = 1;  // slot 2's order, not shown yet
    Vec2 home = node("container1")->position();
    down(at("container1"));
    EXPECT_EQ(ServingTestAccess::dragCode(scene()), 1);
    move({700, 150});
    EXPECT_EQ(node("container1")->position(), home);
    up({700, 150});
}

}  // namespace
