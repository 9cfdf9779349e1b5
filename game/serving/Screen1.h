// The first machine's serving day.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "game/shell/GameLayer.h"

class Screen1 : public GameLayer {
  public:
    static std::unique_ptr<Screen1> create() { return createLayer<Screen1>(); }
    static std::unique_ptr<engine::Scene> scene() { return makeScene(create()); }
    bool init() override;
    const char* sceneName() const override { return "Screen1"; }

  private:
    friend std::unique_ptr<Screen1> createLayer<Screen1>();
    Screen1() = default;
};
