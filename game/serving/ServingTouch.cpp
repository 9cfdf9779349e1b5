// Preparing and serving by touch: cones from the cone hotspot, lower creams from the machine's
// handles, upper creams from the tubs, serve and discard drags by dragCode, the serve with its
// coin and completion, and the star effect of the dustbin.
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/serving/HitTests.h"
#include "game/serving/ServingScene.h"

using namespace engine;
using hit::contains;
using hit::overlaps;
using hit::shown;

namespace {

constexpr const char* kTag = "game";
constexpr double kServeLockSeconds = 2.0;
constexpr double kCoinSlideSeconds = 1.5;
constexpr int kDragZ = 10;

}  // namespace

bool ServingScene::coneMatches(int p, int k) const {
    const MachinePlace& m = place(p);
    const CustomerSlot& s = slot(k);
    return m.placeLower == s.orderLower && (!rules.upperCreams || m.placeUpper == s.orderUpper);
}

bool ServingScene::coneComplete(int p) const {
    const MachinePlace& m = place(p);
    return m.placeLower != 0 && (!rules.upperCreams || m.placeUpper != 0);
}

void ServingScene::onTouchBegan(Vec2 p) {
    GameLayer::onTouchBegan(p);
    collectCoin();
}

void ServingScene::TouchOnSprite() {
    if (contains(coneHotspot, touchPoint)) {
        for (int p = 1; p <= kPlaceCount; ++p) {
            if (place(p).container && !place(p).container->isVisible()) {
                place(p).container->setVisible(true);
                lastPlacedPlace = p;
                break;
            }
        }
    }
    touchBeganAfterConeHotspot();

    auto on = [this](int p) { return contains(place(p).container, touchPoint); };
    bool picked = true;
    if (on(1) && shown(place(1).container)) {
        bool matchesAny = false;
        for (int k = 1; k <= kSlotCount; ++k) matchesAny = matchesAny || coneMatches(1, k);
        dragCode = matchesAny ? 1 : 4;
    } else if (on(2) && coneComplete(2) && shown(place(2).container)) {
        dragCode = 2;
    } else if (on(3) && coneComplete(3) && shown(place(3).container)) {
        dragCode = 3;
    } else if (on(2) && shown(place(2).container)) {
        dragCode = 5;
    } else if (on(3) && shown(place(3).container)) {
        dragCode = 6;
    } else {
        picked = false;
    }
    touchBeganAfterContainers(picked);
}

void ServingScene::onTouchMoved(Vec2 p) {
    logPoint(p);
    lowerCreamSteps(p);
    if (rules.upperCreams) upperCreamSteps(p);
    if (dragCode >= 1 && dragCode <= 3)
        serveDrag(dragCode, p);
    else if (dragCode >= 4 && dragCode <= 6)
        discardDrag(dragCode - 3, p);
    touchMovedExtras(p);
}

void ServingScene::lowerCreamSteps(Vec2 at) {
    for (int k = 1; k <= kCreamKinds; ++k) {
        int& held = lowerCreamHeld[k - 1];
        if (machineHotspot(k) && machineHotspot(k)->boundingBox().containsPoint(at) && held == 0)
            held = 1;
        for (int p = 1; p <= kPlaceCount; ++p) {
            Sprite* fill = machineHotspot(kPlaceCount + p);
            MachinePlace& m = place(p);
            if (fill && fill->boundingBox().containsPoint(at) && held == 1 && shown(m.container)) {
                playButtonSound();
                m.placeLower = k;
                held = 0;
                m.lowerLayer->setVisible(true);
                m.lowerLayer->setTexture(pictureFor("ice-cream_1_%d-ipad.png", k));
            }
        }
        if (k == 2) debuglog::write(kTag, "ConeCream2=%d----", place(2).placeLower);
    }
}

void ServingScene::upperCreamSteps(Vec2 at) {
    for (int k = 1; k <= kCreamKinds; ++k) {
        int& held = upperCreamHeld[k - 1];
        if (contains(creamTubs[k - 1], at) && held == 0) held = 1;
        for (int p = 1; p <= kPlaceCount; ++p) {
            MachinePlace& m = place(p);
            if (contains(m.lowerLayer, at) && held == 1 && shown(m.lowerLayer)) {
                playButtonSound();
                m.placeUpper = k;
                held = 0;
                m.upperLayer->setVisible(true);
                m.upperLayer->setTexture(pictureFor("ice-cream_2_%d-ipad.png", k));
            }
        }
    }
}

void ServingScene::putPlaceAt(int p, Vec2 screen) {
    MachinePlace& m = place(p);
    for (NodeRef<Sprite>* n : {&m.container, &m.lowerLayer, &m.upperLayer})
        if (*n) (*n)->setPosition(screen);
}

void ServingScene::putPlaceBack(int p) {
    putPlaceAt(p, uniform(layout.places[p - 1]));
}

void ServingScene::serveDrag(int p, Vec2 at) {
    MachinePlace& m = place(p);
    for (NodeRef<Sprite>* n : {&m.container, &m.lowerLayer, &m.upperLayer})
        if (*n) (*n)->setLocalZOrder(kDragZ);
    for (int k = 1; k <= kSlotCount; ++k) {
        if (!coneMatches(p, k) || !slot(k).orderActive) continue;
        putPlaceAt(p, at);
        if (overlaps(m.container, slot(k).customerBody))
            serveCone(k, p);
        else
            dropConsumed = false;
    }
}

void ServingScene::discardDrag(int p, Vec2 at) {
    MachinePlace& m = place(p);
    for (NodeRef<Sprite>* n : {&m.container, &m.lowerLayer, &m.upperLayer})
        if (*n) (*n)->setLocalZOrder(kDragZ);
    putPlaceAt(p, at);
    if (infoSign) infoSign->setVisible(true);
    if (!overlaps(m.container, dustbinHotspot)) return;
    TouchEnable(false);
    effectPoint = m.container->position();
    LoadParticleEffect();
    for (NodeRef<Sprite>* n : {&m.container, &m.lowerLayer, &m.upperLayer})
        if (*n) (*n)->setVisible(false);
    putPlaceBack(p);
    m.placeLower = 0;
    m.placeUpper = 0;
}

void ServingScene::serveCone(int k, int p) {
    if (k == 4 && slot(4).customerBody) {
        Vec2 body = slot(4).customerBody->position();
        putPlaceAt(p, body + layout.slot4ServeOffset * scaleMin);
    }
    issueServe(k);
}

void ServingScene::issueServe(int k) {
    dropConsumed = true;
    servedSlot = k;
    TouchEnable(false);
    scheduleOnce("enableInteraction", seconds(kServeLockSeconds), [this] { enableInteraction(); });
    Vec2 from = slot(k).customerBody ? slot(k).customerBody->position() : Vec2{};
    Sprite* coin = addSprite("Coin_1_1-ipad.png", from, scaleMin, 0, "servedCoin");
    servedCoins.emplace_back(coin);
    coin->runAction(moveTo(kCoinSlideSeconds, uniform(layout.slots[k - 1].coinSpot)));
    scheduleOnce("setRePosition", seconds(kServeLockSeconds), [this] { setRePosition(); });
}

void ServingScene::onTouchEnded(Vec2) {
    if (infoSign) infoSign->setVisible(false);
    if (dragCode >= 1 && dragCode <= 3) {
        if (dropConsumed)
            dropConsumed = false;
        else
            putPlaceBack(dragCode);
    } else if (dragCode >= 4 && dragCode <= 6) {
        putPlaceBack(dragCode - 3);
    }
    touchEndedExtras();
    dragCode = 0;
}

void ServingScene::returnServedItem() {
    if (dragCode < 1 || dragCode > 3) return;
    MachinePlace& m = place(dragCode);
    m.placeLower = 0;
    m.placeUpper = 0;
    for (NodeRef<Sprite>* n : {&m.container, &m.lowerLayer, &m.upperLayer})
        if (*n) (*n)->setVisible(false);
    putPlaceBack(dragCode);
}

void ServingScene::setRePosition() {
    returnServedItem();
    if (servedSlot >= 1 && servedSlot <= kSlotCount) clearServedSlot(servedSlot);
}

void ServingScene::enableInteraction() {
    TouchEnable(true);
}

void ServingScene::LoadParticleEffect() {
    ParticleSystem* stars = addChild(ParticleSystem::create("Star.plist"), 300);
    stars->setName("starEffect");
    stars->setScale(scaleMin);
    stars->setVisible(true);
    stars->setPosition(effectPoint);
    stars->runAction(sequence(delay(1.0), removeSelf()));
    starEffect = stars;
    TouchEnable(true);
}
