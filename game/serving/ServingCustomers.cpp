// Customers and orders as the scene shows them: walking in, the order bubble with its cone or
// stick, the patience meter, and taking a slot's pictures away after a departure or a serve.
#include "engine/core/Actions.h"
#include "engine/services/Log.h"
#include "game/serving/ServingScene.h"

using namespace engine;

namespace {

// Turns a customer slot's state into pictures and takes them away again. OnCharacter(),
// showOrder() and showMeter() each fill part of the slot's entry in pics_, and
// removeSlotPictures() empties the scene of whatever was added. Places come from layout_ and the
// order from day_, which is read here and not changed.
constexpr const char* kTag = "game";
constexpr double kWalkSeconds = 2.5;

}  // namespace

void ServingScene::OnCharacter(int k) {
    SlotPictures& s = pics_.slot(k);
    // Slots count from 1 but the layout table from 0: k = 1 reads slots[0], and k = 0 would read
    // outside the table.
    const SlotLayout& at = layout_.slots[k - 1];
    Sprite* body = addSprite("P_A_Custmer_1_1-ipad.png", uniform(at.walkStart), scaleMin, 0,
                             numberedKey("customerBody", k));
    Sprite* face = addSprite("Custermer_1_2-ipad.png", uniform(at.walkStart), scaleMin, 0,
                             numberedKey("customerFace", k));
    // Loops apart from the walk, so the face goes on changing after the customer has arrived.
    face->runAction(repeatForever(animate(makeAnimation(
        {"P_A_Custmer_1_2-ipad.png", "P_A_Custmer_1_3-ipad.png", "P_A_Custmer_1_4-ipad.png",
         "P_A_Custmer_1_5-ipad.png", "P_A_Custmer_1_6-ipad.png"},
        0.8))));
    // Body and face are separate sprites. Their moves must keep the same start, end and duration,
    // or the face slides off the body.
    body->runAction(moveTo(kWalkSeconds, uniform(at.stand)));
    face->runAction(moveTo(kWalkSeconds, uniform(at.stand)));
    s.customerBody = body;
    s.customerFace = face;
}

// The slot's order must already be drawn in day_, since kind and picture numbers are read from it.
void ServingScene::showOrder(int k, int bubbleVariant) {
    SlotPictures& s = pics_.slot(k);
    const SlotState& o = day_.slot(k);
    const SlotLayout& at = layout_.slots[k - 1];
    s.orderBubble = addSprite(pictureFor("Green_1_%d-ipad.png", bubbleVariant), uniform(at.bubble),
                              layout_.bubbleScale * scaleMin, 0, numberedKey("orderBubble", k));
    Vec2 pic = uniform(at.orderPic);
    if (o.orderKind == kStickOrder) {
        s.orderStickPic = addSprite(pictureFor("Cho_Strick_1_%d-ipad.png", o.orderStick), pic,
                                    scaleMin, 0, numberedKey("orderStickPic", k));
        // A stick order has no cone or creams, so those references are not set here and later code
        // has to test them.
        return;
    }
    s.orderCone =
        addSprite("Empty_Cone_1_1-ipad.png", pic, scaleMin, 0, numberedKey("orderCone", k));
    s.orderLowerPic = addSprite(pictureFor("ice-cream_1_%d-ipad.png", o.orderLower), pic, scaleMin,
                                0, numberedKey("orderLowerPic", k));
    // Made even where it is then hidden. Cone and creams share one point, so they stack into a
    // single picture.
    s.orderUpperPic = addSprite(pictureFor("ice-cream_2_%d-ipad.png", o.orderUpper), pic, scaleMin,
                                0, numberedKey("orderUpperPic", k));
    debuglog::write(kTag, "Cutomer%d ---> CreamNo=%d and CreamUpperNo=%d", k, o.orderLower,
                    o.orderUpper);
    // Where only the lower cream counts the bubble shows the cone with it alone.
    if (!rules_.day->upperCreams) s.orderUpperPic->setVisible(false);
}

void ServingScene::showMeter(int k) {
    SlotPictures& s = pics_.slot(k);
    Vec2 meterAt = uniform(layout_.slots[k - 1].meter);
    float meterScale = layout_.meterScale * scaleMin;
    s.meterFrame =
        addSprite("Meter_1_1-ipad.png", meterAt, meterScale, 0, numberedKey("meterFrame", k));
    // Made directly and not through addSprite(), so name, position and scale are set by hand; the
    // last two must match the frame.
    ProgressBar* bar = addChild(ProgressBar::create("Meter_1_2-ipad.png"), 0);
    bar->setName(numberedKey("meterBar", k));
    // With the change rate {0, 1} only the height varies, and the midpoint's y of 0 holds the
    // bottom edge: at 50 percent the lower half remains.
    bar->setMidpoint({1, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(100);
    bar->setPosition(meterAt);
    bar->setScale(meterScale);
    s.meterBar = bar;
}

void ServingScene::removeSlotPictures(int k) {
    SlotPictures& s = pics_.slot(k);
    // Each reference is tested because a slot holds either a cone or a stick, and may not have its
    // order yet.
    for (NodeRef<Sprite>* pic : {&s.orderCone, &s.orderLowerPic, &s.orderUpperPic, &s.orderStickPic,
                                 &s.orderBubble, &s.customerBody, &s.customerFace})
        if (*pic) (*pic)->removeFromParent();
    if (s.meterBar) s.meterBar->removeFromParent();
    if (s.meterFrame) s.meterFrame->removeFromParent();
}
