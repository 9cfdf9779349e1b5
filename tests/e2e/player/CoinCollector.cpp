// A coin counts once it lies still on the counter; one still flying to the HUD is left be.
#include "CoinCollector.h"

#include "Gestures.h"
#include "Pace.h"

namespace player {

namespace {
constexpr float kCoinSpotMaxY = 160;  // coins lying on the counter, not flying to the HUD
// How far back a tap's coin sound may stand: the tap's own frames and one more.
constexpr double kTapEchoSeconds = 3.0 / 60;
}  // namespace

void collectCoins(RunnerClient& runner, const SceneView& view, RewardLedger& ledger) {
    for (const SeenNode* coin : view.all("servedCoin")) {
        if (!coin->visible || coin->y > kCoinSpotMaxY) continue;
        tap(runner, {coin->x, coin->y});
        const auto& trace = runner.trace();
        for (auto it = trace.rbegin(); it != trace.rend(); ++it) {
            if (it->time < runner.now() - kTapEchoSeconds) break;
            if (it->kind == "effect" && it->text == "Earn Coin.mp3") {
                ledger.collected(it->time);
                break;
            }
        }
        runner.wait(kBetweenActionsSeconds);
    }
}

}  // namespace player
