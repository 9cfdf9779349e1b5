// The machine choice.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "game/shell/GameLayer.h"

class ChooseBunch : public GameLayer {
  public:
    static std::unique_ptr<ChooseBunch> create() { return createLayer<ChooseBunch>(); }
    static std::unique_ptr<engine::Scene> scene() { return makeScene(create()); }
    bool init() override;
    const char* sceneName() const override { return "ChooseBunch"; }

  private:
    friend std::unique_ptr<ChooseBunch> createLayer<ChooseBunch>();
    ChooseBunch() = default;
};
