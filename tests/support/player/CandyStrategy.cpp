// A bubble with a stick picture is a stick order, any other is read as a cone order; a stick
// of another colour is simply dipped again, as dipping gives it the new colour.
#include "CandyStrategy.h"

#include "ConeStrategy.h"
#include "Gestures.h"

namespace player {

namespace {

bool readConeOrStick(const SceneView& view, Order& order) {
    if (!view.find("orderStickPic" + std::to_string(order.slot))) return readConeOrder(view, order);
    auto colour = readPicture(view, order, "orderStickPic", kStickPicture);
    if (!colour) return false;
    order.item = Item::Stick;
    order.colour = *colour;
    return true;
}

bool touchTowardsConeOrStick(Table& table, const SceneView& view, const Order& order) {
    if (order.item == Item::Cone) return touchTowardsCone(table, view, order);
    if (!view.shows("stick1")) {
        tap(table, view.centre("stickHotspot"));
    } else if (pictureNumber(view.find("stick1")->what, kStickPicture) != order.colour) {
        drag(table, {view.centre("chocolateHotspot" + std::to_string(order.colour)),
                     view.centre("stickPlaceHotspot1")});
    } else {
        return false;
    }
    return true;
}

}  // namespace

const Strategy kCandyStrategy{readConeOrStick, touchTowardsConeOrStick};

}  // namespace player
