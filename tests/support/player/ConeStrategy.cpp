// A cone at machine place 1, checked layer by layer against the order before every touch; a
// wrong cream is simply filled again.
#include "ConeStrategy.h"

#include "Gestures.h"

namespace player {

namespace {

// A missing or hidden layer counts as not holding the cream, which leads to a fill.
bool holds(const SeenNode* layer, const char* picture, int cream) {
    return layer && layer->visible && pictureNumber(layer->what, picture) == cream;
}

}  // namespace

bool readConeOrder(const SceneView& view, Order& order) {
    // Both pictures are read before either is checked; the order's creams are set only when both
    // could be read.
    auto lower = readPicture(view, order, "orderLowerPic", kLowerCreamPicture);
    auto upper = readPicture(view, order, "orderUpperPic", kUpperCreamPicture);
    if (!lower || !upper) return false;
    order.lower = *lower;
    order.upper = *upper;
    return true;
}

// Makes at most one touch per call, and false means nothing is left to do. From an empty place
// with lower 2 and upper 1: tap the cone, drag from machineHotspot2, drag from creamTub1, then the
// fourth call returns false.
bool touchTowardsCone(Table& table, const SceneView& view, const Order& order) {
    if (!view.shows("container1")) {
        tap(table, view.centre("coneHotspot"));
    } else if (!holds(view.find("lowerLayer1"), kLowerCreamPicture, order.lower)) {
        drag(table, {view.centre("machineHotspot" + std::to_string(order.lower)),
                     view.centre("machineHotspot4")});
    } else if (order.upper != 0 &&
               !holds(view.find("upperLayer1"), kUpperCreamPicture, order.upper)) {
        drag(table,
             {view.centre("creamTub" + std::to_string(order.upper)), view.centre("lowerLayer1")});
    } else {
        return false;
    }
    return true;
}

const Strategy kConeStrategy{readConeOrder, touchTowardsCone};

}  // namespace player
