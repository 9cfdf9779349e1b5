// The instruction page.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "game/shell/GameLayer.h"

class Instruction : public GameLayer {
  public:
    static std::unique_ptr<Instruction> create() { return createLayer<Instruction>(); }
    static std::unique_ptr<engine::Scene> scene() { return makeScene(create()); }
    bool init() override;
    const char* sceneName() const override { return "Instruction"; }

  private:
    friend std::unique_ptr<Instruction> createLayer<Instruction>();
    Instruction() = default;
};
