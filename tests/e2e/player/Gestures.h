// Touches as a finger makes them on the screen: a tap on a spot, a drag through spots. Every
// gesture in the player goes through here, so all of them move alike.
#pragma once

#include <initializer_list>

#include "RunnerClient.h"
#include "SceneView.h"

namespace player {

void tap(RunnerClient& runner, Point at);

// Down on the first spot, a move on the spot (so the press counts as a drag), then
// `movesPerLeg` even steps to each next spot, and up on the last.
void drag(RunnerClient& runner, std::initializer_list<Point> spots, int movesPerLeg = 3);

}  // namespace player
