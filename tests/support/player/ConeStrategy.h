// The first machine from the fourth day on: each order's two creams read from the bubble,
// the cone built at machine place 1 (cone, lower cream from its handle, upper cream from its
// tub). Its two halves serve the other cone strategies too.
#pragma once

#include "Strategy.h"

namespace player {

extern const Strategy kConeStrategy;

// Reads both cream pictures of a cone order.
bool readConeOrder(const SceneView& view, Order& order);
// Puts out the cone, fills the lower cream, then the upper one when the order names it.
bool touchTowardsCone(Table& table, const SceneView& view, const Order& order);

}  // namespace player
