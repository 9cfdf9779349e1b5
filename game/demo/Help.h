// The guided demo day: the serving scene with a script instead of a player. One customer orders,
// an arrow points at the cone stack, the cone is filled with exactly that order and carried to
// the customer, a coin flies to the coin display, and the stored day opens. Touch stays off.
#pragma once

#include <memory>

#include "game/serving/ServingScene.h"

// The demo's clock icon and its "Demo Level" label stand where the clock would be shifted by
// 300 design points; the rest is the first machine's table.
inline constexpr ServingLayout kDemoLayout = [] {
    ServingLayout l = kFirstMachineLayout;
    l.clockIcon = {{570, 705}, 270};
    l.clockLabel = {{600, 707}, 270};
    return l;
}();

inline constexpr ServingRules kDemoRules = [] {
    ServingRules r;
    r.day = &kDemoDay;
    r.introAndInfoSign = false;
    r.addInitialSeconds = 1.0;
    return r;
}();

class Help : public ServingScene {
  public:
    static std::unique_ptr<Help> create(const GameContext& game) { return createLayer<Help>(game); }
    static std::unique_ptr<engine::Scene> scene(const GameContext& game) {
        return makeScene(create(game));
    }
    bool init() override;
    const char* sceneName() const override { return "Help"; }

  private:
    // The script, in the order its steps call each other.
    void AddInitial() override;
    void ConeVisible();
    void DisplayCream();
    void GiveCone();
    void CoinSound();
    void ChangeScene();

    friend std::unique_ptr<Help> createLayer<Help>(const GameContext&);
    explicit Help(const GameContext& game) : ServingScene(game, kDemoLayout, kDemoRules) {}

    engine::NodeRef<engine::Sprite> arrow;
};
