// Customers and orders: walking in, drawing and showing an order, the one patience tick of
// the scene, the frequent check with its time-out departures, and refilling a served slot.
#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/serving/ServingScene.h"

using namespace engine;

namespace {

constexpr const char* kTag = "game";
constexpr double kOrderAfterArrivalSeconds = 2.7;
constexpr double kWalkSeconds = 2.5;

// A random number 1..3.
int randomKind() {
    return static_cast<int>(Engine::current().random().next() % 3) + 1;
}

// The first-arrival chain: slot k's first order brings slot k + 1's first customer.
struct ChainStep {
    double arrivalSeconds, orderSeconds;
};
constexpr ChainStep kChain[] = {{2.0, 4.5}, {2.0, 4.7}, {2.0, 4.7}};

}  // namespace

void ServingScene::OnCharacter(int k) {
    CustomerSlot& s = slot(k);
    const SlotLayout& at = layout.slots[k - 1];
    s.returnPending = false;
    Sprite* body = addSprite("P_A_Custmer_1_1-ipad.png", uniform(at.walkStart), scaleMin, 0,
                             numberedKey("customerBody", k));
    Sprite* face = addSprite("Custermer_1_2-ipad.png", uniform(at.walkStart), scaleMin, 0,
                             numberedKey("customerFace", k));
    face->runAction(repeatForever(animate(makeAnimation(
        {"P_A_Custmer_1_2-ipad.png", "P_A_Custmer_1_3-ipad.png", "P_A_Custmer_1_4-ipad.png",
         "P_A_Custmer_1_5-ipad.png", "P_A_Custmer_1_6-ipad.png"},
        0.8))));
    body->runAction(moveTo(kWalkSeconds, uniform(at.stand)));
    face->runAction(moveTo(kWalkSeconds, uniform(at.stand)));
    s.customerBody = body;
    s.customerFace = face;
}

void ServingScene::showOrderContent(int k) {
    CustomerSlot& s = slot(k);
    Vec2 at = uniform(layout.slots[k - 1].orderPic);
    s.orderCone =
        addSprite("Empty_Cone_1_1-ipad.png", at, scaleMin, 0, numberedKey("orderCone", k));
    s.orderLower = randomKind();
    s.orderLowerPic = addSprite(pictureFor("ice-cream_1_%d-ipad.png", s.orderLower), at, scaleMin,
                                0, numberedKey("orderLowerPic", k));
    s.orderUpper = randomKind();
    s.orderUpperPic = addSprite(pictureFor("ice-cream_2_%d-ipad.png", s.orderUpper), at, scaleMin,
                                0, numberedKey("orderUpperPic", k));
    debuglog::write(kTag, "Cutomer%d ---> CreamNo=%d and CreamUpperNo=%d", k, s.orderLower,
                    s.orderUpper);
}

void ServingScene::OnChar_Item(int k) {
    CustomerSlot& s = slot(k);
    const SlotLayout& at = layout.slots[k - 1];
    beforeOrderBubble(k);
    bubbleVariant = randomKind();
    s.orderBubble = addSprite(pictureFor("Green_1_%d-ipad.png", bubbleVariant), uniform(at.bubble),
                              layout.bubbleScale * scaleMin, 0, numberedKey("orderBubble", k));
    showOrderContent(k);

    if (rules.firstArrivalChain && k < kSlotCount && chainStarted[k - 1] == 0) {
        chainStarted[k - 1] = 1;
        int next = k + 1;
        scheduleOnce(numberedKey("OnCharacter", next), seconds(kChain[k - 1].arrivalSeconds),
                     [this, next] { OnCharacter(next); });
        scheduleOnce(numberedKey("OnChar_Item", next), seconds(kChain[k - 1].orderSeconds),
                     [this, next] { OnChar_Item(next); });
    }

    Vec2 meterAt = uniform(at.meter);
    float meterScale = layout.meterScale * scaleMin;
    s.meterFrame =
        addSprite("Meter_1_1-ipad.png", meterAt, meterScale, 0, numberedKey("meterFrame", k));
    ProgressBar* bar = addChild(ProgressBar::create("Meter_1_2-ipad.png"), 0);
    bar->setName(numberedKey("meterBar", k));
    bar->setMidpoint({1, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(100);
    bar->setPosition(meterAt);
    bar->setScale(meterScale);
    s.meterBar = bar;

    s.patience = rules.orderPatienceUnits;
    s.orderActive = true;

    unschedule("changeBar1");
    unschedule("update_sche");
    schedule("changeBar1", seconds(at.tickSeconds), [this](float dt) { changeBar1(dt); });
    schedule("update_sche", seconds(0.01), [this](float dt) { update_sche(dt); });
    afterOrderShown(k);
}

void ServingScene::changeBar1(float) {
    for (CustomerSlot& s : slots)
        if (s.orderActive) s.patience -= 1;
}

void ServingScene::update_sche(float) {
    if (servedCount >= target) endDayPassed();
    for (int k = 1; k <= kSlotCount; ++k) {
        CustomerSlot& s = slot(k);
        if (!s.orderActive || !s.meterBar) continue;
        const SlotLayout& at = layout.slots[k - 1];
        s.meterBar->setPercentage(static_cast<float>(at.meterFactor * s.patience));
        float shown = s.meterBar->percentage();
        bool out = at.departAtThreshold ? shown <= 10.0f : shown < 10.0f;
        // Once the day is over nobody leaves or comes any more; the meters only freeze.
        if (out && !dayOver_) departSlot(k);
    }
}

void ServingScene::removeOrderPictures(int k) {
    CustomerSlot& s = slot(k);
    for (NodeRef<Sprite>* pic : {&s.orderCone, &s.orderLowerPic, &s.orderUpperPic})
        if (*pic) (*pic)->removeFromParent();
}

void ServingScene::resetOrderOnTimeout(int k) {
    slot(k).orderLower = 0;
    slot(k).orderUpper = 0;
}

void ServingScene::removeSlotPictures(int k) {
    CustomerSlot& s = slot(k);
    removeOrderPictures(k);
    for (NodeRef<Sprite>* pic : {&s.orderBubble, &s.customerBody, &s.customerFace})
        if (*pic) (*pic)->removeFromParent();
    if (s.meterBar) s.meterBar->removeFromParent();
    if (s.meterFrame) s.meterFrame->removeFromParent();
}

void ServingScene::departSlot(int k) {
    CustomerSlot& s = slot(k);
    const SlotLayout& at = layout.slots[k - 1];
    s.orderActive = false;
    resetOrderOnTimeout(k);
    removeSlotPictures(k);
    s.returnPending = true;
    scheduleOnce(numberedKey("OnCharacter", k), seconds(at.returnArrivalSeconds),
                 [this, k] { OnCharacter(k); });
    scheduleOnce(numberedKey("OnChar_Item", k), seconds(at.returnOrderSeconds),
                 [this, k] { OnChar_Item(k); });
}

void ServingScene::clearServedSlot(int k) {
    CustomerSlot& s = slot(k);
    s.orderActive = false;
    removeSlotPictures(k);
    if (s.returnPending) return;
    OnCharacter(k);
    scheduleOnce(numberedKey("OnChar_Item", k), seconds(kOrderAfterArrivalSeconds),
                 [this, k] { OnChar_Item(k); });
}
