/*
 * Maps each SceneId to a function that builds its layer, in one table that gameScenes() fills on
 * its first call and hands out by reference on later ones.
 */
#include "game/SceneRegistry.h"

#include "game/candy/Screen2.h"
#include "game/demo/Help.h"
#include "game/menus/ChooseBunch.h"
#include "game/menus/Instruction.h"
#include "game/menus/MainMenu.h"
#include "game/serving/Screen1.h"
#include "game/serving/Screen1Pre.h"

namespace {

// Gives every scene's create() the same signature, returning a GameLayer pointer, so that
// different scene types fit in one table.
template <class T>
std::unique_ptr<GameLayer> make(const GameContext& game) {
    return T::create(game);
}

}  // namespace

const SceneTable& gameScenes() {
    static const SceneTable scenes = [] {
        // Starts from empty entries, so an id without a row below holds no factory.
        SceneTable t{};
        t[static_cast<std::size_t>(SceneId::MainMenu)] = make<MainMenu>;
        t[static_cast<std::size_t>(SceneId::ChooseBunch)] = make<ChooseBunch>;
        t[static_cast<std::size_t>(SceneId::Instruction)] = make<Instruction>;
        t[static_cast<std::size_t>(SceneId::Help)] = make<Help>;
        t[static_cast<std::size_t>(SceneId::Screen1)] = make<Screen1>;
        t[static_cast<std::size_t>(SceneId::Screen1Pre)] = make<Screen1Pre>;
        t[static_cast<std::size_t>(SceneId::Screen2)] = make<Screen2>;
        return t;
    }();
    return scenes;
}
