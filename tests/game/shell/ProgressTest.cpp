// Day advance on both machines and the second machine's unlock rule.
#include <gtest/gtest.h>

#include "../GameTestSupport.h"
#include "game/shell/Progress.h"

namespace {

class ProgressTest : public gametest::GameTest {
  protected:
    void SetUp() override { boot(); }
};

TEST_F(ProgressTest, FirstMachineDayAdvance) {
    struct Case {
        int day, next;
        bool unlocked;
    } cases[] = {{1, 2, false}, {3, 4, false}, {14, 15, false}, {15, 1, true}};
    for (const Case& c : cases) {
        eng().store().setInt("M1_DayNumber", c.day);
        eng().store().setBool("MachineStatus", false);
        progress::advanceFirstMachineDay();
        EXPECT_EQ(eng().store().getInt("M1_DayNumber"), c.next) << c.day;
        EXPECT_EQ(eng().store().getBool("MachineStatus"), c.unlocked) << c.day;
    }
}

TEST_F(ProgressTest, PassingDayFifteenUnlocksBeforeStartingOver) {
    eng().store().setInt("M1_DayNumber", 15);
    clearTrace();
    progress::advanceFirstMachineDay();
    EXPECT_EQ(traced("store"), (std::vector<std::string>{"MachineStatus=true", "M1_DayNumber=1"}));
}

TEST_F(ProgressTest, SecondMachineDayAdvance) {
    struct Case {
        int day, next;
        bool ending;
    } cases[] = {{16, 17, false}, {29, 30, false}, {30, 16, true}};
    for (const Case& c : cases) {
        eng().store().setInt("M2_DayNumber", c.day);
        clearTrace();
        progress::advanceSecondMachineDay();
        EXPECT_EQ(eng().store().getInt("M2_DayNumber"), c.next) << c.day;
        EXPECT_EQ(traceHas("effect", "youhavepassedalllevels1.mp3"), c.ending) << c.day;
        EXPECT_EQ(traceHas("message", "Gelarion | Excellent! You have passed all Level."), c.ending)
            << c.day;
        EXPECT_FALSE(traceHas("store", "MachineStatus=true"));
    }
}

TEST_F(ProgressTest, SecondMachineOpensAtFiveThousandCoinsOrWhenUnlocked) {
    struct Case {
        int coins;
        bool status, open;
    } cases[] = {{0, false, false},
                 {4999, false, false},
                 {5000, false, true},
                 {0, true, true},
                 {12000, false, true}};
    for (const Case& c : cases) {
        eng().store().setInt("valuecoin", c.coins);
        eng().store().setBool("MachineStatus", c.status);
        EXPECT_EQ(progress::secondMachineOpen(), c.open) << c.coins << " " << c.status;
        EXPECT_EQ(eng().store().getInt("valuecoin"), c.coins);  // comparing spends nothing
    }
}

TEST_F(ProgressTest, KeysHaveTheirTypes) {
    EXPECT_EQ(progress::keys().size(), 11u);
    EXPECT_EQ(progress::typeOf("IsFirstAttttttt"), progress::KeyType::Int);
    EXPECT_EQ(progress::typeOf("SoundOn"), progress::KeyType::Bool);
    EXPECT_EQ(progress::typeOf("soundon"), std::nullopt);  // case-sensitive
}

}  // namespace
