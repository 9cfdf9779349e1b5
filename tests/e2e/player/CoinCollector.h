// Taps the coins a served customer leaves on the counter and books every collection the
// game answered with its coin sound.
#pragma once

#include "RewardLedger.h"
#include "RunnerClient.h"
#include "SceneView.h"

namespace player {

void collectCoins(RunnerClient& runner, const SceneView& view, RewardLedger& ledger);

}  // namespace player
