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

int collectCoins(Table& table, const SceneView& view, RewardLedger& ledger) {
    int tapped = 0;
    for (const SeenNode* coin : view.all("servedCoin")) {
        if (!coin->visible || coin->y > kCoinSpotMaxY) continue;
        tap(table, {coin->x, coin->y});
        ++tapped;
        if (auto heard = table.lastTraced("effect", "Earn Coin.mp3");
            heard && *heard >= table.now() - kTapEchoSeconds)
            ledger.collected(*heard);
        table.wait(kBetweenActionsSeconds);
    }
    return tapped;
}

}  // namespace player
