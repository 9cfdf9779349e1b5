// Collecting served coins: the oldest coin under the touch flies to the HUD, and the day counts
// the serve and pays by the gap since the previous collection, shown in the HUD and stored.
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/serving/ServingScene.h"
#include "game/shell/Progress.h"

using namespace engine;

namespace {
constexpr const char* kTag = "game";
constexpr double kCoinFlightSeconds = 1.5;
constexpr int kCoinZ = 10;
}  // namespace

void ServingScene::collectCoin() {
    auto& coins = pics_.servedCoins;
    for (auto it = coins.begin(); it != coins.end(); ++it) {
        Sprite* coin = it->get();
        if (!coin) continue;
        coin->setLocalZOrder(kCoinZ);
        if (!coin->boundingBox().containsPoint(touchPoint)) continue;
        // A coin still sliding to its spot leaves from where it is.
        coin->stopAllActions();
        coin->runAction(
            sequence(moveTo(kCoinFlightSeconds, pics_.coinIcon->position()), removeSelf()));
        coins.erase(it);
        day_.collectCoin(game().clock().now().secondsSinceMidnight());
        return;
    }
}

void ServingScene::showCoinCollected(const DayEvent& e) {
    const DayState& d = day_.state();
    pics_.targetLabel->setString(debuglog::format("%d/%d", d.servedCount, d.target));
    pics_.scoreLabel->setString(std::to_string(d.dayScore));
    debuglog::write(kTag, "Score = %d and TimeSoFar=%d", d.dayScore, e.value);
    pics_.coinLabel->setString(std::to_string(d.dayCoins));
    progress::addScore(game(), e.reward->storedScore);
    progress::addCoins(game(), e.reward->storedCoins);
    game().sound().playEffect("Earn Coin.mp3");
}
