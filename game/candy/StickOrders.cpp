// Orders of two kinds on the candy machine: the kind drawn first, then a cone or a stick in
// one chocolate colour; which customer takes which item; what a departure clears by kind.
#include "engine/core/Engine.h"
#include "game/candy/CandyLayout.h"
#include "game/candy/Screen2.h"

using namespace engine;

namespace {

std::uint32_t nextRandom() {
    return Engine::current().random().next();
}

}  // namespace

// Runs before the order's content is drawn, since showOrderContent() branches on the kind. The low
// random bit gives 1 or 2.
void Screen2::beforeOrderBubble(int k) {
    stickOrder(k).orderKind = 1 + static_cast<int>(nextRandom() & 1u);
}

void Screen2::showOrderContent(int k) {
    if (stickOrder(k).orderKind == kConeOrder) {
        ServingScene::showOrderContent(k);
        return;
    }
    SlotStickOrder& o = stickOrder(k);
    // Colours run from 1 to 3, the numbers a coated stick carries and the picture names use; a
    // draw of 7 gives 7 % 3 + 1 = 2. Colour 0 is left for a plain stick.
    o.orderStick = static_cast<int>(nextRandom() % kChocolateKinds) + 1;
    o.orderStickPic = addSprite(pictureFor("Cho_Strick_1_%d-ipad.png", o.orderStick),
                                uniform(layout.slots[k - 1].orderPic), scaleMin, 0,
                                numberedKey("orderStickPic", k));
}

bool Screen2::coneMatches(int p, int k) const {
    return stickOrder(k).orderKind == kConeOrder && ServingScene::coneMatches(p, k);
}

// Looks at kind and colour only, not at whether the order is still active; stickServes() makes
// that check before a customer takes the stick.
bool Screen2::stickWanted(int p) const {
    int colour = stickPlace(p).stickColour;
    if (colour == 0) return false;
    for (const SlotStickOrder& o : stickOrders)
        if (o.orderKind == kStickOrder && o.orderStick == colour) return true;
    return false;
}

bool Screen2::stickServes(int p, int k) const {
    const SlotStickOrder& o = stickOrder(k);
    return slot(k).orderActive && o.orderKind == kStickOrder &&
           o.orderStick == stickPlace(p).stickColour;
}

// Goes by the kind of the order being removed, so it has to run before beforeOrderBubble() draws
// the slot's next kind.
void Screen2::removeOrderPictures(int k) {
    if (stickOrder(k).orderKind != kStickOrder) {
        ServingScene::removeOrderPictures(k);
        return;
    }
    if (stickOrder(k).orderStickPic) stickOrder(k).orderStickPic->removeFromParent();
}

void Screen2::resetOrderOnTimeout(int k) {
    if (stickOrder(k).orderKind != kStickOrder) {
        ServingScene::resetOrderOnTimeout(k);
        return;
    }
    stickOrder(k).orderStick = 1;
}
