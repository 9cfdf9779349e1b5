// Sticks by touch: put out in place order, coated from a chocolate picked up where the touch
// began and held across touches, wanted or unwanted as decided at touch begin, served where
// the finger put them, thrown away again and again while the finger moves on, put back.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "CandyTestSupport.h"

using namespace engine;

namespace {

constexpr Vec2 kStickPlaces[] = {{484, 215}, {522, 215}, {555, 215}};
constexpr Vec2 kNowhere{640, 250};  // on nothing the player can touch
constexpr const char* kClick = "buttonclick12.mp3";
constexpr const char* kPlain = "Strick_1_2-ipad.png";

class StickTouchTest : public candytest::CandyTest {
  protected:
    std::string stickName(int p) { return "stick" + std::to_string(p); }
    Sprite* stick(int p) { return nodeAs<Sprite>(stickName(p)); }
    std::string coated(int colour) {
        return "Cho_Strick_1_" + std::to_string(colour) + "-ipad.png";
    }
    bool infoShown() { return node("infoSign")->isVisible(); }
    // Named points of the machine, or the empty spot.
    Vec2 point(const std::string& name) { return name == "nowhere" ? kNowhere : at(name); }
};

TEST_F(StickTouchTest, StickHotspotPutsOutThreeSticksInPlaceOrderAndNoFourth) {
    openAtFirstOrder();
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        clearTrace();
        putOutStick();
        for (int p = 1; p <= 3; ++p) {
            EXPECT_EQ(stick(p)->isVisible(), p <= n) << p;
            EXPECT_EQ(stick(p)->file(), kPlain);
            EXPECT_EQ(stick(p)->position(), kStickPlaces[p - 1]);
            EXPECT_EQ(stickPlace(p).stickColour, 0);
        }
        EXPECT_EQ(effectCount(kClick), 0);
        EXPECT_EQ(dragCode(), 0);
    }
}

struct CoatCase {
    const char* name;
    int sticksOut;
    std::vector<std::string> path;  // down at the first, a move at each, up at the last
    int clicks;
    std::array<int, 3> colours, held;
    friend void PrintTo(const CoatCase& c, std::ostream* os) { *os << c.name; }
};

class CoatingTest : public StickTouchTest, public ::testing::WithParamInterface<CoatCase> {};

TEST_P(CoatingTest, ChocolateFromWhereTheTouchBeganCoatsShownSticksUnderTheFinger) {
    const CoatCase& c = GetParam();
    openAtFirstOrder();
    for (int n = 0; n < c.sticksOut; ++n) putOutStick();
    clearTrace();
    std::vector<Vec2> points;
    for (const std::string& name : c.path) points.push_back(point(name));
    touchPath(points);
    EXPECT_EQ(effectCount(kClick), c.clicks);
    for (int p = 1; p <= 3; ++p) {
        EXPECT_EQ(stickPlace(p).stickColour, c.colours[p - 1]) << "stick " << p;
        if (p <= c.sticksOut) {
            EXPECT_EQ(stick(p)->file(), c.colours[p - 1] ? coated(c.colours[p - 1]) : kPlain);
        }
        EXPECT_EQ(held(p), c.held[p - 1]) << "chocolate " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, CoatingTest,
    ::testing::Values(CoatCase{"OneDragCoatsTwoSticks",
                               3,
                               {"chocolateHotspot2", "stickPlaceHotspot1", "nowhere",
                                "stickPlaceHotspot3"},
                               2,
                               {2, 0, 2},
                               {0, 0, 0}},
                      CoatCase{"EveryMoveOverAStickCoatsAgain",
                               1,
                               {"chocolateHotspot1", "stickPlaceHotspot1", "stickPlaceHotspot1",
                                "stickPlaceHotspot1"},
                               3,
                               {1, 0, 0},
                               {0, 0, 0}},
                      CoatCase{"HiddenStickStaysPlainAndTheChocolateHeld",
                               1,
                               {"chocolateHotspot3", "stickPlaceHotspot2"},
                               0,
                               {0, 0, 0},
                               {0, 0, 1}},
                      CoatCase{"DragBegunElsewherePicksNoChocolateUp",
                               1,
                               {"nowhere", "chocolateHotspot1", "stickPlaceHotspot1"},
                               0,
                               {0, 0, 0},
                               {0, 0, 0}},
                      CoatCase{"MovingOnPicksTheChocolateUpAgain",
                               1,
                               {"chocolateHotspot2", "stickPlaceHotspot1", "nowhere"},
                               1,
                               {2, 0, 0},
                               {0, 1, 0}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(StickTouchTest, HeldChocolateCoatsALaterDragsStickWhichKeepsItsKindOfDrag) {
    openAtFirstOrder();
    stickOrderFor(1, 3);
    touchPath({at("chocolateHotspot3"), kNowhere});  // no stick out: nothing to coat
    ASSERT_EQ(held(3), 1);
    putOutStick();  // a tap: no move, so no coating yet
    EXPECT_EQ(stickPlace(1).stickColour, 0);
    ASSERT_EQ(held(3), 1);
    clearTrace();
    // Plain when the touch begins: unwanted, though the first move coats it as slot 1 asks.
    touchPath({at("stick1")}, false);
    EXPECT_EQ(dragCode(), 10);
    EXPECT_EQ(stickPlace(1).stickColour, 3);
    EXPECT_EQ(stick(1)->file(), coated(3));
    EXPECT_EQ(held(3), 0);
    EXPECT_EQ(effectCount(kClick), 1);
    move(at("customerBody1"));
    EXPECT_EQ(stick(1)->position(), at("customerBody1"));
    EXPECT_EQ(stick(1)->localZOrder(), 0);  // an unwanted stick is not raised
    EXPECT_TRUE(infoShown());
    EXPECT_EQ(ServingTestAccess::servedSlot(scene()), 0);
    up(at("customerBody1"));
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(stick(1)->position(), kStickPlaces[0]);
    EXPECT_TRUE(stick(1)->isVisible());
    EXPECT_EQ(stickPlace(1).stickColour, 3);
    // Touched again it is wanted, and slot 1 takes it.
    touchPath({at("stick1"), at("customerBody1")}, false);
    EXPECT_EQ(dragCode(), 7);
    EXPECT_EQ(ServingTestAccess::servedSlot(scene()), 1);
}

struct BeginCase {
    const char* name;
    int touched;             // stick place the touch begins on
    int colour;              // of the touched stick
    int kind, asked;         // slot 1's latest order
    int code;                // dragCode the touch begins with
    const char* diagnostic;  // always slot 1's asked colour and stick 1's colour
    friend void PrintTo(const BeginCase& c, std::ostream* os) { *os << c.name; }
};

class TouchBeginTest : public StickTouchTest, public ::testing::WithParamInterface<BeginCase> {};

TEST_P(TouchBeginTest, WantedWhenSomeStickOrderAsksItsColour) {
    const BeginCase& c = GetParam();
    openAtFirstOrder();
    orderUntil(1, [&c](const SlotState&, const SlotState& o) {
        return o.orderKind == c.kind && o.orderStick == c.asked;
    });
    for (int n = 0; n < c.touched; ++n) putOutStick();
    if (c.colour) coat(c.touched, c.colour);
    clearTrace();
    down(at(stickName(c.touched)));
    EXPECT_EQ(dragCode(), c.code);
    EXPECT_EQ(logCount(c.diagnostic), 1);
    up(at(stickName(c.touched)));
    EXPECT_EQ(dragCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TouchBeginTest,
                         ::testing::Values(BeginCase{"PlainIsUnwanted", 1, 0, kStickOrder, 1, 10,
                                                     "C1_STICK_NO=1 and STICK1_COLOR=0"},
                                           BeginCase{"AskedColourIsWanted", 1, 3, kStickOrder, 3, 7,
                                                     "C1_STICK_NO=3 and STICK1_COLOR=3"},
                                           BeginCase{"OtherColourIsUnwanted", 1, 2, kStickOrder, 3,
                                                     10, "C1_STICK_NO=3 and STICK1_COLOR=2"},
                                           BeginCase{"ColourRememberedByAConeOrderIsUnwanted", 1, 3,
                                                     kConeOrder, 3, 10,
                                                     "C1_STICK_NO=3 and STICK1_COLOR=3"},
                                           BeginCase{"ThirdPlaceWanted", 3, 2, kStickOrder, 2, 9,
                                                     "C1_STICK_NO=2 and STICK1_COLOR=0"},
                                           BeginCase{"ThirdPlaceUnwanted", 3, 1, kStickOrder, 2, 12,
                                                     "C1_STICK_NO=2 and STICK1_COLOR=0"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(StickTouchTest, WrongColourGoesBackThenTheAskingCustomerTakesIt) {
    openDay(16);
    until(13.2);
    stickOrderFor(1, 3);
    stickOrderFor(2, 1);
    putOutStick();
    putOutStick();
    coat(2, 1);
    // Over slot 1, which asks for 3: it follows the finger, raised, and is not taken.
    touchPath({at("stick2"), at("customerBody1")}, false);
    EXPECT_EQ(dragCode(), 8);
    EXPECT_EQ(stick(2)->position(), at("customerBody1"));
    EXPECT_EQ(stick(2)->localZOrder(), 10);
    EXPECT_FALSE(infoShown());
    EXPECT_EQ(ServingTestAccess::servedSlot(scene()), 0);
    up(at("customerBody1"));
    EXPECT_EQ(stick(2)->position(), kStickPlaces[1]);
    EXPECT_TRUE(stick(2)->isVisible());
    EXPECT_EQ(stick(2)->file(), coated(1));
    EXPECT_EQ(stickPlace(2).stickColour, 1);

    // Over slot 2, which asks for 1: served where the finger is; touches off for 2 s.
    Vec2 customer = at("customerBody2");
    touchPath({at("stick2"), customer}, false);
    double served = sinceSetUp();
    EXPECT_EQ(ServingTestAccess::servedSlot(scene()), 2);
    EXPECT_EQ(ServingTestAccess::coinsWaiting(scene()), 1u);
    EXPECT_FALSE(ServingTestAccess::touchOn(scene()));
    move(kNowhere);  // not delivered
    up(kNowhere);
    EXPECT_EQ(stick(2)->position(), customer);
    EXPECT_EQ(dragCode(), 8);
    until(served + 2.0 - 1.0 / 60);
    EXPECT_TRUE(stick(2)->isVisible());
    until(served + 2.0);
    EXPECT_FALSE(stick(2)->isVisible());
    EXPECT_EQ(stick(2)->file(), kPlain);
    EXPECT_EQ(stickPlace(2).stickColour, 0);
    EXPECT_EQ(stick(2)->position(), kStickPlaces[1]);
    EXPECT_TRUE(ServingTestAccess::touchOn(scene()));
    EXPECT_FALSE(slot(2).orderActive);
    EXPECT_EQ(node("orderStickPic2"), nullptr);
    ASSERT_NE(node("customerBody2"), nullptr);  // the next customer walks in
    EXPECT_EQ(node("customerBody2")->position(), (Vec2{-320, 120}));
    // Slot 1's order and stick 1 are untouched.
    EXPECT_TRUE(slot(1).orderActive);
    EXPECT_TRUE(stick(1)->isVisible());
    putOutStick();
    EXPECT_TRUE(stick(2)->isVisible());
    EXPECT_EQ(stick(2)->file(), kPlain);
}

TEST_F(StickTouchTest, ServedStickStaysWhereTheFingerPutItAtSlotFourToo) {
    openDay(16);
    until(22.6 + 2.0);
    stickOrderFor(4, 2);
    putOutStick();
    coat(1, 2);
    Vec2 customer = at("customerBody4");
    touchPath({at("stick1"), customer}, false);
    ASSERT_EQ(ServingTestAccess::servedSlot(scene()), 4);
    EXPECT_EQ(stick(1)->position(), customer);
}

TEST_F(StickTouchTest, DiscardsRepeatWhileTheFingerMovesOnAndTheStickEndsHiddenAtItsPlace) {
    openAtFirstOrder();
    coneOrderFor(1, 1, 2);  // nobody asks for a stick
    for (int n = 0; n < 3; ++n) putOutStick();
    coat(3, 2);
    clearTrace();
    touchPath({at("stick3")}, false);
    EXPECT_EQ(dragCode(), 12);
    EXPECT_TRUE(infoShown());
    EXPECT_EQ(starEffects(), 0);
    const Vec2 inBin[] = {{400, 55}, {405, 58}, {396, 50}};
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        move(inBin[n - 1]);
        EXPECT_EQ(starEffects(), n);
        EXPECT_FALSE(stick(3)->isVisible());
        EXPECT_EQ(stick(3)->position(), kStickPlaces[2]);
        EXPECT_EQ(stick(3)->file(), kPlain);
        EXPECT_EQ(stickPlace(3).stickColour, 0);
        EXPECT_TRUE(ServingTestAccess::touchOn(scene()));
    }
    EXPECT_EQ(node("starEffect")->position(), (Vec2{400, 55}));
    // Moving on out of the bin: the hidden stick follows, nothing more is thrown away.
    move({600, 150});
    EXPECT_EQ(stick(3)->position(), (Vec2{600, 150}));
    EXPECT_EQ(starEffects(), 3);
    EXPECT_TRUE(infoShown());
    up({600, 150});
    EXPECT_FALSE(infoShown());
    EXPECT_FALSE(stick(3)->isVisible());
    EXPECT_EQ(stick(3)->position(), kStickPlaces[2]);
    EXPECT_EQ(effectCount(kClick), 0);  // a discard is silent
    // Sticks 1 and 2 stayed; the stick hotspot puts stick 3 out again, plain.
    EXPECT_TRUE(stick(1)->isVisible());
    putOutStick();
    EXPECT_TRUE(stick(3)->isVisible());
    EXPECT_EQ(stick(3)->file(), kPlain);
}

}  // namespace
