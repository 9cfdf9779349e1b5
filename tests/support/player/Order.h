// One waiting customer's order as the player read it from the bubble, and the pictures
// orders and prepared items are drawn with.
#pragma once

#include <optional>
#include <string>

#include "SceneView.h"

namespace player {

inline constexpr const char* kLowerCreamPicture = "ice-cream_1_";
inline constexpr const char* kUpperCreamPicture = "ice-cream_2_";
inline constexpr const char* kStickPicture = "Cho_Strick_1_";

enum class Item { Cone, Stick };

struct Order {
    int slot = 0;
    Item item = Item::Cone;
    int lower = 0, upper = 0;  // a cone's creams; upper 0 when the order names none
    int colour = 0;            // a stick's chocolate
    std::string look;          // the pictures read, to tell the slot's next order from this one
    double seenAt = 0;         // when the player first saw this order
};

// The node of the item prepared at the first place, the one handed to the customer.
inline const char* itemNode(Item item) {
    return item == Item::Stick ? "stick1" : "container1";
}

// The number on the order's picture `node` (e.g. "orderLowerPic" for "orderLowerPic2"), if a
// player can see it; the picture becomes part of the order's look.
std::optional<int> readPicture(const SceneView& view, Order& order, const std::string& node,
                               const std::string& prefix);

}  // namespace player
