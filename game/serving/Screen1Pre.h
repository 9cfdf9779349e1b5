// The first three days.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "game/shell/GameLayer.h"

class Screen1Pre : public GameLayer {
  public:
    static std::unique_ptr<Screen1Pre> create() { return createLayer<Screen1Pre>(); }
    static std::unique_ptr<engine::Scene> scene() { return makeScene(create()); }
    bool init() override;
    const char* sceneName() const override { return "Screen1Pre"; }

  private:
    friend std::unique_ptr<Screen1Pre> createLayer<Screen1Pre>();
    Screen1Pre() = default;
};
