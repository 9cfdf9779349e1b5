// Menu buttons slide in; a button is pressed only once it stands still, as a player waits
// for it (see tapWhenStill).
#include "Navigator.h"

#include <stdexcept>

#include "Gestures.h"

namespace player {

namespace {

constexpr double kMenuChangeSeconds = 1.6;

void tapButton(Table& table, const std::string& picture) {
    bool tapped =
        tapWhenStill(table, [&](const SceneView& v) { return v.byPicture("button", picture); });
    if (!tapped) throw std::runtime_error("no button " + picture + " to tap");
}

}  // namespace

double openMachineDay(Table& table, const std::string& cardPicture, const std::string& sceneName) {
    tapButton(table, "BT_Play_1_1-ipad.png");
    table.wait(kMenuChangeSeconds);
    tapButton(table, cardPicture);
    return table.lastTraced("scene", sceneName).value_or(-1);
}

}  // namespace player
