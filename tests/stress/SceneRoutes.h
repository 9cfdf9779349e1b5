// The way into each scene as a player takes it: the stored state that makes the menus lead
// there (with the rest of the store drawn at random), and the taps from the launch on.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "Dice.h"
#include "ScriptedGame.h"

namespace stress {

struct SceneRoute {
    const char* scene;
    // Adds the runner options: window, clock, game seed and the stored state.
    void (*setup)(Dice& dice, GameSetup& setup);
    // From the launch to the scene by taps on its buttons, waiting as a player would.
    void (*enter)(ScriptedGame& game, Dice& dice);
};

// MainMenu, ChooseBunch, Instruction, Help, Screen1, Screen1Pre, Screen2.
std::span<const SceneRoute> sceneRoutes();
const SceneRoute* routeTo(std::string_view scene);

// A tap at the centre of the running scene's node of this name; false without one.
bool tapNode(ScriptedGame& game, const std::string& name);

}  // namespace stress
