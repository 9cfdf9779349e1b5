/*
 * Shows the candy machine's sticks and answers where a touch hits them, while the day's rules keep
 * the colours and decide the outcome. The build steps create the sprites and the touch targets
 * through the scene, and they have to run before the hit tests or events are of use. The hit tests
 * then report on those sprites, and show() turns each stick event into a change of visibility,
 * picture, position or drawing order. Places and kinds count from 1 in calls and events, and from
 * 0 in the arrays.
 */
#include "game/candy/StickStation.h"

#include "engine/services/Log.h"
#include "game/candy/CandyLayout.h"
#include "game/serving/HitTests.h"
#include "game/serving/ServingScene.h"

using namespace engine;
using hit::contains;
using hit::overlaps;

namespace {

constexpr const char* kTag = "game";
constexpr const char* kPlainStick = "Strick_1_2-ipad.png";
constexpr const char* kCoatedStick = "Cho_Strick_1_%d-ipad.png";
constexpr int kDragZ = 10;

}  // namespace

// The sticks are all made here and stay hidden until a StickOut event shows one.
void StickStation::build(ServingScene& scene) {
    stickHotspot_ = scene.addStationSprite("50_50.png", kStickLayout.stickHotspot, "stickHotspot");
    stickHotspot_->setVisible(false);
    for (int p = 1; p <= kStickPlaceCount; ++p) {
        Sprite* s = scene.addStationSprite(kPlainStick, kStickLayout.sticks[p - 1],
                                           numberedKey("stick", p));
        s->setVisible(false);
        sticks_[p - 1] = s;
    }
}

void StickStation::buildTargets(ServingScene& scene) {
    for (int k = 1; k <= kChocolateKinds; ++k)
        chocolateHotspots_[k - 1] = scene.addStationTarget(kStickLayout.chocolateHotspots[k - 1],
                                                           numberedKey("chocolateHotspot", k));
    for (int p = 1; p <= kStickPlaceCount; ++p)
        stickPlaceHotspots_[p - 1] = scene.addStationTarget(kStickLayout.stickPlaceHotspots[p - 1],
                                                            numberedKey("stickPlaceHotspot", p));
}

bool StickStation::hotspot(Vec2 p) const {
    return contains(stickHotspot_, p);
}
bool StickStation::item(int place, Vec2 p) const {
    return contains(sticks_[place - 1], p);
}
bool StickStation::coating(int kind, Vec2 p) const {
    return contains(chocolateHotspots_[kind - 1], p);
}
bool StickStation::itemPlace(int place, Vec2 p) const {
    return contains(stickPlaceHotspots_[place - 1], p);
}
// Tests the stick's sprite against the target, not the finger, so the result depends on a
// StickFollows event having moved the stick first.
bool StickStation::itemOver(int place, const NodeRef<Sprite>& target) const {
    return overlaps(sticks_[place - 1], target);
}

void StickStation::putBack(int p, ServingScene& scene) {
    if (sticks_[p - 1]) sticks_[p - 1]->setPosition(scene.uniform(kStickLayout.sticks[p - 1]));
}

void StickStation::show(const DayEvent& e, ServingScene& scene) {
    using K = DayEvent::Kind;
    // Indexed before the kind is looked at, so each event given to this method needs a place from
    // 1 to 3.
    const NodeRef<Sprite>& stick = sticks_[e.place - 1];
    if (!stick) return;
    switch (e.kind) {
        case K::StickOut:
            stick->setVisible(true);
            break;
        case K::StickPicked:
            debuglog::write(kTag, "C1_STICK_NO=%d and STICK1_COLOR=%d",
                            scene.day().slot(1).orderStick, scene.day().stick(1).stickColour);
            break;
        case K::StickCoated:
            // The value is the chocolate's number: 2 selects "Cho_Strick_1_2-ipad.png".
            stick->setTexture(pictureFor(kCoatedStick, e.value));
            scene.clickSound();
            break;
        case K::StickRaised:
            stick->setLocalZOrder(kDragZ);
            break;
        case K::StickFollows:
            stick->setPosition(scene.finger());
            break;
        case K::StickDiscarded:
            // Uses the stick's position at the dustbin, so this event has to come before
            // StickCleared moves it home.
            scene.starsAt(stick->position());
            break;
        case K::StickBack:
            putBack(e.place, scene);
            break;
        case K::StickCleared:
            // Hidden, plain and back home: the same sprite is reused the next time this place gets
            // a stick.
            stick->setVisible(false);
            stick->setTexture(kPlainStick);
            putBack(e.place, scene);
            break;
        default:
            break;
    }
}
