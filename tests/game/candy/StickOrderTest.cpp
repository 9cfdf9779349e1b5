// Stick orders: half of all orders over many draws, the three colours evenly, the bubble with
// one coated stick; who takes which item; what a time-out clears by the order's kind.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "CandyTestSupport.h"
#include "game/candy/CandyLayout.h"

using namespace engine;

namespace {

class StickOrderTest : public candytest::CandyTest {
  protected:
    // Runs until slot k's customer leaves on time-out.
    void leaveOnTimeOut(int k) {
        for (int f = 0; f < 60 * 60 && slot(k).orderActive; ++f) frames(1);
        ASSERT_FALSE(slot(k).orderActive);
    }
};

// Thousands of orders through the scene's own order operation, with a fixed seed. At 4000
// orders a share is off its expected value by 0.05 only about once in a million seeds.
TEST_F(StickOrderTest, HalfAreStickOrdersAndEveryColourAndCreamEvenlySpread) {
    openAtFirstOrder();
    eng().random().seed(20240611);
    constexpr int kOrders = 4000;
    int sticks = 0, cones = 0;
    std::array<int, 3> colours{}, lowers{}, uppers{};
    std::array<std::array<int, 2>, 2> pairs{};  // kind of an order by the kind before it
    int previousKind = 0;
    clearTrace();
    for (int i = 0; i < kOrders; ++i) {
        int k = 1 + i % 4;
        std::string n = std::to_string(k);
        CandyTestAccess::withdrawOrder(scene(), k);
        const int lowerBefore = slot(k).orderLower, upperBefore = slot(k).orderUpper;
        const int colourBefore = stickOrder(k).orderStick;
        CandyTestAccess::newOrder(scene(), k);
        const SlotState& o = stickOrder(k);
        ASSERT_TRUE(o.orderKind == kConeOrder || o.orderKind == kStickOrder);
        if (o.orderKind == kStickOrder) {
            ++sticks;
            ASSERT_GE(o.orderStick, 1);
            ASSERT_LE(o.orderStick, 3);
            ++colours[o.orderStick - 1];
            // One picture in the bubble, at the spot a cone order's cone takes.
            ASSERT_NE(node("orderStickPic" + n), nullptr);
            EXPECT_EQ(nodeAs<Sprite>("orderStickPic" + n)->file(),
                      "Cho_Strick_1_" + std::to_string(o.orderStick) + "-ipad.png");
            EXPECT_EQ(node("orderStickPic" + n)->position(),
                      kCandyMachineLayout.slots[k - 1].orderPic);
            EXPECT_EQ(node("orderCone" + n), nullptr);
            EXPECT_EQ(node("orderLowerPic" + n), nullptr);
            // A stick order leaves the cone order as it was.
            EXPECT_EQ(slot(k).orderLower, lowerBefore);
            EXPECT_EQ(slot(k).orderUpper, upperBefore);
        } else {
            ++cones;
            ++lowers[slot(k).orderLower - 1];
            ++uppers[slot(k).orderUpper - 1];
            EXPECT_EQ(node("orderStickPic" + n), nullptr);
            ASSERT_NE(node("orderCone" + n), nullptr);
            // A cone order leaves the asked colour as it was.
            EXPECT_EQ(o.orderStick, colourBefore);
        }
        if (previousKind != 0) ++pairs[previousKind - 1][o.orderKind - 1];
        previousKind = o.orderKind;
        if (i % 100 == 99) frames(1);  // let removed pictures go
    }
    auto share = [](int part, int whole) { return static_cast<double>(part) / whole; };
    EXPECT_NEAR(share(sticks, kOrders), 0.5, 0.05);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(share(colours[c], sticks), 1.0 / 3, 0.05) << "colour " << c + 1;
        EXPECT_NEAR(share(lowers[c], cones), 1.0 / 3, 0.05) << "lower cream " << c + 1;
        EXPECT_NEAR(share(uppers[c], cones), 1.0 / 3, 0.05) << "upper cream " << c + 1;
    }
    // Kinds are drawn afresh each time, not taken in turns.
    for (const auto& row : pairs)
        for (int n : row) EXPECT_NEAR(share(n, kOrders - 1), 0.25, 0.05);
    // Only cone orders log their creams.
    int logged = 0;
    for (const std::string& line : traced("log"))
        if (line.find("---> CreamNo=") != std::string::npos) ++logged;
    EXPECT_EQ(logged, cones);
}

TEST_F(StickOrderTest, StickOrderCustomerRefusesEveryContainer) {
    openAtFirstOrder();
    // A stick order for chocolate 1 over the untouched cone order 1 and 1.
    orderUntil(1, [](const SlotState& c, const SlotState& o) {
        return o.orderKind == kStickOrder && o.orderStick == 1 && c.orderLower == 1 &&
               c.orderUpper == 1;
    });
    int p1 = buildCone(1, 1);
    int p2 = buildCone(1, 1);
    ASSERT_EQ(p1, 1);
    ASSERT_EQ(p2, 2);
    ASSERT_EQ(place(1).placeUpper, 1);
    // At place 1 nobody with a cone order matches: a discard drag, not a serve.
    down(at("container1"));
    EXPECT_EQ(dragCode(), 4);
    up(at("container1"));
    touchPath({at("container1"), at("customerBody1")});
    touchPath({at("container2"), at("customerBody1")});
    EXPECT_EQ(ServingTestAccess::servedSlot(scene()), 0);
    EXPECT_EQ(ServingTestAccess::coinsWaiting(scene()), 0u);
    EXPECT_EQ(node("servedCoin"), nullptr);
    // The cone at place 2 never moved: it matches no active cone order.
    EXPECT_EQ(node("container2")->position(), (Vec2{520, 386}));
}

TEST_F(StickOrderTest, ConeOrderCustomerRefusesEveryStick) {
    openDay(16);
    until(13.2);
    coneOrderFor(1, 2, 3);
    for (int colour = 1; colour <= 3; ++colour) {
        SCOPED_TRACE(colour);
        // Slot 2 asks for this colour, so the stick is wanted, but slot 1 takes no stick.
        stickOrderFor(2, colour);
        if (colour == 1) putOutStick();
        coat(1, colour);
        ASSERT_EQ(stickPlace(1).stickColour, colour);
        touchPath({at("stick1"), at("customerBody1")}, false);
        EXPECT_EQ(dragCode(), 7);
        EXPECT_EQ(node("stick1")->position(), at("customerBody1"));  // it follows the finger
        up(at("customerBody1"));
        EXPECT_EQ(ServingTestAccess::servedSlot(scene()), 0);
        EXPECT_EQ(node("servedCoin"), nullptr);
        EXPECT_EQ(node("stick1")->position(), (Vec2{484, 215}));
    }
}

TEST_F(StickOrderTest, TimeOutClearsTheOrderOfItsOwnKind) {
    openAtFirstOrder(30);  // a day long enough for two time-outs
    stickOrderFor(1, 3);
    leaveOnTimeOut(1);
    EXPECT_TRUE(slot(1).returnPending);
    EXPECT_EQ(stickOrder(1).orderStick, 1);  // asked colour back to 1
    EXPECT_EQ(stickOrder(1).orderKind, kStickOrder);
    EXPECT_EQ(node("orderStickPic1"), nullptr);
    EXPECT_EQ(node("orderBubble1"), nullptr);
    EXPECT_NE(slot(1).orderLower, 0);  // the cone order is not this order's
    // The next customer orders 4.7 s later.
    until(sinceSetUp() + 4.7);
    ASSERT_TRUE(slot(1).orderActive);

    // A cone order whose slot still remembers a colour other than 1 from a stick order.
    orderUntil(1, [](const SlotState& c, const SlotState& o) {
        return o.orderKind == kConeOrder && c.orderLower == 3 && c.orderUpper == 2 &&
               o.orderStick != 1;
    });
    const int colour = stickOrder(1).orderStick;
    leaveOnTimeOut(1);
    EXPECT_EQ(slot(1).orderLower, 0);
    EXPECT_EQ(slot(1).orderUpper, 0);
    EXPECT_EQ(stickOrder(1).orderStick, colour);  // a cone order keeps the asked colour
    EXPECT_EQ(node("orderCone1"), nullptr);
    EXPECT_EQ(node("orderLowerPic1"), nullptr);
    EXPECT_EQ(node("orderUpperPic1"), nullptr);
}

}  // namespace
