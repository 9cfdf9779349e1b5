// The game's single application object: the rendering-context attributes, the launch sequence
// (device class, first-run defaults, frame rate, main menu) and the background and foreground
// rules for the music. It sits at the top of game/: creating it hands navigation the scenes and
// the context they are given.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "game/shell/GameContext.h"

inline constexpr const char* kWindowTitle = "My Game";

class GameApp : public engine::Application {
  public:
    // The host hands in the engine the game runs on; navigation hands it on to every scene.
    explicit GameApp(engine::Engine& engine);
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

  private:
    GameContext game_;
};
