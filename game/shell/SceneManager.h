// Every change of screen: one static entry point per destination. Each empties the image
// cache, creates the destination (its set-up runs at once) and replaces the running scene;
// only the instruction page slides in, from the bottom. The scenes themselves come from a
// table filled at the top of game/ (SceneRegistry), so navigation never includes them.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace engine {
class Layer;
}

class GameLayer;
struct GameContext;

enum class SceneId { MainMenu, ChooseBunch, Instruction, Help, Screen1, Screen1Pre, Screen2 };
inline constexpr std::size_t kSceneCount = 7;

// Creates a destination's layer on the game's context; null when its set-up failed.
using SceneFactory = std::unique_ptr<GameLayer> (*)(const GameContext& game);
// One factory per destination, indexed by SceneId.
using SceneTable = std::array<SceneFactory, kSceneCount>;

class SceneManager {
  public:
    SceneManager() = delete;

    // The destinations navigation opens, and the context it hands each one; a destination
    // without a factory, or navigation before the context, is a logic error.
    static void setScenes(const SceneTable& scenes, const GameContext& game);
    static const SceneTable& scenes();
    static const GameContext& context();

    static void OnMainMenu();
    static void OnChooseBunch();
    static void OnInstruction();
    static void OnHelp();
    static void OnScreen1();
    static void OnScreen1Pre();
    static void OnScreen2();
    // The first machine's stored day: days above 3 on Screen1, the others on Screen1Pre.
    static void OnFirstMachineDay();

    // Wraps the layer in a new scene; replaces the running scene, or runs it first at launch.
    static void go(std::unique_ptr<GameLayer> layer);

    static constexpr double kInstructionSlideSeconds = 0.5;
};
