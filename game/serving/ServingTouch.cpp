// Where a touch becomes a command of the day: the hit tests the rules ask, on the pictures as
// they stand (touchBegan, touchMoved, touchEnded below), and the cone events shown in return.
#include "engine/core/Actions.h"
#include "engine/services/Log.h"
#include "game/serving/HitTests.h"
#include "game/serving/ServingScene.h"

using namespace engine;
using hit::contains;
using hit::overlaps;

namespace {

// Seconds a dropped coin takes to slide from the customer to its resting spot.
constexpr const char* kTag = "game";
constexpr double kCoinSlideSeconds = 1.5;
constexpr int kDragZ = 10;

}  // namespace

// The hit tests of one touch: `start` is where it began, `finger` where it is now.
class ServingScene::Hits final : public DayHits {
  public:
    // Holds a reference to the scene and copies of the two points, so it reads the pictures as
    // they stand when a test is asked. Each one here is a temporary that lasts for one call into
    // the day.
    Hits(ServingScene& s, Vec2 start, Vec2 finger) : s_(s), start_(start), finger_(finger) {}

    // Pick-up tests use the start point, so moving the finger on does not change what was picked
    // up; drop targets such as the tubs use the finger.
    bool coneHotspot() const override { return contains(s_.pics_.coneHotspot, start_); }
    bool container(int p) const override { return contains(place(p).container, start_); }
    bool handle(int k) const override { return onMachineHotspot(k); }
    // Handles and fill points share one numbering of machine hotspots: a handle's number is used
    // as it is, and fill point p comes kPlaceCount further on.
    bool fillPoint(int p) const override { return onMachineHotspot(kPlaceCount + p); }
    // Tubs count from 1 and the array from 0, so tub 1 is creamTubs[0]; k must be at least 1.
    bool tub(int k) const override { return contains(s_.pics_.creamTubs[k - 1], finger_); }
    bool lowerLayer(int p) const override { return contains(place(p).lowerLayer, finger_); }
    // A dragged cone over a customer or the dustbin.
    bool coneOverCustomer(int p, int k) const override {
        return overlaps(place(p).container, s_.pics_.slot(k).customerBody);
    }
    bool coneOverDustbin(int p) const override {
        return overlaps(place(p).container, s_.pics_.dustbinHotspot);
    }
    // The side station's items: the same tests on its pictures.
    bool stickHotspot() const override { return s_.station_ && s_.station_->hotspot(start_); }
    // The null check comes first, so a scene with no side station answers false and the day finds
    // no stick to act on.
    bool stick(int p) const override { return s_.station_ && s_.station_->item(p, start_); }
    bool chocolate(int k) const override { return s_.station_ && s_.station_->coating(k, start_); }
    bool stickPlace(int p) const override {
        return s_.station_ && s_.station_->itemPlace(p, finger_);
    }
    bool stickOverCustomer(int p, int k) const override {
        return s_.station_ && s_.station_->itemOver(p, s_.pics_.slot(k).customerBody);
    }
    bool stickOverDustbin(int p) const override {
        return s_.station_ && s_.station_->itemOver(p, s_.pics_.dustbinHotspot);
    }

  private:
    PlacePictures& place(int p) const { return s_.pics_.place(p); }
    // A hotspot number with no sprite counts as not touched. The test uses the finger, so sliding
    // onto a handle counts as well as starting on it.
    bool onMachineHotspot(int n) const {
        Sprite* h = s_.machineHotspot(n);
        return h && h->boundingBox().containsPoint(finger_);
    }

    ServingScene& s_;
    Vec2 start_, finger_;
};

// finger_ is set before the base call, because that call stores touchPoint and runs TouchOnSprite,
// and the ConeFollows event reads finger_. Coins are looked at last, after the day has had the
// touch.
void ServingScene::onTouchBegan(Vec2 p) {
    finger_ = p;
    GameLayer::onTouchBegan(p);
    collectCoin();
}

// Start and finger are the same point when a touch begins. The base class has already stored it in
// touchPoint.
void ServingScene::TouchOnSprite() {
    day_.touchBegan(Hits(*this, touchPoint, touchPoint));
}

// touchPoint stays where the touch began while finger_ moves on. finger_ is updated first so that
// a cone following the finger is placed at this point and not the previous one.
void ServingScene::onTouchMoved(Vec2 p) {
    logPoint(p);
    finger_ = p;
    day_.touchMoved(Hits(*this, touchPoint, p));
}

// The day gets no hit tests on release, so it has to settle the touch from what the earlier calls
// told it.
void ServingScene::onTouchEnded(Vec2 p) {
    finger_ = p;
    day_.touchEnded();
}

// Moves the container and both layers to one point so the cone stays in one piece; pictures not
// present are skipped.
void ServingScene::putPlaceAt(int p, Vec2 screen) {
    PlacePictures& m = pics_.place(p);
    for (NodeRef<Sprite>* n : {&m.container, &m.lowerLayer, &m.upperLayer})
        if (*n) (*n)->setPosition(screen);
}

// Places count from 1, so place 1 goes to layout_.places[0], mapped from design to screen
// coordinates.
void ServingScene::putPlaceBack(int p) {
    putPlaceAt(p, uniform(layout_.places[p - 1]));
}

void ServingScene::showPlaceEvent(const DayEvent& e) {
    using K = DayEvent::Kind;
    PlacePictures& m = pics_.place(e.place);
    switch (e.kind) {
        case K::ConeOut:
            if (m.container) m.container->setVisible(true);
            break;
        // The value picks the picture: 3 gives "ice-cream_1_3-ipad.png". The upper layer does the
        // same with its own series.
        case K::LowerFilled:
            playButtonSound();
            m.lowerLayer->setVisible(true);
            m.lowerLayer->setTexture(pictureFor("ice-cream_1_%d-ipad.png", e.value));
            break;
        case K::LowerChecked:
            debuglog::write(kTag, "ConeCream2=%d----", e.value);
            break;
        case K::UpperFilled:
            playButtonSound();
            m.upperLayer->setVisible(true);
            m.upperLayer->setTexture(pictureFor("ice-cream_2_%d-ipad.png", e.value));
            break;
        case K::ConeRaised:
            for (NodeRef<Sprite>* n : {&m.container, &m.lowerLayer, &m.upperLayer})
                if (*n) (*n)->setLocalZOrder(kDragZ);
            break;
        case K::ConeFollows:
            putPlaceAt(e.place, finger_);
            break;
        // The serving offset is in design units, so scaleMin brings it to screen size; the same
        // offset is used for any slot. With no customer body the cone stays where it is.
        case K::ConeHandedOver:
            if (const auto& body = pics_.slot(e.slot).customerBody)
                putPlaceAt(e.place, body->position() + layout_.slot4ServeOffset * scaleMin);
            break;
        // Only the stars are shown here; hiding the cone and returning it to its place is left to
        // ConeCleared.
        case K::Discarded:
            starsAt(m.container->position());
            break;
        case K::ConeBack:
            putPlaceBack(e.place);
            break;
        // Hides the pictures and also moves them home, because ConeOut only makes the container
        // visible and does not position it.
        case K::ConeCleared:
            for (NodeRef<Sprite>* n : {&m.container, &m.lowerLayer, &m.upperLayer})
                if (*n) (*n)->setVisible(false);
            putPlaceBack(e.place);
            break;
        default:
            break;
    }
}

void ServingScene::showInfoSign(bool on) {
    if (pics_.infoSign) pics_.infoSign->setVisible(on);
}

// The coin starts at the customer's body, or at (0, 0) if there is none, and is listed in
// servedCoins before its slide ends. Slot k rests at layout_.slots[k - 1].
void ServingScene::dropCoin(int k) {
    const auto& body = pics_.slot(k).customerBody;
    Vec2 from = body ? body->position() : Vec2{};
    Sprite* coin = addSprite("Coin_1_1-ipad.png", from, scaleMin, 0, "servedCoin");
    pics_.servedCoins.emplace_back(coin);
    coin->runAction(moveTo(kCoinSlideSeconds, uniform(layout_.slots[k - 1].coinSpot)));
}

// LoadParticleEffect takes no argument and reads effectPoint_, so the point must be stored first.
void ServingScene::starsAt(Vec2 screen) {
    effectPoint_ = screen;
    LoadParticleEffect();
}

// Each burst removes itself after one second. A new burst takes over starEffect while an earlier
// one still runs out its own sequence.
void ServingScene::LoadParticleEffect() {
    ParticleSystem* stars = addChild(ParticleSystem::create("Star.plist"), 300);
    stars->setName("starEffect");
    stars->setScale(scaleMin);
    stars->setVisible(true);
    stars->setPosition(effectPoint_);
    stars->runAction(sequence(delay(1.0), removeSelf()));
    pics_.starEffect = stars;
}
