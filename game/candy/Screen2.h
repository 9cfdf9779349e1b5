// The candy machine's serving day, days 16 to 30: the serving scene with this machine's layout
// table and rules (sticks, its stored day, its meters and intro), and the stick station beside
// the cone machine.
#pragma once

#include <memory>

#include "game/candy/CandyLayout.h"
#include "game/candy/CandyRules.h"
#include "game/candy/StickStation.h"
#include "game/serving/ServingScene.h"

class Screen2 : public ServingScene {
  public:
    static std::unique_ptr<Screen2> create(const GameContext& game) {
        return createLayer<Screen2>(game);
    }
    static std::unique_ptr<engine::Scene> scene(const GameContext& game) {
        return makeScene(create(game));
    }
    const char* sceneName() const override { return "Screen2"; }

  private:
    friend std::unique_ptr<Screen2> createLayer<Screen2>(const GameContext&);
    explicit Screen2(const GameContext& game)
        : ServingScene(game, kCandyMachineLayout, kCandyMachineRules,
                       std::make_unique<StickStation>()) {}
};
