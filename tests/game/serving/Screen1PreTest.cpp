// Days 1 to 3: orders and cones by the lower cream alone, tubs that do nothing, the place-1
// pick-up judged against every slot's lower cream, the alert's wording and log lines, the
// resting free-coins button, and where the alert's buttons lead.
#include <gtest/gtest.h>

#include "ServingTestSupport.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"

using namespace engine;

namespace {

// Swaps the scene that the inherited openDay opens, so the touch and timing helpers work on it
// unchanged. The helpers added here leave out the upper cream, as a cone is complete here with its
// lower cream.
class Screen1PreTest : public servingtest::ServingTest {
  protected:
    Screen1PreTest() { opens = {&SceneManager::OnScreen1Pre, "Screen1Pre"}; }

    // A cone at the next free place filled with lower cream k by touch; returns the place.
    int coneWithLower(int k) {
        tapNode("coneHotspot");
        int p = ServingTestAccess::lastPlacedPlace(scene());
        pickLower(k);
        fillPlace(p);
        return p;
    }
    // Reads the code between press and release, so it is what the press alone chose. A serve drag
    // reads as the place number and a discard drag as 3 more: place 2 gives 2 or 5.
    int pickUpAt(int p) {
        down(at("container" + std::to_string(p)));
        int code = ServingTestAccess::dragCode(scene());
        up(at("container" + std::to_string(p)));
        return code;
    }
    // Runs until some slot's customer has left on time-out; returns that slot.
    int untilATimeOut() {
        // At most 3600 frames, 60 s of play. The slots are looked at before each frame, so a
        // time-out already pending is found without moving time; 0, no slot's number, means none
        // came.
        for (int f = 0; f < 60 * 60; ++f) {
            for (int k = 1; k <= 4; ++k)
                if (slot(k).returnPending) return k;
            frames(1);
        }
        return 0;
    }
    std::string text(const char* name) { return nodeAs<Label>(name)->string(); }
    // Keeps the lines that start with the four letters, in logged order. The trace gathers from
    // the last clearTrace, so callers clear it just before the event they look at.
    std::vector<std::string> alertLogLines() const {
        std::vector<std::string> out;
        for (const std::string& l : traced("log"))
            if (l.rfind("DDDD", 0) == 0) out.push_back(l);
        return out;
    }
    // Serves slot 1 with the served count one short of the target, then taps its coin.
    void passTheDay(int day) {
        openAtFirstOrder(day);
        int p = coneWithLower(slot(1).orderLower);
        dragThrough({at("container" + std::to_string(p)), at("customerBody1")});
        ASSERT_EQ(ServingTestAccess::servedSlot(scene()), 1);
        // Touch is locked for 2 s after a serve, and a tap on the coin in that time would be lost.
        until(sinceSetUp() + 2.0);
        // One coin now reaches the target, whatever it is, so the test need not serve a whole day.
        ServingTestAccess::servedCount(scene()) = ServingTestAccess::target(scene()) - 1;
        clearTrace();
        tap({735, 145});
    }
};

TEST_F(Screen1PreTest, OrdersShowTheLowerCreamOnlyAndLogBoth) {
    openAtFirstOrder(1);
    const SlotState& s = slot(1);
    EXPECT_TRUE(traceHas("log", "Cutomer1 ---> CreamNo=" + std::to_string(s.orderLower) +
                                    " and CreamUpperNo=" + std::to_string(s.orderUpper)));
    ASSERT_NE(node("orderUpperPic1"), nullptr);
    EXPECT_FALSE(node("orderUpperPic1")->isVisible());
    EXPECT_TRUE(node("orderLowerPic1")->isVisible());
    EXPECT_TRUE(node("orderCone1")->isVisible());
    EXPECT_EQ(nodeAs<Sprite>("orderLowerPic1")->file(),
              "ice-cream_1_" + std::to_string(s.orderLower) + "-ipad.png");
}

TEST_F(Screen1PreTest, AnyConeWithTheLowerCreamServesWhateverUpperCreamWasOrdered) {
    openAtFirstOrder(2);
    // Overwrites the order the day gave, so the creams are known: the cone gets 2 and no upper
    // cream, and the ordered 3 must not matter.
    slot(1).orderLower = 2;
    slot(1).orderUpper = 3;
    int p = coneWithLower(2);
    ASSERT_EQ(p, 1);
    dragThrough({at("container1"), at("customerBody1")});
    EXPECT_EQ(ServingTestAccess::servedSlot(scene()), 1);
    EXPECT_EQ(ServingTestAccess::coinsWaiting(scene()), 1u);
    EXPECT_FALSE(node("upperLayer1")->isVisible());

    // Slot 2 wants lower cream 2 with another upper cream; a cone at place 2 serves it too.
    until(13.8);
    ASSERT_TRUE(slot(2).orderActive);
    slot(2).orderLower = 2;
    slot(2).orderUpper = 1;
    // The first serve is complete by 13.8 s and place 1 is free again, so the first tap fills
    // place 1 and the second one place 2.
    tapNode("coneHotspot");
    tapNode("coneHotspot");
    ASSERT_EQ(ServingTestAccess::lastPlacedPlace(scene()), 2);
    pickLower(2);
    fillPlace(2);
    dragThrough({at("container2"), at("customerBody2")});
    EXPECT_EQ(ServingTestAccess::servedSlot(scene()), 2);
    EXPECT_EQ(ServingTestAccess::coinsWaiting(scene()), 2u);
    EXPECT_EQ(place(2).placeUpper, 0);
}

TEST_F(Screen1PreTest, ConeWithTheWrongLowerCreamIsNotTaken) {
    openAtFirstOrder(1);
    slot(1).orderLower = 1;
    for (int k = 2; k <= 4; ++k) slot(k).orderLower = 3;  // not active yet
    // Place 2 is used because a filled cone there starts a serve drag whether or not an order
    // matches. At place 1 cream 2 would match no slot and start a discard drag, leaving the
    // customer's refusal untested.
    tapNode("coneHotspot");
    tapNode("coneHotspot");
    pickLower(2);
    fillPlace(2);
    Vec2 home = node("container2")->position();
    dragThrough({at("container2"), at("customerBody1")});
    EXPECT_EQ(ServingTestAccess::coinsWaiting(scene()), 0u);
    EXPECT_EQ(node("container2")->position(), home);
    EXPECT_EQ(place(2).placeLower, 2);
}

TEST_F(Screen1PreTest, TubsAreNoTouchTargets) {
    openAtFirstOrder(1);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(node("creamTub" + std::to_string(k))->isVisible());
    coneWithLower(1);
    // Cleared once the cone stands, so the sound count below covers the tub touches alone.
    clearTrace();
    for (int k = 1; k <= 3; ++k) {
        pickUpper(k);
        EXPECT_EQ(ServingTestAccess::upperHeld(scene(), k), 0);
        // From the tub onto the filled cone.
        dragThrough({at("creamTub" + std::to_string(k)), at("lowerLayer1")});
    }
    EXPECT_EQ(effectCount("buttonclick12.mp3"), 0);
    EXPECT_EQ(place(1).placeUpper, 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(ServingTestAccess::upperHeld(scene(), k), 0);
    for (int p = 1; p <= 3; ++p) EXPECT_FALSE(node("upperLayer" + std::to_string(p))->isVisible());
    EXPECT_EQ(place(1).placeLower, 1);
}

TEST_F(Screen1PreTest, PickUpsByTheLowerCream) {
    openAtFirstOrder(1);
    for (int i = 0; i < 3; ++i) tapNode("coneHotspot");
    // Expected codes with 2 ordered at slot 1 and 3 at slots 2 to 4. Place 1 looks for its cream
    // among all four: 3 is found though those orders are not active, while 1 is not found and
    // gives 4. Places 2 and 3 depend on whether the cone is filled, not on a match.
    struct Case {
        const char* what;
        int place, lower;
        int code;
    } cases[] = {
        {"place 1, the active order's lower cream", 1, 2, 1},
        {"place 1, the lower cream of an order not yet active", 1, 3, 1},
        {"place 1, a lower cream nobody ordered", 1, 1, 4},
        {"place 1 empty, no order reads 0", 1, 0, 4},
        {"place 2 empty", 2, 0, 5},
        {"place 2 filled, matching nothing", 2, 1, 2},
        {"place 3 empty", 3, 0, 6},
        {"place 3 filled", 3, 2, 3},
    };
    for (const Case& c : cases) {
        slot(1).orderLower = 2;
        slot(1).orderUpper = 1;
        for (int k = 2; k <= 4; ++k) slot(k).orderLower = 3;
        // Written into the model rather than poured, which lets a row ask for an empty cone at a
        // place an earlier row filled.
        place(c.place).placeLower = c.lower;
        EXPECT_EQ(pickUpAt(c.place), c.code) << c.what;
    }
}

TEST_F(Screen1PreTest, EmptyConeAtPlaceTwoIsThrownAwayAndFilledOneFollowsAMatchingOrder) {
    openAtFirstOrder(1);
    slot(1).orderLower = 2;
    tapNode("coneHotspot");
    tapNode("coneHotspot");
    Vec2 bin = at("dustbinHotspot");
    // Empty: a discard drag into the dustbin.
    dragThrough({at("container2"), {300, 150}, bin});
    EXPECT_FALSE(node("container2")->isVisible());
    EXPECT_NE(node("starEffect"), nullptr);
    // Filled with slot 1's lower cream: a serve drag that follows the finger.
    tapNode("coneHotspot");
    ASSERT_EQ(ServingTestAccess::lastPlacedPlace(scene()), 2);
    pickLower(2);
    fillPlace(2);
    down(at("container2"));
    move({600, 150});
    EXPECT_EQ(node("container2")->position(), (Vec2{600, 150}));
    EXPECT_FALSE(node("infoSign")->isVisible());
    move(bin);
    EXPECT_TRUE(node("container2")->isVisible()) << "a serve drag is not thrown away";
    up(bin);
    EXPECT_EQ(node("container2")->position(), (Vec2{520, 219}));
}

TEST_F(Screen1PreTest, EmptyConeAtPlaceOneIsADiscardDragExceptWhileAnOrderReadsZero) {
    openAtFirstOrder(1);
    tapNode("coneHotspot");
    EXPECT_EQ(pickUpAt(1), 4);

    // A time-out clears the slot's order to 0. An empty cone at place 1 also has lower cream 0, so
    // the two compare equal and the press gives 1, a serve drag.
    int gone = untilATimeOut();
    ASSERT_NE(gone, 0);
    ASSERT_EQ(slot(gone).orderLower, 0);
    Vec2 home = node("container1")->position();
    down(at("container1"));
    EXPECT_EQ(ServingTestAccess::dragCode(scene()), 1);
    move({300, 150});
    move(at("dustbinHotspot"));
    // No active order wants 0, so unlike a matching serve drag the cone does not even follow the
    // finger, and the dustbin does not take it.
    EXPECT_EQ(node("container1")->position(), home) << "a serve drag matching no active order";
    EXPECT_TRUE(node("container1")->isVisible());
    up(at("dustbinHotspot"));

    // Once no order reads 0 any more it is a discard drag again.
    for (int k = 1; k <= 4; ++k)
        if (slot(k).orderLower == 0) slot(k).orderLower = 3;
    EXPECT_EQ(pickUpAt(1), 4);
}

TEST_F(Screen1PreTest, FreeCoinsButtonRestsUntilItsCountUpEnds) {
    // Written before the boot, as openDay does with its own values; from 100 the two grants of 50
    // read 150 and then 200.
    store().setInt("valuecoin", 100);
    openDay(1);
    ServingTestAccess::timeLeft(scene()) = 1;
    until(8.5);
    auto* button = nodeAs<ImageButton>("alertFreeCoinButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->opacity(), 255);
    frames(2);  // the alert's own count-up has ended (no coins today) and changed nothing
    EXPECT_EQ(button->opacity(), 255);
    EXPECT_TRUE(button->isEnabled());

    tapNode("alertFreeCoinButton");
    double pressed = sinceSetUp();  // the frame of the release
    EXPECT_EQ(eng().store().getInt("valuecoin"), 150);
    EXPECT_EQ(button->opacity(), 150);
    EXPECT_FALSE(button->isEnabled());
    // Presses while it rests grant nothing.
    tapNode("alertFreeCoinButton");
    EXPECT_EQ(eng().store().getInt("valuecoin"), 150);

    // The count-up runs from 0 to 50 in steps of 5; the run past 50 ends it.
    until(pressed + 10.0 / 60);
    // Ten frames have brought ten steps of 5, so the text is at 50, but the button still rests.
    // The eleventh frame leaves the text alone; it stops the schedule and wakes the button.
    EXPECT_EQ(text("alertCoinText"), "50");
    EXPECT_FALSE(button->isEnabled());
    until(pressed + 11.0 / 60);
    EXPECT_EQ(text("alertCoinText"), "50");
    EXPECT_EQ(button->opacity(), 255);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(layer()->isScheduled("increaseCoins"));

    // It works again until the scene changes, 1 s after the first press.
    tapNode("alertFreeCoinButton");
    EXPECT_EQ(eng().store().getInt("valuecoin"), 200);
    EXPECT_EQ(button->opacity(), 150);
    // One frame short of the change, which counts from the first press: the second press neither
    // hastens it nor puts it off.
    until(pressed + 1.0 - 1.0 / 60);
    EXPECT_EQ(sceneName(), "Screen1Pre");
    until(pressed + 1.0);
    EXPECT_EQ(sceneName(), "ChooseBunch");
}

TEST_F(Screen1PreTest, LostDayLogsOnlyTheFirstLineAndRestartReplaysTheDay) {
    openDay(2);
    ServingTestAccess::timeLeft(scene()) = 1;
    // Also drops what the first opening logged, so the DayNumber=2 found at the end comes from the
    // replay.
    clearTrace();
    until(8.5);
    ASSERT_NE(node("alertPanel"), nullptr);
    EXPECT_EQ(nodeAs<Sprite>("alertPanel")->file(), "Alert_Game_Over_1_1-ipad.png");
    EXPECT_EQ(alertLogLines(), std::vector<std::string>{"DDDDDDDDDDDDDDDDDDDDDDDDDD_1"});
    EXPECT_EQ(text("alertCoinText"), "0");
    tapNode("alertNextButton");
    frames(1);
    EXPECT_EQ(sceneName(), "Screen1Pre");
    EXPECT_EQ(eng().store().getInt("M1_DayNumber"), 2);
    EXPECT_TRUE(traceHas("log", "DayNumber=2"));
}

// A day to pass, the day number stored once it is passed, and the scene that Next then opens.
struct PassCase {
    int day, storedAfter;
    const char* nextScene;
};

class Screen1PrePassTest : public Screen1PreTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(Screen1PrePassTest, PassedDayLogsEachAlertStepAndNextOpensTheStoredDay) {
    const PassCase& c = GetParam();
    passTheDay(c.day);
    // The day passes on the press of the coin tap, one frame before the release that ended it, so
    // the 1 s to the alert runs from there.
    double passed = sinceSetUp() - 1.0 / 60;
    EXPECT_EQ(eng().store().getInt("M1_DayNumber"), c.storedAfter);
    until(passed + 1.0);
    ASSERT_NE(node("alertPanel"), nullptr);
    EXPECT_EQ(nodeAs<Sprite>("alertPanel")->file(), "BG_Alert_Level_Completed_1_1-ipad.png");
    // A passed day logs step 1 twice and then 2 to 5, where a lost one stops after a single 1.
    const std::string d = "DDDDDDDDDDDDDDDDDDDDDDDDDD_";
    EXPECT_EQ(alertLogLines(),
              (std::vector<std::string>{d + "1", d + "1", d + "2", d + "3", d + "4", d + "5"}));
    // The HUD coin text alone, without the stored total.
    EXPECT_EQ(text("alertCoinText"), text("coinLabel"));
    EXPECT_EQ(text("alertCoinText"), std::to_string(ServingTestAccess::dayCoins(scene())));
    tapNode("alertNextButton");
    frames(1);
    EXPECT_EQ(sceneName(), c.nextScene);
}

// Day 1 leads to another day of the same scene; day 3 is the last of them, as the stored 4 opens
// Screen1.
INSTANTIATE_TEST_SUITE_P(Days, Screen1PrePassTest,
                         ::testing::Values(PassCase{1, 2, "Screen1Pre"}, PassCase{3, 4, "Screen1"}),
                         [](const auto& i) { return "day" + std::to_string(i.param.day); });

}  // namespace
