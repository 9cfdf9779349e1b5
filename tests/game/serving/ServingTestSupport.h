// Fixture for the serving-day tests: opens a first-machine day on the real game at a known
// moment, runs virtual time relative to the scene's set-up, and reads the scene's state
// through a friend accessor so tests can aim touches and check exact outcomes.
#pragma once

#include <string>

#include "../GameTestSupport.h"
#include "game/serving/ServingScene.h"
#include "game/shell/SceneManager.h"

// The day's model behind the scene, read and, for setting up a situation, written; and what
// only the scene knows (coins on the counter, touch on).
struct ServingTestAccess {
    static ServingDay& day(ServingScene& s) { return s.day(); }
    static SlotState& slot(ServingScene& s, int k) { return s.day().slot(k); }
    static PlaceState& place(ServingScene& s, int p) { return s.day().place(p); }
    static DayState& state(ServingScene& s) { return s.day().state(); }
    static int& dragCode(ServingScene& s) { return state(s).dragCode; }
    static int& servedCount(ServingScene& s) { return state(s).servedCount; }
    static int& target(ServingScene& s) { return state(s).target; }
    static int& timeLeft(ServingScene& s) { return state(s).timeLeft; }
    static int& dayScore(ServingScene& s) { return state(s).dayScore; }
    static int& dayCoins(ServingScene& s) { return state(s).dayCoins; }
    static int& servedSlot(ServingScene& s) { return state(s).servedSlot; }
    static int& lastCollectTime(ServingScene& s) { return state(s).lastCollectTime; }
    static int& lastPlacedPlace(ServingScene& s) { return state(s).lastPlacedPlace; }
    static int& lowerHeld(ServingScene& s, int k) { return state(s).lowerCreamHeld[k - 1]; }
    static int& upperHeld(ServingScene& s, int k) { return state(s).upperCreamHeld[k - 1]; }
    static bool dropConsumed(ServingScene& s) { return state(s).dropConsumed; }
    static std::size_t coinsWaiting(ServingScene& s) { return s.pics_.servedCoins.size(); }
    static bool touchOn(ServingScene& s) { return s.touchEnabled(); }
    static ServingPictures& pictures(ServingScene& s) { return s.pics_; }
};

namespace servingtest {

class ServingTest : public gametest::GameTest {
  protected:
    // The serving scene openDay opens; a variant's fixture names its own.
    struct SceneToOpen {
        void (*open)();
        const char* name;
    };
    SceneToOpen opens{&SceneManager::OnScreen1, "Screen1"};

    // Boots with the day stored and opens the scene; time then runs from the scene's set-up.
    void openDay(int day, engine::Size window = {1024, 768}, engine::TimeOfDay clock = {12, 0, 0});
    ServingScene& scene();

    // Runs frames until `t` seconds after the scene's set-up.
    void until(double t);
    double sinceSetUp() { return now() - setUp_; }

    // The state of the running scene.
    SlotState& slot(int k) { return ServingTestAccess::slot(scene(), k); }
    PlaceState& place(int p) { return ServingTestAccess::place(scene(), p); }

    // Design-space helpers at 1024 x 768, where design points are drawing points.
    engine::Vec2 at(const std::string& name) { return centreOf(name); }
    // Touch helpers that aim at named nodes.
    void tapNode(const std::string& name) { tap(at(name)); }
    // A drag as a player makes it: down at `from`, a move on the spot, moves to `to`, up.
    void dragThrough(const std::vector<engine::Vec2>& points, int movesPerLeg = 4);

    // The serving day at 9.2 s with touch on and the first order shown; handy start.
    void openAtFirstOrder(int day = 4);
    // Puts a cone at the next free place and fills it with these creams by touch.
    int buildCone(int lower, int upper);
    void pickLower(int k);
    void pickUpper(int k);
    void fillPlace(int p);
    void topPlace(int p);

    // Count of log lines with exactly this text.
    int logCount(const std::string& text) const;
    int effectCount(const std::string& file) const;

  private:
    double setUp_ = 0;
};

}  // namespace servingtest
