// The guided demo day.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "game/shell/GameLayer.h"

class Help : public GameLayer {
  public:
    static std::unique_ptr<Help> create() { return createLayer<Help>(); }
    static std::unique_ptr<engine::Scene> scene() { return makeScene(create()); }
    bool init() override;
    const char* sceneName() const override { return "Help"; }

  private:
    friend std::unique_ptr<Help> createLayer<Help>();
    Help() = default;
};
