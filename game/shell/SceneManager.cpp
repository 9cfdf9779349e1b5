#include "game/shell/SceneManager.h"

#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "game/shell/GameLayer.h"

namespace {

SceneTable& table() {
    static SceneTable scenes{};
    return scenes;
}

const char* nameOf(SceneId id) {
    static constexpr const char* kNames[kSceneCount] = {
        "MainMenu", "ChooseBunch", "Instruction", "Help", "Screen1", "Screen1Pre", "Screen2"};
    return kNames[static_cast<std::size_t>(id)];
}

// Purge first, so the new scene loads its pictures after it.
std::unique_ptr<GameLayer> create(SceneId id) {
    SceneFactory factory = table()[static_cast<std::size_t>(id)];
    if (!factory) throw std::logic_error(std::string("no scene registered for ") + nameOf(id));
    engine::Engine::current().textures().removeAllTextures();
    return factory();
}

void open(SceneId id) {
    SceneManager::go(create(id));
}

}  // namespace

void SceneManager::setScenes(const SceneTable& scenes) {
    table() = scenes;
}

const SceneTable& SceneManager::scenes() {
    return table();
}

void SceneManager::go(std::unique_ptr<GameLayer> layer) {
    if (!layer) return;
    engine::Director& director = engine::Engine::current().director();
    if (director.runningScene())
        director.replaceScene(makeScene(std::move(layer)));
    else
        director.runWithScene(makeScene(std::move(layer)));
}

void SceneManager::OnMainMenu() {
    open(SceneId::MainMenu);
}
void SceneManager::OnChooseBunch() {
    open(SceneId::ChooseBunch);
}
void SceneManager::OnHelp() {
    open(SceneId::Help);
}
void SceneManager::OnScreen1() {
    open(SceneId::Screen1);
}
void SceneManager::OnScreen1Pre() {
    open(SceneId::Screen1Pre);
}
void SceneManager::OnScreen2() {
    open(SceneId::Screen2);
}

void SceneManager::OnInstruction() {
    auto layer = create(SceneId::Instruction);
    if (!layer) return;
    engine::Engine::current().director().replaceSceneMoveInFromBottom(makeScene(std::move(layer)),
                                                                      kInstructionSlideSeconds);
}
