#include "game/shell/SceneManager.h"

#include "engine/core/Engine.h"
#include "game/candy/Screen2.h"
#include "game/demo/Help.h"
#include "game/menus/ChooseBunch.h"
#include "game/menus/Instruction.h"
#include "game/menus/MainMenu.h"
#include "game/serving/Screen1.h"
#include "game/serving/Screen1Pre.h"
#include "game/shell/GameLayer.h"

namespace {

// Purge first, so the new scene loads its pictures after it.
template <class T>
void open() {
    engine::Engine::current().textures().removeAllTextures();
    SceneManager::go(T::create());
}

}  // namespace

void SceneManager::go(std::unique_ptr<GameLayer> layer) {
    if (!layer) return;
    engine::Director& director = engine::Engine::current().director();
    if (director.runningScene())
        director.replaceScene(makeScene(std::move(layer)));
    else
        director.runWithScene(makeScene(std::move(layer)));
}

void SceneManager::OnMainMenu() {
    open<MainMenu>();
}
void SceneManager::OnChooseBunch() {
    open<ChooseBunch>();
}
void SceneManager::OnHelp() {
    open<Help>();
}
void SceneManager::OnScreen1() {
    open<Screen1>();
}
void SceneManager::OnScreen1Pre() {
    open<Screen1Pre>();
}
void SceneManager::OnScreen2() {
    open<Screen2>();
}

void SceneManager::OnInstruction() {
    engine::Engine& e = engine::Engine::current();
    e.textures().removeAllTextures();
    auto layer = Instruction::create();
    if (!layer) return;
    e.director().replaceSceneMoveInFromBottom(makeScene(std::move(layer)),
                                              kInstructionSlideSeconds);
}
