// The first machine's serving day for days 4 to 15: the serving scene with the first
// machine's layout table and rules, as they stand.
#pragma once

#include <memory>

#include "game/serving/ServingScene.h"

class Screen1 : public ServingScene {
  public:
    static std::unique_ptr<Screen1> create(const GameContext& game) {
        return createLayer<Screen1>(game);
    }
    static std::unique_ptr<engine::Scene> scene(const GameContext& game) {
        return makeScene(create(game));
    }
    const char* sceneName() const override { return "Screen1"; }

  private:
    friend std::unique_ptr<Screen1> createLayer<Screen1>(const GameContext&);
    explicit Screen1(const GameContext& game)
        : ServingScene(game, kFirstMachineLayout, kFirstMachineRules) {}
};
