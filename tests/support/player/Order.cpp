// Reading an order picture as a player does: a hidden one says nothing.
#include "Order.h"

namespace player {

std::optional<int> readPicture(const SceneView& view, Order& order, const std::string& node,
                               const std::string& prefix) {
    const SeenNode* pic = view.find(node + std::to_string(order.slot));
    if (!pic || !pic->visible) return std::nullopt;
    order.look += pic->what;
    return pictureNumber(pic->what, prefix);
}

}  // namespace player
