// The game's single application object: the rendering-context attributes, the launch sequence
// (device class, first-run defaults, frame rate, main menu) and the background and foreground
// rules for the music. It sits at the top of game/: creating it hands navigation the scenes.
#pragma once

#include "engine/core/Application.h"

inline constexpr const char* kWindowTitle = "My Game";

class GameApp : public engine::Application {
  public:
    GameApp();
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    engine::PauseArt pauseArt() const override;
};
