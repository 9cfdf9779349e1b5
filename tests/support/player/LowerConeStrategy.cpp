// The upper order picture is hidden on these days, so the order names no upper cream and the
// cone is ready once its lower cream is right.
#include "LowerConeStrategy.h"

#include "ConeStrategy.h"

namespace player {

namespace {

bool readLowerCream(const SceneView& view, Order& order) {
    auto lower = readPicture(view, order, "orderLowerPic", kLowerCreamPicture);
    if (!lower) return false;
    order.lower = *lower;
    return true;
}

}  // namespace

const Strategy kLowerConeStrategy{readLowerCream, touchTowardsCone};

}  // namespace player
