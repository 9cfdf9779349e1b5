// Patience on the candy machine: one tick a second whoever ordered last, meters that drain
// by slot (4, 4, 3.8 and 3 percent a unit), and slot 4 leaving one tick earlier.
#include <gtest/gtest.h>

#include <array>

#include "CandyTestSupport.h"
#include "engine/core/ProgressBar.h"

using namespace engine;

namespace {

class CandyPatienceTest : public candytest::CandyTest {
  protected:
    float meter(int k) { return nodeAs<ProgressBar>("meterBar" + std::to_string(k))->percentage(); }
};

TEST_F(CandyPatienceTest, NewMetersStartByTheSlotsFactor) {
    openDay(16);
    struct Case {
        int slot;
        double orders;
        float percent;
    } cases[] = {{1, 8.7, 100}, {2, 13.2, 100}, {3, 17.9, 95}, {4, 22.6, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        until(c.orders);
        ASSERT_TRUE(slot(c.slot).orderActive);
        until(c.orders + 1.0 / 60);  // the first frequent check after the order
        EXPECT_EQ(slot(c.slot).patience, 25);
        EXPECT_FLOAT_EQ(meter(c.slot), c.percent);
    }
}

// Watches every slot's first customer frame by frame while nobody is served.
TEST_F(CandyPatienceTest, SlotFourLeavesOneTickEarlier) {
    openDay(16);
    struct Expect {
        int unitsLeft;  // when the customer leaves
        double factor;  // meter percent per unit
    };
    const std::array<Expect, 4> expected{{{2, 4.0}, {2, 4.0}, {2, 3.8}, {3, 3.0}}};
    std::array<bool, 4> left{};
    std::array<float, 4> lastMeter{};
    for (int f = 0; f < 60 * 60 && !(left[0] && left[1] && left[2] && left[3]); ++f) {
        std::array<bool, 4> wasActive{};
        for (int k = 1; k <= 4; ++k) wasActive[k - 1] = slot(k).orderActive;
        frames(1);
        for (int k = 1; k <= 4; ++k) {
            int i = k - 1;
            if (left[i]) continue;
            if (slot(k).orderActive) lastMeter[i] = meter(k);
            if (!wasActive[i] || slot(k).orderActive) continue;
            left[i] = true;
            SCOPED_TRACE(k);
            EXPECT_EQ(slot(k).patience, expected[i].unitsLeft);
            EXPECT_EQ(25 - slot(k).patience, k == 4 ? 22 : 23);  // ticks until leaving
            EXPECT_TRUE(slot(k).returnPending);
            EXPECT_EQ(node("meterBar" + std::to_string(k)), nullptr);
            // The meter showed one unit more at the check before, which kept the customer.
            EXPECT_FLOAT_EQ(lastMeter[i],
                            static_cast<float>(expected[i].factor * (expected[i].unitsLeft + 1)));
        }
    }
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(left[k - 1]) << "slot " << k << " never left";
}

TEST_F(CandyPatienceTest, SlotTwosOrderKeepsTheOneSecondTick) {
    openDay(16);
    // Slot 1 ordered at 8.7 and has 21 units at 13.2; slot 2's order restarts the tick there.
    struct Check {
        double at;
        int patience1, patience2;
    } checks[] = {{13.2, 21, 25}, {14.2 - 1.0 / 60, 21, 25},
                  {14.2, 20, 24}, {15.2, 19, 23},
                  {16.2, 18, 22}, {17.2, 17, 21}};
    for (const Check& c : checks) {
        until(c.at);
        EXPECT_EQ(slot(1).patience, c.patience1) << "at " << c.at;
        EXPECT_EQ(slot(2).patience, c.patience2) << "at " << c.at;
    }
}

}  // namespace
