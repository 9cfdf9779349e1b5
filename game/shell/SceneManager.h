// Every change of screen: one static entry point per destination. Each empties the image
// cache, creates the destination (its set-up runs at once) and replaces the running scene;
// only the instruction page slides in, from the bottom.
#pragma once

#include <memory>

namespace engine {
class Layer;
}

class GameLayer;

class SceneManager {
  public:
    SceneManager() = delete;

    static void OnMainMenu();
    static void OnChooseBunch();
    static void OnInstruction();
    static void OnHelp();
    static void OnScreen1();
    static void OnScreen1Pre();
    static void OnScreen2();

    // Wraps the layer in a new scene; replaces the running scene, or runs it first at launch.
    static void go(std::unique_ptr<GameLayer> layer);

    static constexpr double kInstructionSlideSeconds = 0.5;
};
