// The candy machine's day: its table for days 16 to 30, the shorter intro and its machine,
// the first customers half a second earlier, the all-days ending after day 30, a lost day,
// and the first machine's progress left alone.
#include <gtest/gtest.h>

#include "CandyTestSupport.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"

using namespace engine;

namespace {

class CandyDayTest : public candytest::CandyTest {
  protected:
    std::string text(const char* name) { return nodeAs<Label>(name)->string(); }
    int storedDay() { return eng().store().getInt("M2_DayNumber"); }
    // Neither a write nor a changed value of the first machine's progress.
    void expectFirstMachineUntouched() {
        // Store lines read "key=value", so a key is matched at the start of the line. Looking at
        // the lines as well as the values catches a write that stores the same value again. The
        // lines go back to the last clearTrace(), or to boot() if there was none.
        for (const std::string& s : traced("store")) {
            EXPECT_NE(s.rfind("M1_DayNumber", 0), 0u) << s;
            EXPECT_NE(s.rfind("MachineStatus", 0), 0u) << s;
        }
        // The values openDay() put in the store before the game booted.
        EXPECT_EQ(eng().store().getInt("M1_DayNumber"), 9);
        EXPECT_FALSE(eng().store().getBool("MachineStatus"));
    }
};

// A day with the seconds on its clock and the serves it asks for. GoogleTest finds PrintTo through
// the argument's type and names the case "day 16" in its messages.
struct DayCase {
    int day, seconds, target;
    friend void PrintTo(const DayCase& c, std::ostream* os) { *os << "day " << c.day; }
};

class CandyDayOpeningTest : public CandyDayTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(CandyDayOpeningTest, DayTableSetsClockAndTarget) {
    const DayCase& c = GetParam();
    openDay(c.day);
    EXPECT_TRUE(traceHas("log", "DayNumber=" + std::to_string(c.day)));
    // openDay() has run a single frame, so the clock still holds the full length of the day.
    EXPECT_EQ(ServingTestAccess::timeLeft(scene()), c.seconds);
    EXPECT_EQ(ServingTestAccess::target(scene()), c.target);
    EXPECT_EQ(text("targetLabel"), "0/" + std::to_string(c.target));
    EXPECT_EQ(nodeAs<Sprite>("introSign")->file(),
              "Alert_Text_1_" + std::to_string(c.day) + "-ipad.png");
    // One frame before the first tick. Pairs like this, here and below, pin an event to its exact
    // frame: not yet there one frame early, there on time.
    until(7.0 - 1.0 / 60);
    EXPECT_EQ(text("clockLabel"), "");
    until(7.0);
    char clock[16];
    // The first text shown already has one second taken off: 55 gives "00:54", 160 gives "02:39"
    // and 600 gives "09:59".
    std::snprintf(clock, sizeof clock, "%02d:%02d", (c.seconds - 1) / 60, (c.seconds - 1) % 60);
    EXPECT_EQ(text("clockLabel"), clock);
}

// A short day, a middle one and the last. The lambda makes test names such as "day16", as
// GoogleTest accepts no spaces in them.
INSTANTIATE_TEST_SUITE_P(Table, CandyDayOpeningTest,
                         ::testing::Values(DayCase{16, 55, 6}, DayCase{19, 160, 20},
                                           DayCase{30, 600, 75}),
                         [](const auto& i) { return "day" + std::to_string(i.param.day); });

TEST_F(CandyDayTest, ShortIntroAndTheCandyMachine) {
    openDay(16);
    Screen2& s = scene();
    EXPECT_EQ(node("introVeil")->opacity(), 100);
    // The sign starts at 25 and fades to 255 in 1 s from the first frame, with no wait.
    until(0.5);
    // Halfway through the fade the opacity is 25 + 115 = 140. One frame changes it by about 3.8,
    // so the tolerance of 5 allows for a frame of offset.
    EXPECT_NEAR(node("introSign")->opacity(), 25 + 230 / 2.0, 5);
    EXPECT_EQ(node("introVeil")->opacity(), 100);
    EXPECT_EQ(nodeAs<Sprite>("machine")->file(), "Menice_1_2-ipad.png");
    EXPECT_EQ(node("machine")->position(), (Vec2{520, 405}));
    EXPECT_EQ(node("machineEye")->position(), (Vec2{520, 536}));
    EXPECT_FLOAT_EQ(node("machineEye")->scaleX(), 0.9f);
    EXPECT_EQ(nodeAs<Sprite>("infoSign")->file(), "Information_1_2-ipad.png");
    EXPECT_FALSE(node("infoSign")->isVisible());
    EXPECT_EQ(node("targetLabel")->position(), (Vec2{632, 707}));
    EXPECT_FLOAT_EQ(nodeAs<Label>("targetLabel")->fontSize(), 30);
    EXPECT_FALSE(ServingTestAccess::touchOn(s));
    // Both animations start at once: the sign is fully shown after its first second.
    until(1.0);
    EXPECT_EQ(node("introSign")->opacity(), 255);
    until(5.0 - 1.0 / 60);
    EXPECT_NE(node("introVeil"), nullptr);
    until(5.0);
    EXPECT_EQ(node("introVeil"), nullptr);
    // The sign's removal, the machine's items, the menu and touch all belong to the same frame at
    // 6.0, so the frame before must show none of these changes.
    until(6.0 - 1.0 / 60);
    EXPECT_NE(node("introSign"), nullptr);
    EXPECT_EQ(node("coneHotspot"), nullptr);
    EXPECT_FALSE(nodeAs<Menu>("topMenu")->isEnabled());
    EXPECT_FALSE(ServingTestAccess::touchOn(s));
    until(6.0);
    EXPECT_EQ(node("introSign"), nullptr);
    EXPECT_TRUE(ServingTestAccess::touchOn(s));
    EXPECT_TRUE(nodeAs<Menu>("topMenu")->isEnabled());
    // The opening built the machine at this machine's points, sticks included.
    struct Item {
        const char* name;
        Vec2 at;
        // Hidden items are nodes as well, so their position can be checked while they are not
        // drawn.
        bool visible;
    } items[] = {{"coneHotspot", {398, 433}, false},
                 {"stickHotspot", {648, 401}, false},
                 {"dustbinHotspot", {400, 55}, false},
                 {"container1", {484, 386}, false},
                 {"upperLayer3", {555, 386}, false},
                 {"creamTub2", {522, 123}, true},
                 {"stick1", {484, 215}, false},
                 {"stick2", {522, 215}, false},
                 {"stick3", {555, 215}, false},
                 {"machineHotspot3", {558, 442}, false},
                 {"machineHotspot5", {517, 368}, false},
                 {"chocolateHotspot1", {489, 275}, false},
                 {"chocolateHotspot3", {555, 275}, false},
                 {"stickPlaceHotspot2", {520, 215}, false}};
    for (const Item& i : items) {
        // Fatal, because the next lines dereference the node.
        ASSERT_NE(node(i.name), nullptr) << i.name;
        EXPECT_EQ(node(i.name)->position(), i.at) << i.name;
        EXPECT_EQ(node(i.name)->isVisible(), i.visible) << i.name;
    }
    EXPECT_FLOAT_EQ(node("creamTub1")->scaleX(), 0.9f);
    EXPECT_EQ(nodeAs<Sprite>("stick2")->file(), "Strick_1_2-ipad.png");
    // No third row of machine hotspots on this machine.
    EXPECT_EQ(node("machineHotspot7"), nullptr);
    // The target display stands still.
    for (int f = 0; f < 60; ++f) {
        // Checks each frame of one second, and stops at the first movement instead of reporting
        // the same failure up to 60 times.
        frames(1);
        ASSERT_EQ(node("targetLabel")->position(), (Vec2{632, 707}));
    }
}

TEST_F(CandyDayTest, FirstCustomersHalfASecondEarlier) {
    openDay(16);
    struct Step {
        int slot;
        // Seconds since set-up. Each later customer walks in 2 s after the order before: 8.7 + 2 =
        // 10.7, 13.2 + 2 = 15.2, 17.9 + 2 = 19.9. The steps must stay in time order, since until()
        // cannot go back.
        double walksIn, orders;
    } steps[] = {{1, 6.0, 8.7}, {2, 10.7, 13.2}, {3, 15.2, 17.9}, {4, 19.9, 22.6}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.slot);
        std::string n = std::to_string(st.slot);
        until(st.walksIn - 1.0 / 60);
        EXPECT_EQ(node("customerBody" + n), nullptr);
        until(st.walksIn);
        ASSERT_NE(node("customerBody" + n), nullptr);
        until(st.orders - 1.0 / 60);
        EXPECT_EQ(node("orderBubble" + n), nullptr);
        // Before the first order the kind is 0 while the asked colour already stands at 1, so it
        // is the kind that tells whether an order was drawn.
        EXPECT_EQ(stickOrder(st.slot).orderKind, 0);
        EXPECT_EQ(stickOrder(st.slot).orderStick, 1);
        until(st.orders);
        ASSERT_NE(node("orderBubble" + n), nullptr);
        EXPECT_TRUE(slot(st.slot).orderActive);
        // Full patience: no tick has been taken off on the frame of the order itself.
        EXPECT_EQ(slot(st.slot).patience, 25);
        EXPECT_NE(stickOrder(st.slot).orderKind, 0);
    }
}

// The day played, the day number stored after passing it, and whether the ending for all days is
// expected.
struct PassCase {
    int day, storedAfter;
    bool allDaysEnding;
    friend void PrintTo(const PassCase& c, std::ostream* os) { *os << "day " << c.day; }
};

class CandyDayPassTest : public CandyDayTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(CandyDayPassTest, PassingTheDayAdvancesAndNextReopensThisMachine) {
    const PassCase& c = GetParam();
    // Starts at 8.7 s, when touch is already on, so that finding it off after the pass means
    // something.
    openAtFirstOrder(c.day);
    // Drops the lines of the opening, so the checks below see what passing the day traced.
    clearTrace();
    // Sets the count straight to the target instead of serving; the next frame notices it and
    // passes the day.
    ServingTestAccess::servedCount(scene()) = ServingTestAccess::target(scene());
    frames(1);
    // Taken after the frame that passed the day, as the alert's delay of one second is measured
    // from there.
    double passed = sinceSetUp();
    EXPECT_EQ(storedDay(), c.storedAfter);
    EXPECT_TRUE(traceHas("store", "M2_DayNumber=" + std::to_string(c.storedAfter)));
    // Comparing with the flag checks both ways: the sound and the message must appear after day 30
    // and must be absent after days 16 and 29.
    EXPECT_EQ(traceHas("effect", "youhavepassedalllevels1.mp3"), c.allDaysEnding);
    EXPECT_EQ(traceHas("message", "Gelarion | Excellent! You have passed all Level."),
              c.allDaysEnding);
    EXPECT_TRUE(
        traceHas("log", "Serve Count = " + std::to_string(ServingTestAccess::target(scene())) +
                            " and Time=" + std::to_string(ServingTestAccess::timeLeft(scene()))));
    EXPECT_FALSE(ServingTestAccess::touchOn(scene()));
    until(passed + 1.0 - 1.0 / 60);
    EXPECT_EQ(node("alertPanel"), nullptr);
    until(passed + 1.0);
    ASSERT_NE(node("alertPanel"), nullptr);
    EXPECT_EQ(nodeAs<Sprite>("alertPanel")->file(), "BG_Alert_Level_Completed_1_1-ipad.png");
    expectFirstMachineUntouched();
    // Leaves just the lines traced from the tap on, so the day number found below was logged by
    // the reopened scene.
    clearTrace();
    tapNode("alertNextButton");
    frames(1);
    EXPECT_EQ(sceneName(), "Screen2");
    EXPECT_TRUE(traceHas("log", "DayNumber=" + std::to_string(c.storedAfter)));
}

// An ordinary step, the step onto the last day, and the last day itself, which wraps from 30 back
// to 16.
INSTANTIATE_TEST_SUITE_P(Advance, CandyDayPassTest,
                         ::testing::Values(PassCase{16, 17, false}, PassCase{29, 30, false},
                                           PassCase{30, 16, true}),
                         [](const auto& i) { return "day" + std::to_string(i.param.day); });

TEST_F(CandyDayTest, LostDayKeepsTheDayAndRestartReplaysItHere) {
    openDay(16);
    // Day 16 has 55 seconds and its first tick at 7.0 shows 54, so 54 ticks later, at 61.0, the
    // clock reads zero. The alert follows one second after that, at 62.0.
    until(7.0 + 54 - 1.0 / 60);
    EXPECT_EQ(text("clockLabel"), "00:01");
    until(7.0 + 54);
    EXPECT_EQ(text("clockLabel"), "00:00");
    // The whole text must match: a lost day logs the count without the time that a passed day
    // adds.
    EXPECT_TRUE(traceHas("log", "Serve Count = 0"));
    until(7.0 + 55);
    ASSERT_NE(node("alertPanel"), nullptr);
    EXPECT_EQ(nodeAs<Sprite>("alertPanel")->file(), "Alert_Game_Over_1_1-ipad.png");
    EXPECT_EQ(storedDay(), 16);
    // openDay() writes this key before boot() starts the trace, so a line found here would be a
    // write by the game.
    for (const std::string& s : traced("store")) EXPECT_NE(s.rfind("M2_DayNumber", 0), 0u) << s;
    expectFirstMachineUntouched();
    tapNode("alertNextButton");
    frames(1);
    EXPECT_EQ(sceneName(), "Screen2");
    // The trace is not cleared in this test: one line comes from openDay(), the other from the
    // replay.
    EXPECT_EQ(logCount("DayNumber=16"), 2);
}

}  // namespace
