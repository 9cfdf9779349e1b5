// The title screen.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "game/shell/GameLayer.h"

class MainMenu : public GameLayer {
  public:
    static std::unique_ptr<MainMenu> create() { return createLayer<MainMenu>(); }
    static std::unique_ptr<engine::Scene> scene() { return makeScene(create()); }
    bool init() override;
    const char* sceneName() const override { return "MainMenu"; }

  private:
    friend std::unique_ptr<MainMenu> createLayer<MainMenu>();
    MainMenu() = default;
};
