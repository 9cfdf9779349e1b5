/*
 * Drives the second machine's day by virtual time and touch. openDay() comes first: it stores the
 * progress, boots the game and notes the set-up time from which until() counts. The order helpers
 * redraw a slot's order through the scene's own operation until it fits, without running a frame.
 * The touch helpers find their points by node name, so the nodes must exist when they are called.
 */
#include "CandyTestSupport.h"

#include <cmath>

#include "game/shell/SceneManager.h"

using namespace engine;

void CandyTestAccess::withdrawOrder(Screen2& s, int k) {
    SlotPictures& c = ServingTestAccess::pictures(s).slot(k);
    // A cone order and a stick order fill different pictures, so any of these may be empty. The
    // creams, kind and colour of the order are left as they are, for tests that compare them with
    // the next order.
    for (NodeRef<Sprite>* pic : {&c.orderCone, &c.orderLowerPic, &c.orderUpperPic, &c.orderStickPic,
                                 &c.orderBubble, &c.meterFrame})
        if (*pic) (*pic)->removeFromParent();
    if (c.meterBar) c.meterBar->removeFromParent();
    s.day().slot(k).orderActive = false;
}

namespace candytest {

void CandyTest::openDay(int day, Size window, TimeOfDay clock) {
    // Stored before boot(), so the game starts with these values and the trace holds none of these
    // writes.
    store().setBool("IsFirstTime", true);
    store().setInt("M2_DayNumber", day);
    store().setInt("M1_DayNumber", 9);
    store().setBool("MachineStatus", false);
    boot(window, clock);
    // Noted before the scene is opened, so time 0 is its set-up; the frame that follows already
    // counts.
    setUp_ = now();
    SceneManager::OnScreen2();
    frames(1);
    ASSERT_EQ(sceneName(), "Screen2");
}

void CandyTest::openAtFirstOrder(int day) {
    openDay(day);
    until(8.7);
    ASSERT_TRUE(slot(1).orderActive);
}

Screen2& CandyTest::scene() {
    auto* s = layerAs<Screen2>();
    EXPECT_NE(s, nullptr);
    return *s;
}

void CandyTest::until(double t) {
    // Rounding to the nearest frame keeps floating-point error from losing one: from 8.7 to 10.7
    // is 120 frames. A time already reached runs none.
    long n = std::lround((setUp_ + t - now()) * 60.0);
    if (n > 0) frames(static_cast<int>(n));
}

// Needs at least one point. Each touch takes a frame, so a lifted path of two points takes four.
void CandyTest::touchPath(const std::vector<Vec2>& points, bool lift) {
    down(points.front());
    for (const Vec2& p : points) move(p);
    if (lift) up(points.back());
}

// An order that already fits is kept. The rarest wish, a cone with two given creams, comes up
// about once in 18 draws, so 500 tries practically always suffice.
void CandyTest::orderUntil(int k,
                           const std::function<bool(const SlotState&, const SlotState&)>& fits) {
    for (int tries = 0; tries < 500; ++tries) {
        if (slot(k).orderActive && fits(slot(k), stickOrder(k))) return;
        CandyTestAccess::withdrawOrder(scene(), k);
        CandyTestAccess::newOrder(scene(), k);
    }
    FAIL() << "no fitting order for slot " << k;
}

void CandyTest::stickOrderFor(int k, int colour) {
    orderUntil(k, [colour](const SlotState&, const SlotState& o) {
        return o.orderKind == kStickOrder && o.orderStick == colour;
    });
}

void CandyTest::coneOrderFor(int k, int lower, int upper) {
    orderUntil(k, [lower, upper](const SlotState& c, const SlotState& o) {
        return o.orderKind == kConeOrder && c.orderLower == lower && c.orderUpper == upper;
    });
}

void CandyTest::coat(int p, int colour) {
    touchPath({at("chocolateHotspot" + std::to_string(colour)),
               at("stickPlaceHotspot" + std::to_string(p))});
}

// The place is read after the tap that fills it. The lower cream is dragged to hotspot 3 + p, so
// place 1 is filled at machineHotspot4; the upper cream then goes onto that place's lower layer.
int CandyTest::buildCone(int lower, int upper) {
    tapNode("coneHotspot");
    int p = ServingTestAccess::lastPlacedPlace(scene());
    touchPath({at("machineHotspot" + std::to_string(lower)),
               at("machineHotspot" + std::to_string(3 + p))});
    touchPath({at("creamTub" + std::to_string(upper)), at("lowerLayer" + std::to_string(p))});
    return p;
}

int CandyTest::effectCount(const std::string& file) const {
    int n = 0;
    for (const auto& t : traced("effect"))
        if (t == file) ++n;
    return n;
}

int CandyTest::logCount(const std::string& text) const {
    int n = 0;
    for (const auto& t : traced("log"))
        if (t == text) ++n;
    return n;
}

// Looks at the layer's direct children, and skips effects that are still listed but no longer
// alive.
int CandyTest::starEffects() {
    int n = 0;
    for (const auto& child : layer()->children())
        if (child->name() == "starEffect" && child->isAlive()) ++n;
    return n;
}

}  // namespace candytest
