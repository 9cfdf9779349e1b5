// The first machine's days 1 to 3: the serving day without upper creams. Orders still draw
// both creams but show and match the lower one only; the alert words and logs its own way, and
// the free-coins button rests until its count-up has run (kPreDayRules).
#pragma once

#include <memory>

#include "game/serving/ServingScene.h"

class Screen1Pre : public ServingScene {
  public:
    static std::unique_ptr<Screen1Pre> create(const GameContext& game) {
        return createLayer<Screen1Pre>(game);
    }
    static std::unique_ptr<engine::Scene> scene(const GameContext& game) {
        return makeScene(create(game));
    }
    const char* sceneName() const override { return "Screen1Pre"; }

  private:
    friend std::unique_ptr<Screen1Pre> createLayer<Screen1Pre>(const GameContext&);
    explicit Screen1Pre(const GameContext& game)
        : ServingScene(game, kFirstMachineLayout, kPreDayRules) {}
};
