// Touches as a finger makes them on the screen: a tap on a spot, a drag through spots, a tap on
// a button once it stands still. Every gesture in the player goes through here, so all of them
// move alike.
#pragma once

#include <functional>
#include <initializer_list>

#include "SceneView.h"
#include "Table.h"

namespace player {

void tap(Table& table, Point at);

// Down on the first spot, a move on the spot (so the press counts as a drag), then
// `movesPerLeg` even steps to each next spot, and up on the last.
void drag(Table& table, std::initializer_list<Point> spots, int movesPerLeg = 3);

// Buttons slide in: looks until the node `find` picks out shows and stands still, then taps
// it. False when it never does.
bool tapWhenStill(Table& table, const std::function<const SeenNode*(const SceneView&)>& find);

}  // namespace player
