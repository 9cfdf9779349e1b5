// Taps the coins a served customer leaves on the counter and books every collection the
// game answered with its coin sound.
#pragma once

#include "RewardLedger.h"
#include "SceneView.h"
#include "Table.h"

namespace player {

// Returns how many coins it tapped; the view is out of date once it tapped any.
int collectCoins(Table& table, const SceneView& view, RewardLedger& ledger);

}  // namespace player
