// Collecting served coins: the oldest coin under the touch flies to the HUD, counts the serve
// and pays score and coins by the gap since the previous collection, into the HUD and the
// stored totals.
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/day/CoinRewards.h"
#include "game/serving/ServingScene.h"
#include "game/shell/Progress.h"

using namespace engine;

namespace {
constexpr const char* kTag = "game";
constexpr double kCoinFlightSeconds = 1.5;
constexpr int kCoinZ = 10;
}  // namespace

void ServingScene::collectCoin() {
    for (auto it = servedCoins.begin(); it != servedCoins.end(); ++it) {
        Sprite* coin = it->get();
        if (!coin) continue;
        coin->setLocalZOrder(kCoinZ);
        if (!coin->boundingBox().containsPoint(touchPoint)) continue;

        servedCount += 1;
        targetLabel->setString(debuglog::format("%d/%d", servedCount, target));
        // A coin still sliding to its spot leaves from where it is.
        coin->stopAllActions();
        coin->runAction(sequence(moveTo(kCoinFlightSeconds, coinIcon->position()), removeSelf()));
        servedCoins.erase(it);

        Engine& e = Engine::current();
        int now = e.clock().now().secondsSinceMidnight();
        int gap = now - lastCollectTime;
        lastCollectTime = now;
        const CoinReward& reward = coinRewardFor(gap);
        dayScore += reward.dayScore;
        dayCoins += reward.dayCoins;
        scoreLabel->setString(std::to_string(dayScore));
        debuglog::write(kTag, "Score = %d and TimeSoFar=%d", dayScore, gap);
        coinLabel->setString(std::to_string(dayCoins));
        progress::addScore(reward.storedScore);
        progress::addCoins(reward.storedCoins);
        e.sound().playEffect("Earn Coin.mp3");
        return;
    }
}
