// The candy machine's serving day.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "game/shell/GameLayer.h"

class Screen2 : public GameLayer {
  public:
    static std::unique_ptr<Screen2> create() { return createLayer<Screen2>(); }
    static std::unique_ptr<engine::Scene> scene() { return makeScene(create()); }
    bool init() override;
    const char* sceneName() const override { return "Screen2"; }

  private:
    friend std::unique_ptr<Screen2> createLayer<Screen2>();
    Screen2() = default;
};
