// Fixture for the candy machine's tests: opens a second-machine day on the real game, runs
// virtual time from the scene's set-up, reads and sets the stick state through a friend
// accessor, and draws orders of a wanted kind through the scene's own order operation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "../serving/ServingTestSupport.h"
#include "game/candy/Screen2.h"

struct CandyTestAccess {
    static SlotState& stickOrder(Screen2& s, int k) { return s.day().slot(k); }
    static StickPlaceState& stickPlace(Screen2& s, int p) { return s.day().stick(p); }
    static int& chocolateHeld(Screen2& s, int k) { return s.day().state().chocolateHeld[k - 1]; }
    // The day's own new-order operation for slot k.
    static void newOrder(Screen2& s, int k) { s.day().fire(DayTimer::OnChar_Item, k); }
    // Takes slot k's order away (bubble, order pictures, meter) and leaves the customer.
    static void withdrawOrder(Screen2& s, int k);
};

namespace candytest {

class CandyTest : public gametest::GameTest {
  protected:
    // Boots with M2_DayNumber = day (and a first-machine state to watch) and opens Screen2.
    void openDay(int day, engine::Size window = {1024, 768}, engine::TimeOfDay clock = {12, 0, 0});
    // The day at slot 1's first order, 8.7 s after set-up, touch on.
    void openAtFirstOrder(int day = 16);
    Screen2& scene();

    void until(double t);
    double sinceSetUp() { return now() - setUp_; }

    SlotState& slot(int k) { return ServingTestAccess::slot(scene(), k); }
    PlaceState& place(int p) { return ServingTestAccess::place(scene(), p); }
    SlotState& stickOrder(int k) { return CandyTestAccess::stickOrder(scene(), k); }
    StickPlaceState& stickPlace(int p) { return CandyTestAccess::stickPlace(scene(), p); }
    int& held(int k) { return CandyTestAccess::chocolateHeld(scene(), k); }
    int& dragCode() { return ServingTestAccess::dragCode(scene()); }

    engine::Vec2 at(const std::string& name) { return centreOf(name); }
    void tapNode(const std::string& name) { tap(at(name)); }
    // Down at the first point, one move on the spot, one move at each further point, up at
    // the last; `lift` false leaves the finger down.
    void touchPath(const std::vector<engine::Vec2>& points, bool lift = true);

    // Draws new orders for slot k (keeping its customer) until one satisfies `fits`.
    void orderUntil(int k, const std::function<bool(const SlotState&, const SlotState&)>& fits);
    void stickOrderFor(int k, int colour);
    void coneOrderFor(int k, int lower, int upper);

    // Puts out the next stick by touch and coats the stick at place p by touch.
    void putOutStick() { tapNode("stickHotspot"); }
    void coat(int p, int colour);
    // Puts a cone at the next free place and fills it with these creams by touch.
    int buildCone(int lower, int upper);

    int effectCount(const std::string& file) const;
    int logCount(const std::string& text) const;
    // Star effects in the scene right now.
    int starEffects();

  private:
    double setUp_ = 0;
};

}  // namespace candytest
