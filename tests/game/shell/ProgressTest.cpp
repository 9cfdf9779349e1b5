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

TEST_F(ProgressTest, OutOfRangeDaysReadAsTheFirstDayAndAreRepairedOnce) {
    struct Case {
        const char* key;
        int stored, reads;
    } cases[] = {{"M1_DayNumber", 0, 1},   {"M1_DayNumber", 99, 1},  {"M1_DayNumber", -5, 1},
                 {"M1_DayNumber", 16, 1},  {"M1_DayNumber", 15, 15}, {"M2_DayNumber", 3, 16},
                 {"M2_DayNumber", 31, 16}, {"M2_DayNumber", 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        eng().store().setInt(c.key, c.stored);
        clearTrace();
        bool first = std::string(c.key) == "M1_DayNumber";
        EXPECT_EQ(first ? progress::firstMachineDay() : progress::secondMachineDay(), c.reads);
        EXPECT_EQ(first ? progress::firstMachineDay() : progress::secondMachineDay(), c.reads);
        bool repaired = c.stored != c.reads;
        EXPECT_EQ(traced("log").size(), repaired ? 1u : 0u);
        EXPECT_EQ(eng().store().getInt(c.key), c.reads);
    }
}

TEST_F(ProgressTest, DamagedDayNumberUnlocksNothing) {
    eng().store().setInt("M1_DayNumber", 99);
    progress::advanceFirstMachineDay();  // as if the repaired day 1 was passed
    EXPECT_EQ(eng().store().getInt("M1_DayNumber"), 2);
    EXPECT_FALSE(eng().store().getBool("MachineStatus"));
}

TEST_F(ProgressTest, KeysHaveTheirTypes) {
    EXPECT_EQ(progress::keys().size(), 11u);
    EXPECT_EQ(progress::typeOf("IsFirstAttttttt"), progress::KeyType::Int);
    EXPECT_EQ(progress::typeOf("SoundOn"), progress::KeyType::Bool);
    EXPECT_EQ(progress::typeOf("soundon"), std::nullopt);  // case-sensitive
}

}  // namespace
