// Fixture for the serving-day tests: opens a first-machine day on the real game at a known
// moment, runs virtual time relative to the scene's set-up, and reads the scene's state
// through a friend accessor so tests can aim touches and check exact outcomes.
#pragma once

#include <string>

#include "../GameTestSupport.h"
#include "game/serving/ServingScene.h"
#include "game/shell/SceneManager.h"

// Read and, for setting up a situation, write access to the serving core's state.
struct ServingTestAccess {
    static CustomerSlot& slot(ServingScene& s, int k) { return s.slot(k); }
    static MachinePlace& place(ServingScene& s, int p) { return s.place(p); }
    static int& dragCode(ServingScene& s) { return s.dragCode; }
    static int& servedCount(ServingScene& s) { return s.servedCount; }
    static int& target(ServingScene& s) { return s.target; }
    static int& timeLeft(ServingScene& s) { return s.timeLeft; }
    static int& dayScore(ServingScene& s) { return s.dayScore; }
    static int& dayCoins(ServingScene& s) { return s.dayCoins; }
    static int& servedSlot(ServingScene& s) { return s.servedSlot; }
    static int& lastCollectTime(ServingScene& s) { return s.lastCollectTime; }
    static int& lastPlacedPlace(ServingScene& s) { return s.lastPlacedPlace; }
    static int& lowerHeld(ServingScene& s, int k) { return s.lowerCreamHeld[k - 1]; }
    static int& upperHeld(ServingScene& s, int k) { return s.upperCreamHeld[k - 1]; }
    static bool dropConsumed(ServingScene& s) { return s.dropConsumed; }
    static std::size_t coinsWaiting(ServingScene& s) { return s.servedCoins.size(); }
    static bool touchOn(ServingScene& s) { return s.touchEnabled(); }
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
    CustomerSlot& slot(int k) { return ServingTestAccess::slot(scene(), k); }
    MachinePlace& place(int p) { return ServingTestAccess::place(scene(), p); }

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
