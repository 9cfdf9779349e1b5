// Patience: the one tick of the scene (1 s, 1.5 s after slot 2's order), the meters, the
// departure at 2 units and the return of the next customer after each slot's delays.
#include <gtest/gtest.h>

#include <array>

#include "ServingTestSupport.h"
#include "engine/core/ProgressBar.h"

using namespace engine;

namespace {

class PatienceTest : public servingtest::ServingTest {};

TEST_F(PatienceTest, TickRunsEverySecondThenEveryOneAndAHalfAfterSlotTwoOrders) {
    openAtFirstOrder();
    struct Check {
        double at;
        int patience1;
    } checks[] = {{9.2, 25},
                  {10.2 - 1.0 / 60, 25},
                  {10.2, 24},
                  {13.2, 21},
                  {13.7, 21},
                  // slot 2 ordered at 13.7: the next ticks come at 15.2, 16.7, 18.2
                  {15.2 - 1.0 / 60, 21},
                  {15.2, 20},
                  {16.7, 19},
                  {18.2, 18},
                  // slot 3 ordered at 18.4: back to 1 s from there
                  {19.4 - 1.0 / 60, 18},
                  {19.4, 17},
                  {20.4, 16}};
    for (const Check& c : checks) {
        until(c.at);
        EXPECT_EQ(slot(1).patience, c.patience1) << "at " << c.at;
        // The meter shows 4 % per unit at every frequent check.
        EXPECT_FLOAT_EQ(nodeAs<ProgressBar>("meterBar1")->percentage(), 4.0f * c.patience1)
            << "at " << c.at;
    }
    EXPECT_EQ(slot(2).patience, 25 - 5);  // ticks at 15.2, 16.7, 18.2, 19.4 and 20.4
}

// Watches every slot frame by frame while nobody is served: each customer leaves in the
// frame its patience reaches 2, and the next one walks in and orders after the slot's delays.
TEST_F(PatienceTest, DeparturesAtTwoUnitsAndReturnsAfterEachSlotsDelays) {
    openAtFirstOrder();
    const std::array<std::pair<double, double>, 4> delays{
        {{2.0, 4.7}, {3.0, 5.7}, {4.0, 6.7}, {2.0, 4.7}}};
    std::array<double, 4> left{};
    std::array<bool, 4> checked{};
    std::array<int, 4> lastPatience{};
    for (int f = 0; f < 60 * 60 && !(checked[0] && checked[1] && checked[2] && checked[3]); ++f) {
        for (int k = 1; k <= 4; ++k) lastPatience[k - 1] = slot(k).patience;
        std::array<bool, 4> wasActive{};
        for (int k = 1; k <= 4; ++k) wasActive[k - 1] = slot(k).orderActive;
        frames(1);
        for (int k = 1; k <= 4; ++k) {
            int i = k - 1;
            std::string n = std::to_string(k);
            if (wasActive[i] && !slot(k).orderActive && left[i] == 0) {
                left[i] = sinceSetUp();
                EXPECT_EQ(lastPatience[i], 3) << k;
                EXPECT_EQ(slot(k).patience, 2) << k;
                EXPECT_EQ(slot(k).orderLower, 0) << k;
                EXPECT_EQ(slot(k).orderUpper, 0) << k;
                EXPECT_TRUE(slot(k).returnPending) << k;
                for (const char* family :
                     {"customerBody", "customerFace", "orderBubble", "orderCone", "orderLowerPic",
                      "orderUpperPic", "meterBar", "meterFrame"})
                    EXPECT_EQ(node(family + n), nullptr) << family << k;
            }
            if (left[i] > 0 && !checked[i]) {
                double since = sinceSetUp() - left[i];
                bool body = node("customerBody" + n) != nullptr;
                if (since < delays[i].first - 1e-6) {
                    EXPECT_FALSE(body) << k << " at " << since;
                }
                if (std::abs(since - delays[i].first) < 1e-6) {
                    EXPECT_TRUE(body) << k;
                    EXPECT_FALSE(slot(k).returnPending) << k;
                }
                if (std::abs(since - (delays[i].second - 1.0 / 60)) < 1e-6) {
                    EXPECT_FALSE(slot(k).orderActive) << k;
                }
                if (std::abs(since - delays[i].second) < 1e-6) {
                    EXPECT_TRUE(slot(k).orderActive) << k;
                    EXPECT_EQ(slot(k).patience, 25) << k;
                    checked[i] = true;
                }
            }
        }
    }
    for (int k = 1; k <= 4; ++k) EXPECT_TRUE(checked[k - 1]) << "slot " << k << " never returned";
}

}  // namespace
