// The game's single application object: the rendering-context attributes, the launch sequence
// (device class, first-run defaults, frame rate, main menu) and the background and foreground
// rules for the music.
#pragma once

#include "engine/core/Application.h"

inline constexpr const char* kWindowTitle = "My Game";
inline constexpr const char* kMusicFile = "BG_Plumwick_2015_Cup.mp3";

class GameApp : public engine::Application {
  public:
    GameApp();
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
