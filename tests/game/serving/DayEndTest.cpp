// The end of a day: the clock's last seconds and the lost day, the passed day with its day
// advance, the alert with its count-up and buttons, both ends in the same second, and the
// back button.
#include <gtest/gtest.h>

#include "ServingTestSupport.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"

using namespace engine;

namespace {

// Shared by the plain tests and by the two parameterized fixtures derived from it. Times passed to
// until() are on the same scale as sinceSetUp(), on which the opening puts the first clock tick at
// 7.5 s.
class DayEndTest : public servingtest::ServingTest {
  protected:
    // Builds the cone that slot k ordered, drags it from its place onto the customer and waits 2
    // s. The ASSERT leaves only this helper: after a failed serve the wait is skipped, but the
    // calling test still runs on.
    void serve(int k) {
        int p = buildCone(slot(k).orderLower, slot(k).orderUpper);
        dragThrough({at("container" + std::to_string(p)), at("customerBody" + std::to_string(k))});
        ASSERT_EQ(ServingTestAccess::servedSlot(scene()), k);
        until(sinceSetUp() + 2.0);
    }
    // Serves slot 1 with the served count one short of the target, so its coin passes the day.
    void oneShortWithACoinWaiting(int day) {
        openAtFirstOrder(day);
        serve(1);
        // Must follow serve(), so that it overwrites whatever the serve did to the count. On day 4
        // the target is 20: the count becomes 19 and the coin makes it 20.
        ServingTestAccess::servedCount(scene()) = ServingTestAccess::target(scene()) - 1;
    }
    std::string text(const char* name) { return nodeAs<Label>(name)->string(); }
    int storedDay() { return eng().store().getInt("M1_DayNumber"); }
};

TEST_F(DayEndTest, ClockRunsOutLosingTheDayWithTheGameOverAlert) {
    openDay(4);
    // The first tick, at 7.5 s, takes day 4's 160 s to 159, so the tick at 7.5 + n shows 159 - n,
    // which is 00:10 at n = 149. Stopping one frame earlier shows that the sound has not begun
    // before that tick.
    until(7.5 + 149 - 1.0 / 60);
    EXPECT_EQ(effectCount("SelectTool.mp3"), 0);
    until(7.5 + 149);  // 00:10
    EXPECT_EQ(text("clockLabel"), "00:10");
    EXPECT_EQ(effectCount("SelectTool.mp3"), 1);
    until(7.5 + 159);  // 160 s after the opening step's first second
    EXPECT_EQ(text("clockLabel"), "00:00");
    // One sound for each tick from 10 down to 0 makes 11.
    EXPECT_EQ(effectCount("SelectTool.mp3"), 11);
    EXPECT_TRUE(traceHas("log", "Serve Count = 0"));
    EXPECT_FALSE(ServingTestAccess::touchOn(scene()));
    // Each order writes a log line, so an unchanged number of lines later on shows that nobody
    // ordered after the clock ended.
    int ordered = static_cast<int>(traced("log").size());
    until(7.5 + 160 - 1.0 / 60);
    EXPECT_EQ(node("alertPanel"), nullptr);
    until(7.5 + 160);
    ASSERT_NE(node("alertPanel"), nullptr);
    EXPECT_EQ(nodeAs<Sprite>("alertPanel")->file(), "Alert_Game_Over_1_1-ipad.png");
    EXPECT_EQ(node("alertNextButton")->describe(), "BT_Restart_1_1-ipad.png");
    EXPECT_EQ(node("alertHomeButton")->describe(), "BT_Home_1_1-ipad.png");
    EXPECT_EQ(node("alertFreeCoinButton")->describe(), "BT_Free_Game_1_1-ipad.png");
    EXPECT_EQ(node("alertVeil")->opacity(), 180);
    EXPECT_EQ(text("alertCoinText"), "0");
    EXPECT_EQ(text("alertScoreText"), "0");
    // With no coins earned the count-up must stay at 0 and not take a first step of five.
    frames(1);
    EXPECT_EQ(text("alertCoinText"), "0");
    // Frozen: nobody comes, nobody orders, the clock is still.
    until(7.5 + 170);
    EXPECT_EQ(static_cast<int>(traced("log").size()), ordered);
    EXPECT_EQ(effectCount("SelectTool.mp3"), 11);
    EXPECT_EQ(storedDay(), 4);
    // Restart plays the same day in a new scene.
    Node* old = layer();
    // The restarted scene has the same name as the old one, so the name cannot prove a
    // replacement; the reference to the old layer turning empty does.
    NodeRef<Node> oldRef = old;
    tapNode("alertNextButton");
    frames(1);
    EXPECT_EQ(sceneName(), "Screen1");
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(traceHas("log", "DayNumber=4"));
}

// storedAfter and machineOpen are what the store must hold once the day is passed; nextScene is
// what the alert's next button must then open.
struct AdvanceCase {
    int day, storedAfter;
    bool machineOpen;
    const char* nextScene;
};

class DayAdvanceTest : public DayEndTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(DayAdvanceTest, PassingTheDayAdvancesAndNextOpensTheStoredDay) {
    const AdvanceCase& c = GetParam();
    oneShortWithACoinWaiting(c.day);
    clearTrace();
    tap({735, 145});
    // tap() returns a frame after the touch was handled, so the alert's one-second delay is
    // measured from one frame back.
    double passed = sinceSetUp() - 1.0 / 60;
    int target = ServingTestAccess::target(scene());
    EXPECT_EQ(storedDay(), c.storedAfter);
    EXPECT_EQ(eng().store().getBool("MachineStatus"), c.machineOpen);
    // A passed day logs the time left after the count, while a lost day logs the count alone.
    EXPECT_TRUE(traceHas("log", "Serve Count = " + std::to_string(target) + " and Time=" +
                                    std::to_string(ServingTestAccess::timeLeft(scene()))));
    EXPECT_FALSE(ServingTestAccess::touchOn(scene()));
    until(passed + 1.0);
    ASSERT_NE(node("alertPanel"), nullptr);
    EXPECT_EQ(nodeAs<Sprite>("alertPanel")->file(), "BG_Alert_Level_Completed_1_1-ipad.png");
    EXPECT_EQ(node("alertNextButton")->describe(), "BT_A_Next_1_1-ipad.png");
    int coins = ServingTestAccess::dayCoins(scene());
    // Read in the very frame the alert appears, because from the next frame on the count-up
    // replaces this text with its running number.
    EXPECT_EQ(text("alertCoinText"), std::to_string(coins) + " and Total Coins=" +
                                         std::to_string(eng().store().getInt("valuecoin")));
    tapNode("alertNextButton");
    frames(1);
    EXPECT_EQ(sceneName(), c.nextScene);
}

// Day 14 still steps plainly to the next number. Day 15 wraps to day 1, sets MachineStatus and
// leads to Screen1Pre instead of Screen1.
INSTANTIATE_TEST_SUITE_P(Advance, DayAdvanceTest,
                         ::testing::Values(AdvanceCase{4, 5, false, "Screen1"},
                                           AdvanceCase{14, 15, false, "Screen1"},
                                           AdvanceCase{15, 1, true, "Screen1Pre"}),
                         [](const auto& i) { return "day" + std::to_string(i.param.day); });

TEST_F(DayEndTest, AlertCountsTheDayCoinsUpFivePerFrame) {
    oneShortWithACoinWaiting(4);
    tap({735, 145});
    // Set after the pass but before the alert appears a second later, so the count-up runs to a
    // known total: 120 / 5 = 24 frames.
    ServingTestAccess::dayCoins(scene()) = 120;
    until(sinceSetUp() + 1.0 - 1.0 / 60);
    ASSERT_NE(node("alertCoinText"), nullptr);
    for (int n = 1; n <= 24; ++n) {
        frames(1);
        EXPECT_EQ(text("alertCoinText"), std::to_string(5 * n));
    }
    // A 25th frame must neither go beyond 120 nor leave the count-up scheduled.
    frames(1);
    EXPECT_EQ(text("alertCoinText"), "120");
    EXPECT_FALSE(layer()->isScheduled("increaseCoins"));
}

struct SameSecondCase {
    // A double because it goes into (framesEarly + 1) / 60, which would be cut to 0 in integers.
    double framesEarly;
    bool passed;
};

class SameSecondTest : public DayEndTest, public ::testing::WithParamInterface<SameSecondCase> {};

// The last coin lands in the frame of the clock's final tick, or one frame before it.
TEST_P(SameSecondTest, BothEndsInTheSameSecondOnlyTheFirstCheckActs) {
    const SameSecondCase& c = GetParam();
    {
        oneShortWithACoinWaiting(4);
        // Ticks come at 7.5 + n s; two more bring the clock to 0.
        double nextTick = 7.5 + std::ceil(sinceSetUp() - 7.5 + 1e-9);
        // The 1e-9 makes nextTick a later tick even when the present moment falls exactly on one.
        // Half a second past it lies between ticks, so the 2 set here drops to 1 at nextTick + 1
        // and to 0 at nextTick + 2.
        until(nextTick + 0.5);
        ServingTestAccess::timeLeft(scene()) = 2;
        double lastTick = nextTick + 2.0;
        until(lastTick - (c.framesEarly + 1) / 60);
        clearTrace();
        tap({735, 145});  // delivered at lastTick - framesEarly / 60
        until(lastTick + 1.0);
        ASSERT_NE(node("alertPanel"), nullptr);
        EXPECT_EQ(
            nodeAs<Sprite>("alertPanel")->file(),
            c.passed ? "BG_Alert_Level_Completed_1_1-ipad.png" : "Alert_Game_Over_1_1-ipad.png");
        EXPECT_EQ(storedDay(), c.passed ? 5 : 4);
        // These two checks need traceHas to compare whole entries, since the shorter text is also
        // the start of the longer one. The count is 20 either way: a coin taken in the frame of
        // the last tick is still counted, but the day is lost.
        EXPECT_EQ(traceHas("log", "Serve Count = 20 and Time=1"), c.passed);
        EXPECT_EQ(traceHas("log", "Serve Count = 20"), !c.passed);
        EXPECT_EQ(text("clockLabel"), c.passed ? "00:01" : "00:00");
    }
}

INSTANTIATE_TEST_SUITE_P(LastTick, SameSecondTest,
                         ::testing::Values(SameSecondCase{0, false}, SameSecondCase{1, true}),
                         [](const auto& i) {
                             return i.param.passed ? "frameBefore" : "sameFrame";
                         });

TEST_F(DayEndTest, FreeCoinsGrantFiftyAtEachPressThenTheMachineChoiceOpens) {
    store().setInt("valuecoin", 100);
    openDay(4);
    // With 1 s left, the first tick at 7.5 s ends the day and the alert follows at 8.5 s.
    ServingTestAccess::timeLeft(scene()) = 1;
    until(8.5);
    ASSERT_NE(node("alertFreeCoinButton"), nullptr);
    clearTrace();
    tapNode("alertFreeCoinButton");
    double pressed = sinceSetUp() - 1.0 / 60;
    EXPECT_EQ(eng().store().getInt("valuecoin"), 150);
    EXPECT_EQ(ServingTestAccess::dayCoins(scene()), 50);
    EXPECT_TRUE(traceHas("message", "Gelarion | You get free coins"));
    EXPECT_EQ(effectCount("Earn Coin.mp3"), 1);
    EXPECT_TRUE(traceHas("host", "IntertialCall_Video"));
    tapNode("alertFreeCoinButton");
    EXPECT_EQ(eng().store().getInt("valuecoin"), 200);
    EXPECT_EQ(ServingTestAccess::dayCoins(scene()), 100);
    // The delay runs from the first press; the second one grants its coins but does not put the
    // scene change off.
    until(pressed + 1.0 - 1.0 / 60);
    EXPECT_EQ(sceneName(), "Screen1");
    until(pressed + 1.0 + 1.0 / 60);
    EXPECT_EQ(sceneName(), "ChooseBunch");
}

TEST_F(DayEndTest, HomeOpensTheMainMenu) {
    openDay(4);
    ServingTestAccess::timeLeft(scene()) = 1;
    until(8.5);
    clearTrace();
    tapNode("alertHomeButton");
    frames(1);
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_TRUE(traceHas("effect", "buttonclick12.mp3"));
}

TEST_F(DayEndTest, BackButtonWorksFromTheOpeningOnAndStoresNothing) {
    openDay(4);
    Vec2 back = at("backButton");
    // The top menu is enabled at 6.5 s, so this press does nothing. The later one works although
    // the cones do not take touches until 7.5 s.
    until(6.0);
    tap(back);
    frames(1);
    EXPECT_EQ(sceneName(), "Screen1");
    until(6.5);
    clearTrace();
    tap(back);
    frames(1);
    EXPECT_EQ(sceneName(), "ChooseBunch");
    EXPECT_TRUE(traceHas("host", "IntertialCall"));
    EXPECT_FALSE(traced("effects-stop").empty());
    EXPECT_TRUE(traceHas("effect", "buttonclick12.mp3"));
    EXPECT_EQ(storedDay(), 4);
}

}  // namespace

namespace {

// A customer whose patience runs out in the very check that passes the day stays frozen at
// the counter: a departure then would bring a customer back into a finished day and pass it
// a second time.
TEST_F(DayEndTest, NobodyLeavesInTheCheckThatPassesTheDay) {
    oneShortWithACoinWaiting(4);
    // Slot 2 orders at 13.7 s, so either its order is active by now or the wait below still
    // reaches it.
    ASSERT_TRUE(slot(2).orderActive || sinceSetUp() < 13.7);
    until(14.0);
    ASSERT_TRUE(slot(2).orderActive);
    slot(2).patience = 2;  // the next check would send this customer away
    tap({735, 145});
    EXPECT_EQ(storedDay(), 5);
    EXPECT_TRUE(slot(2).orderActive);
    EXPECT_NE(node("customerBody2"), nullptr);
    // Long enough for a wrong departure to show: slot 2's next customer would walk in after 3 s
    // and order after 5.7 s, and a second pass would store day 6.
    until(sinceSetUp() + 10.0);
    EXPECT_EQ(storedDay(), 5);
    EXPECT_NE(node("customerBody2"), nullptr);
    EXPECT_EQ(nodeAs<Sprite>("alertPanel")->file(), "BG_Alert_Level_Completed_1_1-ipad.png");
}

}  // namespace
