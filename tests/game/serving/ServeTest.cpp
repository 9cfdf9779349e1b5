// Serving by touch: the serve drag onto the matching customer, the 2 s lock and the serve
// completion, slot 4's cone placement, a time-out during the lock, two serves in one move,
// refusals, and discards with the star effect.
#include <gtest/gtest.h>

#include "ServingTestSupport.h"

using namespace engine;

namespace {

class ServeTest : public servingtest::ServingTest {
  protected:
    // A cone at place p built by touch for slot k's current order.
    int coneFor(int k) { return buildCone(slot(k).orderLower, slot(k).orderUpper); }
    void dragCone(int p, Vec2 to) {
        Vec2 from = at("container" + std::to_string(p));
        dragThrough({from, to});
    }
    int countNodes(const std::string& name) {
        int n = 0;
        for (const auto& c : eng().director().runningScene()->children().front()->children())
            if (c->name() == name) ++n;
        return n;
    }
};

TEST_F(ServeTest, ServeLocksTouchForTwoSecondsThenClearsAndRefillsTheSlot) {
    openAtFirstOrder();
    int p = coneFor(1);
    Vec2 body = at("customerBody1");
    clearTrace();
    dragCone(p, body);
    double served = sinceSetUp() - 1.0 / 60;  // in the last move, before the release
    ServingScene& s = scene();
    EXPECT_EQ(ServingTestAccess::servedSlot(s), 1);
    EXPECT_FALSE(ServingTestAccess::touchOn(s));
    EXPECT_TRUE(traced("effect").empty());  // no sound at a serve
    // The cone stays where the finger put it; a coin slides to slot 1's spot.
    EXPECT_EQ(node("container1")->position(), body);
    EXPECT_TRUE(node("container1")->isVisible());
    ASSERT_EQ(ServingTestAccess::coinsWaiting(s), 1u);
    until(served + 1.5);
    EXPECT_EQ(node("servedCoin")->position(), (Vec2{735, 145}));
    // Touches in the lock do nothing, not even the cone hotspot.
    tapNode("coneHotspot");
    EXPECT_FALSE(node("container2")->isVisible());
    EXPECT_EQ(ServingTestAccess::servedCount(s), 0);
    until(served + 2.0 - 2.0 / 60);
    EXPECT_TRUE(slot(1).orderActive);
    EXPECT_NE(node("orderBubble1"), nullptr);
    until(served + 2.0);
    // Completion: the place is empty again, the slot cleared and its next customer walking in.
    EXPECT_TRUE(ServingTestAccess::touchOn(s));
    EXPECT_FALSE(node("container1")->isVisible());
    EXPECT_EQ(node("container1")->position(), (Vec2{476, 219}));
    EXPECT_EQ(place(1).placeLower, 0);
    EXPECT_EQ(place(1).placeUpper, 0);
    EXPECT_FALSE(slot(1).orderActive);
    EXPECT_EQ(node("orderBubble1"), nullptr);
    EXPECT_EQ(node("meterBar1"), nullptr);
    ASSERT_NE(node("customerBody1"), nullptr);
    EXPECT_GT(node("customerBody1")->position().x, 1380);  // just started walking in
    until(served + 2.0 + 2.7 - 1.0 / 60);
    EXPECT_FALSE(slot(1).orderActive);
    until(served + 2.0 + 2.7);
    EXPECT_TRUE(slot(1).orderActive);
    // The coin is still there to collect.
    EXPECT_EQ(ServingTestAccess::coinsWaiting(s), 1u);
}

TEST_F(ServeTest, ServingSlotFourPutsTheConeBelowLeftOfTheCustomer) {
    openDay(4);
    until(23.1);
    int p = coneFor(4);
    Vec2 body = node("customerBody4")->position();
    dragCone(p, at("customerBody4"));
    ASSERT_EQ(ServingTestAccess::servedSlot(scene()), 4);
    Vec2 expected{body.x - 10, body.y - 30};
    for (const char* n : {"container", "lowerLayer", "upperLayer"})
        EXPECT_EQ(node(n + std::to_string(p))->position(), expected) << n;
    // The coin left from the customer two frames ago, towards slot 4's spot at (310, 145).
    Vec2 coin = node("servedCoin")->position();
    EXPECT_NEAR(coin.x, body.x, 4);
    EXPECT_NEAR(coin.y, body.y, 4);
    EXPECT_LT(coin.y, body.y);
}

TEST_F(ServeTest, TimeOutDuringTheLockKeepsTheCoinAndTheReturnAlone) {
    openAtFirstOrder();
    int p = coneFor(1);
    dragCone(p, at("customerBody1"));
    double served = sinceSetUp() - 1.0 / 60;
    slot(1).patience = 3;  // the next tick takes it to 2: the customer leaves during the lock
    until(served + 1.2);
    ASSERT_FALSE(slot(1).orderActive);
    ASSERT_TRUE(slot(1).returnPending);
    double left = sinceSetUp();
    EXPECT_EQ(node("customerBody1"), nullptr);
    until(served + 2.0);
    // The completion empties the place but brings nobody: the return is already on its way.
    EXPECT_FALSE(node("container1")->isVisible());
    EXPECT_EQ(node("customerBody1"), nullptr);
    EXPECT_EQ(ServingTestAccess::coinsWaiting(scene()), 1u);
    until(left + 2.0);
    EXPECT_NE(node("customerBody1"), nullptr);
    EXPECT_EQ(countNodes("customerBody1"), 1);
    // The coin stays collectable.
    tap({735, 145});
    EXPECT_EQ(ServingTestAccess::servedCount(scene()), 1);
}

TEST_F(ServeTest, OneMoveServingTwoSlotsIssuesTwoCoinsAndRefillsTheLaterOnly) {
    openDay(4);
    until(18.4);
    slot(1).orderLower = slot(3).orderLower = 2;
    slot(1).orderUpper = slot(3).orderUpper = 1;
    int p = buildCone(2, 1);
    // Where the two customers' boxes overlap, one move serves both.
    down(at("container" + std::to_string(p)));
    move({850, 215});
    up({850, 215});
    ServingScene& s = scene();
    EXPECT_EQ(ServingTestAccess::coinsWaiting(s), 2u);
    EXPECT_EQ(ServingTestAccess::servedSlot(s), 3);
    until(sinceSetUp() + 2.0);
    EXPECT_TRUE(slot(1).orderActive);  // slot 1 keeps its customer and order
    EXPECT_NE(node("orderBubble1"), nullptr);
    EXPECT_FALSE(slot(3).orderActive);
    EXPECT_GT(node("customerBody3")->position().x, 1295);  // the next one walks in
    EXPECT_FALSE(node("container" + std::to_string(p))->isVisible());
}

TEST_F(ServeTest, ConeNotMatchingTheCustomerUnderItGoesBack) {
    openDay(4);
    until(13.7);
    // Build slot 2's cone at place 1, then drop it on slot 1 (unless both want the same).
    if (slot(1).orderLower == slot(2).orderLower && slot(1).orderUpper == slot(2).orderUpper)
        slot(2).orderUpper = slot(1).orderUpper % 3 + 1;
    int p = coneFor(2);
    ASSERT_EQ(p, 1);
    dragCone(p, at("customerBody1"));
    EXPECT_EQ(ServingTestAccess::coinsWaiting(scene()), 0u);
    EXPECT_TRUE(ServingTestAccess::touchOn(scene()));
    EXPECT_EQ(node("container1")->position(), (Vec2{476, 219}));
    EXPECT_TRUE(node("container1")->isVisible());
}

TEST_F(ServeTest, DiscardShowsStarsAtTheDropAndRepeatsWhileOverTheBin) {
    openAtFirstOrder();
    tapNode("coneHotspot");
    tapNode("coneHotspot");
    clearTrace();
    Vec2 bin = at("dustbinHotspot");
    down(at("container2"));
    move({420, 150});
    EXPECT_TRUE(node("infoSign")->isVisible());
    move(bin);
    ASSERT_NE(node("starEffect"), nullptr);
    EXPECT_EQ(node("starEffect")->position(), bin);
    EXPECT_TRUE(ServingTestAccess::touchOn(scene()));
    EXPECT_FALSE(node("container2")->isVisible());
    move({bin.x + 2, bin.y});  // still over the bin: another discard
    EXPECT_EQ(countNodes("starEffect"), 2);
    up({bin.x + 2, bin.y});
    EXPECT_FALSE(node("infoSign")->isVisible());
    EXPECT_EQ(node("container2")->position(), (Vec2{520, 219}));
    EXPECT_TRUE(traced("effect").empty());  // a discard plays no sound
    until(sinceSetUp() + 1.0);
    EXPECT_EQ(node("starEffect"), nullptr);
}

}  // namespace
