// A way of playing a serving day, stated by what differs between them: how an order is read
// from a bubble and which touch brings the item at the first place closer to it. The rest of
// the play is shared (see DayPlayer).
#pragma once

#include "Order.h"
#include "SceneView.h"
#include "Table.h"

namespace player {

struct Strategy {
    // Fills in the order slot `order.slot`'s bubble shows (see readPicture); false when its
    // pictures do not make a whole order.
    bool (*readOrder)(const SceneView& view, Order& order);
    // Makes the one touch that brings the item closer to the order; false when the item is
    // ready and nothing was touched.
    bool (*touchTowards)(Table& table, const SceneView& view, const Order& order);
};

}  // namespace player
