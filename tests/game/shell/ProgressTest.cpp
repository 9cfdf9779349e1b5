// Day advance on both machines, the second machine's unlock rule, and the checks every stored
// value passes when it is read.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "../GameTestSupport.h"
#include "game/shell/Progress.h"

namespace {

// Sets values straight into the store, calls the progress functions and checks the values they
// return, what they write back and what they trace. Set-up boots the game, so the launch defaults
// are already in place and the rows overwrite them. Many tests run all their rows on one boot, so
// each row must set every key it depends on and clear the trace before counting entries. Reading
// is not passive here: a getter that meets a value out of range logs it and stores the repaired
// value.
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
        // An unlock stays in the store, so it is taken back for each row; otherwise a row after
        // day 15 would see it as its own.
        eng().store().setBool("MachineStatus", false);
        progress::advanceFirstMachineDay(game());
        EXPECT_EQ(eng().store().getInt("M1_DayNumber"), c.next) << c.day;
        EXPECT_EQ(eng().store().getBool("MachineStatus"), c.unlocked) << c.day;
    }
}

TEST_F(ProgressTest, PassingDayFifteenUnlocksBeforeStartingOver) {
    eng().store().setInt("M1_DayNumber", 15);
    clearTrace();
    progress::advanceFirstMachineDay(game());
    // The order matters if the game stops between the two writes: with the day reset first, the
    // player would be back on day 1 without the unlock they had earned.
    EXPECT_EQ(traced("store"), (std::vector<std::string>{"MachineStatus=true", "M1_DayNumber=1"}));
}

TEST_F(ProgressTest, SecondMachineDayAdvance) {
    struct Case {
        int day, next;
        // This machine's days run from 16 to 30, so passing day 30 goes back to 16, not to 1.
        bool ending;
    } cases[] = {{16, 17, false}, {29, 30, false}, {30, 16, true}};
    for (const Case& c : cases) {
        eng().store().setInt("M2_DayNumber", c.day);
        // The sound and message checks look for an entry anywhere in the trace, so entries of an
        // earlier row must not remain.
        clearTrace();
        progress::advanceSecondMachineDay(game());
        EXPECT_EQ(eng().store().getInt("M2_DayNumber"), c.next) << c.day;
        EXPECT_EQ(traceHas("effect", "youhavepassedalllevels1.mp3"), c.ending) << c.day;
        EXPECT_EQ(traceHas("message", "Gelarion | Excellent! You have passed all Level."), c.ending)
            << c.day;
        // Finishing this machine does not set the unlock flag; that belongs to passing day 15 on
        // the first one.
        EXPECT_FALSE(traceHas("store", "MachineStatus=true"));
    }
}

TEST_F(ProgressTest, SecondMachineOpensAtFiveThousandCoinsOrWhenUnlocked) {
    struct Case {
        int coins;
        // Either condition is enough: 5000 coins open it without the flag, the flag opens it with
        // 0 coins, and 4999 coins alone do not.
        bool status, open;
    } cases[] = {{0, false, false},
                 {4999, false, false},
                 {5000, false, true},
                 {0, true, true},
                 {12000, false, true}};
    for (const Case& c : cases) {
        eng().store().setInt("valuecoin", c.coins);
        eng().store().setBool("MachineStatus", c.status);
        EXPECT_EQ(progress::secondMachineOpen(game()), c.open) << c.coins << " " << c.status;
        EXPECT_EQ(eng().store().getInt("valuecoin"), c.coins);  // comparing spends nothing
    }
}

TEST_F(ProgressTest, OutOfRangeDaysReadAsTheFirstDayAndAreRepairedOnce) {
    struct Case {
        const char* key;
        // The ranges are 1 to 15 and 16 to 30, so 16 is damage under the first key and 3 is damage
        // under the second. Each falls back to its own machine's first day.
        int stored, reads;
    } cases[] = {{"M1_DayNumber", 0, 1},   {"M1_DayNumber", 99, 1},  {"M1_DayNumber", -5, 1},
                 {"M1_DayNumber", 16, 1},  {"M1_DayNumber", 15, 15}, {"M2_DayNumber", 3, 16},
                 {"M2_DayNumber", 31, 16}, {"M2_DayNumber", 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        eng().store().setInt(c.key, c.stored);
        clearTrace();
        bool first = std::string(c.key) == "M1_DayNumber";
        EXPECT_EQ(first ? progress::firstMachineDay(game()) : progress::secondMachineDay(game()),
                  c.reads);
        // The second read shows that the repair lasts. For a stored 99 the first read logs one
        // line and stores 1; this one finds a valid 1 and stays silent, so the log holds one line
        // and not two.
        EXPECT_EQ(first ? progress::firstMachineDay(game()) : progress::secondMachineDay(game()),
                  c.reads);
        bool repaired = c.stored != c.reads;
        EXPECT_EQ(traced("log").size(), repaired ? 1u : 0u);
        EXPECT_EQ(eng().store().getInt(c.key), c.reads);
    }
}

// The range check has to come before the advance. The stored 99 is read as day 1 and advanced to
// 2; treated as a day past 15, it would hand out the second machine.
TEST_F(ProgressTest, DamagedDayNumberUnlocksNothing) {
    eng().store().setInt("M1_DayNumber", 99);
    progress::advanceFirstMachineDay(game());  // as if the repaired day 1 was passed
    EXPECT_EQ(eng().store().getInt("M1_DayNumber"), 2);
    EXPECT_FALSE(eng().store().getBool("MachineStatus"));
}

TEST_F(ProgressTest, OutOfRangeValuesReadAsTheirDefaultAndAreRepairedOnce) {
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* key;
        // All four getters share this signature, so one table can drive them with different keys.
        int (*read)(const GameContext&);
        // Coins and score accept everything from 0 up to the largest int, and BGNO accepts 0 to 4.
        // The last key differs: a value that is neither 0 nor 1 reads as 1, so both 7 and the
        // smallest int become 1 instead of 0.
        int stored, reads;
    } cases[] = {{"valuecoin", progress::coins, -1, 0},
                 {"valuecoin", progress::coins, kMin, 0},
                 {"valuecoin", progress::coins, kMax, kMax},
                 {"valuecoin", progress::coins, 0, 0},
                 {"scorevalue", progress::score, -50, 0},
                 {"scorevalue", progress::score, kMax, kMax},
                 {"BGNO", progress::backgroundNumber, 5, 0},
                 {"BGNO", progress::backgroundNumber, -1, 0},
                 {"BGNO", progress::backgroundNumber, kMax, 0},
                 {"BGNO", progress::backgroundNumber, kMin, 0},
                 {"BGNO", progress::backgroundNumber, 4, 4},
                 {"BGNO", progress::backgroundNumber, 0, 0},
                 {"IsFirstAttttttt", progress::firstOpenFlag, 1, 1},
                 {"IsFirstAttttttt", progress::firstOpenFlag, 0, 0},
                 {"IsFirstAttttttt", progress::firstOpenFlag, 7, 1},
                 {"IsFirstAttttttt", progress::firstOpenFlag, kMin, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        eng().store().setInt(c.key, c.stored);
        clearTrace();
        EXPECT_EQ(c.read(game()), c.reads);
        EXPECT_EQ(c.read(game()), c.reads);
        bool repaired = c.stored != c.reads;
        EXPECT_EQ(traced("log").size(), repaired ? 1u : 0u);
        // A repair is exactly one write, and reading a valid value writes nothing.
        EXPECT_EQ(traced("store").size(), repaired ? 1u : 0u);
        EXPECT_EQ(eng().store().getInt(c.key), c.reads);
    }
}

TEST_F(ProgressTest, CoinsAndScoreStopAtTheLargestIntInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        // With a largest int of 2147483647, kMax - 45 plus 45 just reaches it, while kMax - 44
        // plus 45 would be one too many and stops there. Plain signed addition would overflow,
        // which is undefined in C++. The negative row ends at 50 because a damaged total counts as
        // 0 before the 50 is added.
        int stored, added, result;
    } cases[] = {
        {100, 45, 145},  {kMax - 45, 45, kMax}, {kMax - 44, 45, kMax},        {kMax, 50, kMax},
        {kMax, 0, kMax}, {-2147482556, 50, 50}, {kMax - 1000, 50, kMax - 950}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + "+" + std::to_string(c.added));
        // Both keys get the same start value, so coins and score are held to the same results.
        eng().store().setInt("valuecoin", c.stored);
        eng().store().setInt("scorevalue", c.stored);
        progress::addCoins(game(), c.added);
        progress::addScore(game(), c.added);
        EXPECT_EQ(eng().store().getInt("valuecoin"), c.result);
        EXPECT_EQ(eng().store().getInt("scorevalue"), c.result);
    }
}

TEST_F(ProgressTest, KeysHaveTheirTypes) {
    using progress::KeyType;
    struct Case {
        const char* key;
        // Empty means that the key is not known. The lookup is exact, so "soundon" finds nothing
        // although "SoundOn" is a Bool.
        std::optional<KeyType> type;
    } cases[] = {
        {"IsFirstTime", KeyType::Bool},
        {"valuecoin", KeyType::Int},
        {"scorevalue", KeyType::Int},
        {"M1_DayNumber", KeyType::Int},
        {"M2_DayNumber", KeyType::Int},
        {"MachineStatus", KeyType::Bool},
        {"SoundOn", KeyType::Bool},
        {"IsFirstAttttttt", KeyType::Int},
        {"showInstruction", KeyType::Bool},
        {"TurnShow", KeyType::Bool},
        {"BGNO", KeyType::Int},
        {"soundon", std::nullopt},  // case-sensitive
        {"NoSuchKey", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(progress::typeOf(c.key), c.type) << c.key;
}

}  // namespace
