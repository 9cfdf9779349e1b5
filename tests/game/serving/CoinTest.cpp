// Collecting served coins: the reward by the whole seconds since the previous collection,
// the HUD and stored totals, the first gap from set-up, across midnight, and the older of two
// coins on one spot going first.
#include <gtest/gtest.h>

#include <cmath>

#include "ServingTestSupport.h"
#include "engine/core/Label.h"

using namespace engine;

namespace {

// Plays served coins through to their payout: a cone is built and dragged to a customer, the coin
// left behind is tapped, and the day's figures, labels and stored totals are compared. The payout
// depends on the whole seconds between one collection and the one before, or the set-up for the
// first. The tests therefore place each tap at a chosen clock second, and serve every coin they
// need before that second arrives.
class CoinTest : public servingtest::ServingTest {
  protected:
    // Builds exactly what slot k ordered, drags it from its container to the customer, and then
    // waits 2 s before returning so that the coin can be tapped.
    void serve(int k) {
        int p = buildCone(slot(k).orderLower, slot(k).orderUpper);
        Vec2 from = at("container" + std::to_string(p));
        dragThrough({from, at("customerBody" + std::to_string(k))});
        ASSERT_EQ(ServingTestAccess::servedSlot(scene()), k);
        until(sinceSetUp() + 2.0);
    }
    // Taps the spot so the touch lands half-way through the second that lies `gap` whole
    // seconds after the second of `fromSinceSetUp`.
    void collectAfter(double fromSinceSetUp, int gap, Vec2 spot) {
        double fromAbs = setUpAbs() + fromSinceSetUp;
        // Flooring keeps the gap in clock seconds: from 100.3 with a gap of 10 the touch falls at
        // 110.5, and 110 - 100 = 10. Aiming at the half second keeps a frame of error from
        // changing the result.
        double when = std::floor(fromAbs) + gap + 0.5 - setUpAbs();
        // Stops one frame early because the tap itself takes a frame.
        until(when - 1.0 / 60);
        tap(spot);
    }
    double setUpAbs() { return now() - sinceSetUp(); }
    int stored(const char* key) { return eng().store().getInt(key); }
};

struct RewardCase {
    int gap, score, coins;
};

class CoinRewardTest : public CoinTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(CoinRewardTest, RewardByGapSincePreviousCollection) {
    const RewardCase& c = GetParam();
    {
        openAtFirstOrder();
        until(13.7);
        serve(1);
        serve(2);
        // The first collection measures from the set-up: 22 s.
        collectAfter(0, 22, {735, 145});
        // Steps back over the tap's own frame to the moment of the touch, from which the next gap
        // is counted.
        double first = sinceSetUp() - 1.0 / 60;
        ServingScene& s = scene();
        EXPECT_EQ(ServingTestAccess::dayScore(s), 10);
        EXPECT_EQ(ServingTestAccess::dayCoins(s), 5);
        EXPECT_TRUE(traceHas("log", "Score = 10 and TimeSoFar=22"));
        // Cleared so that the log line and the single coin sound below can come only from the
        // second collection.
        clearTrace();
        collectAfter(first, c.gap, {310, 145});
        EXPECT_EQ(ServingTestAccess::servedCount(s), 2);
        // Totals include the first payout of 10 points and 5 coins: a gap of 10 gives 10 + 50 = 60
        // points and 5 + 45 = 50 coins.
        EXPECT_EQ(ServingTestAccess::dayScore(s), 10 + c.score);
        EXPECT_EQ(ServingTestAccess::dayCoins(s), 5 + c.coins);
        EXPECT_EQ(nodeAs<Label>("scoreLabel")->string(), std::to_string(10 + c.score));
        EXPECT_EQ(nodeAs<Label>("coinLabel")->string(), std::to_string(5 + c.coins));
        EXPECT_EQ(nodeAs<Label>("targetLabel")->string(), "2/20");
        EXPECT_EQ(stored("scorevalue"), 10 + c.score);
        EXPECT_EQ(stored("valuecoin"), 5 + c.coins);
        EXPECT_TRUE(traceHas("log", "Score = " + std::to_string(10 + c.score) +
                                        " and TimeSoFar=" + std::to_string(c.gap)));
        EXPECT_EQ(effectCount("Earn Coin.mp3"), 1);
    }
}

// The gaps sit on both sides of each limit: 10 still earns the top reward and 20 the middle one,
// while 11 and 21 fall to the next.
INSTANTIATE_TEST_SUITE_P(Gaps, CoinRewardTest,
                         ::testing::Values(RewardCase{10, 50, 45}, RewardCase{11, 25, 20},
                                           RewardCase{20, 25, 20}, RewardCase{21, 10, 5}),
                         [](const auto& i) { return "gap" + std::to_string(i.param.gap); });

TEST_F(CoinTest, StoredTotalsGrowFromWhatWasThere) {
    store().setInt("valuecoin", 1000);
    store().setInt("scorevalue", 7);
    openAtFirstOrder();
    serve(1);
    collectAfter(0, 30, {735, 145});
    EXPECT_EQ(stored("valuecoin"), 1005);
    EXPECT_EQ(stored("scorevalue"), 17);
}

TEST_F(CoinTest, StoredTotalsNearTheLargestIntStopThereInsteadOfWrapping) {
    constexpr int kMax = 2147483647;
    store().setInt("valuecoin", kMax - 3);
    store().setInt("scorevalue", kMax);
    openAtFirstOrder();
    until(13.7);
    serve(1);
    serve(2);
    collectAfter(0, 22, {735, 145});
    double first = sinceSetUp() - 1.0 / 60;
    // Adding 5 coins to kMax - 3 would pass the limit by 2, so the total stops at kMax; the score
    // starts there and stays.
    EXPECT_EQ(stored("valuecoin"), kMax);
    EXPECT_EQ(stored("scorevalue"), kMax);
    // A damaged negative balance counts from 0.
    store().setInt("valuecoin", -2147482556);
    collectAfter(first, 30, {310, 145});
    // The value was replaced while the day was running, so this also shows that the stored balance
    // is read again at each collection.
    EXPECT_EQ(stored("valuecoin"), 5);
}

TEST_F(CoinTest, AcrossMidnightTheGapIsNegativeAndPaysTheTopReward) {
    // The day opens ten seconds before midnight, and serving from 9.2 s with its 2 s wait carries
    // the tap past it.
    openDay(4, {1024, 768}, {23, 59, 50});
    until(9.2);
    serve(1);
    tap({735, 145});
    ServingScene& s = scene();
    // A negative gap lies below the limit of 10, so it earns the top reward.
    EXPECT_EQ(ServingTestAccess::dayScore(s), 50);
    EXPECT_EQ(ServingTestAccess::dayCoins(s), 45);
    bool negative = false;
    for (const auto& t : traced("log"))
        if (t.rfind("Score = 50 and TimeSoFar=-", 0) == 0) negative = true;
    EXPECT_TRUE(negative);
}

TEST_F(CoinTest, OneTapCollectsTheOlderOfTwoCoinsOnOneSpot) {
    openDay(4);
    until(18.4);
    serve(1);
    Node* older = node("servedCoin");
    serve(3);
    tap({735, 145});
    ServingScene& s = scene();
    EXPECT_EQ(ServingTestAccess::servedCount(s), 1);
    EXPECT_EQ(ServingTestAccess::coinsWaiting(s), 1u);
    // Taken while the coin is still flying: the reference turns false once the node is gone, which
    // the raw pointer could not show.
    NodeRef<Node> first = older;
    until(sinceSetUp() + 1.5);
    EXPECT_FALSE(first);  // flew to the coin icon and removed itself
    ASSERT_NE(node("servedCoin"), nullptr);
    EXPECT_EQ(node("servedCoin")->position(), (Vec2{735, 145}));
}

}  // namespace
