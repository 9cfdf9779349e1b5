// Sticks by touch: put out from the stick hotspot, coated from chocolates picked up where a
// touch began, dragged as wanted (to a customer) or unwanted (to the dustbin), put back at
// touch end, and taken back after a serve.
#include "engine/services/Log.h"
#include "game/candy/CandyLayout.h"
#include "game/candy/Screen2.h"
#include "game/serving/HitTests.h"

using namespace engine;
using hit::contains;
using hit::overlaps;
using hit::shown;

namespace {

constexpr const char* kTag = "game";
constexpr const char* kPlainStick = "Strick_1_2-ipad.png";
constexpr const char* kCoatedStick = "Cho_Strick_1_%d-ipad.png";
constexpr int kDragZ = 10;
// dragCode for a stick taken at place p: wanted 6 + p, unwanted 9 + p.
constexpr int kWantedStickBase = 6;
constexpr int kUnwantedStickBase = 9;

// The stick place a stick dragCode refers to, or 0.
int wantedPlace(int code) {
    return code > kWantedStickBase && code <= kWantedStickBase + kStickPlaceCount
               ? code - kWantedStickBase
               : 0;
}
int unwantedPlace(int code) {
    return code > kUnwantedStickBase && code <= kUnwantedStickBase + kStickPlaceCount
               ? code - kUnwantedStickBase
               : 0;
}

}  // namespace

void Screen2::touchBeganAfterConeHotspot() {
    if (!contains(stickHotspot, touchPoint)) return;
    for (StickPlace& s : stickPlaces) {
        if (s.stick && !s.stick->isVisible()) {
            s.stick->setVisible(true);
            return;
        }
    }
}

void Screen2::touchBeganAfterContainers(bool pickedUp) {
    if (pickedUp) return;
    for (int p = 1; p <= kStickPlaceCount; ++p) {
        const NodeRef<Sprite>& s = stickPlace(p).stick;
        if (!shown(s) || !contains(s, touchPoint)) continue;
        debuglog::write(kTag, "C1_STICK_NO=%d and STICK1_COLOR=%d", stickOrder(1).orderStick,
                        stickPlace(1).stickColour);
        // Decided once here: a stick coated on the way keeps the kind of drag it began with.
        dragCode = stickWanted(p) ? kWantedStickBase + p : kUnwantedStickBase + p;
        return;
    }
}

void Screen2::touchMovedExtras(Vec2 at) {
    coatSticks(at);
    if (int p = wantedPlace(dragCode))
        wantedStickDrag(p, at);
    else if (int q = unwantedPlace(dragCode))
        unwantedStickDrag(q, at);
}

void Screen2::coatSticks(Vec2 at) {
    for (int k = 1; k <= kChocolateKinds; ++k) {
        Chocolate& c = chocolate(k);
        // Picked up by where the touch began, not by where the finger is now.
        if (contains(c.chocolateHotspot, touchPoint) && c.chocolateHeld == 0) c.chocolateHeld = 1;
        for (StickPlace& s : stickPlaces) {
            if (!contains(s.stickPlaceHotspot, at) || !shown(s.stick) || c.chocolateHeld == 0)
                continue;
            c.chocolateHeld = 0;
            s.stick->setTexture(pictureFor(kCoatedStick, k));
            s.stickColour = k;
            playButtonSound();
        }
    }
}

void Screen2::wantedStickDrag(int p, Vec2 at) {
    NodeRef<Sprite>& s = stickPlace(p).stick;
    if (!s) return;
    s->setLocalZOrder(kDragZ);
    s->setPosition(at);
    for (int k = 1; k <= kSlotCount; ++k) {
        if (!stickServes(p, k)) continue;
        // Unlike a served cone, the stick stays where the finger put it, slot 4 included.
        if (overlaps(s, slot(k).customerBody))
            issueServe(k);
        else
            dropConsumed = false;
    }
}

void Screen2::unwantedStickDrag(int p, Vec2 at) {
    NodeRef<Sprite>& s = stickPlace(p).stick;
    if (!s) return;
    s->setPosition(at);
    if (infoSign) infoSign->setVisible(true);
    if (!overlaps(s, dustbinHotspot)) return;
    TouchEnable(false);
    effectPoint = s->position();
    LoadParticleEffect();
    resetStick(p);
}

void Screen2::putStickBack(int p) {
    if (stickPlace(p).stick) stickPlace(p).stick->setPosition(uniform(kStickLayout.sticks[p - 1]));
}

void Screen2::resetStick(int p) {
    StickPlace& s = stickPlace(p);
    if (!s.stick) return;
    s.stick->setVisible(false);
    s.stick->setTexture(kPlainStick);
    s.stickColour = 0;
    putStickBack(p);
}

void Screen2::touchEndedExtras() {
    // Visibility, picture and colour stay as they are; a served stick never gets here.
    if (int p = wantedPlace(dragCode))
        putStickBack(p);
    else if (int q = unwantedPlace(dragCode))
        putStickBack(q);
}

void Screen2::returnServedItem() {
    ServingScene::returnServedItem();
    if (int p = wantedPlace(dragCode)) resetStick(p);
}
