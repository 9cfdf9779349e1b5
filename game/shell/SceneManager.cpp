/*
 * Turns a SceneId into a running scene. create() looks up the factory, empties the texture cache
 * and builds the layer, then go() wraps that layer in a scene for the director. The factory table
 * and the context pointer are statics shared by all calls, so setScenes() has to run before any
 * navigation. The instruction page takes the same create() step but hands its scene to the
 * director itself, to get the slide.
 */
#include "game/shell/SceneManager.h"

#include <stdexcept>
#include <string>

#include "game/shell/GameContext.h"
#include "game/shell/GameLayer.h"
#include "game/shell/Progress.h"

namespace {

SceneTable& table() {
    static SceneTable scenes{};
    return scenes;
}

// Keeps a pointer, not a copy, so the context given to setScenes() must outlive all navigation.
const GameContext*& installed() {
    static const GameContext* game = nullptr;
    return game;
}

const char* nameOf(SceneId id) {
    // Indexed by the enum's value, so the order must match SceneId.
    static constexpr const char* kNames[kSceneCount] = {
        "MainMenu", "ChooseBunch", "Instruction", "Help", "Screen1", "Screen1Pre", "Screen2"};
    return kNames[static_cast<std::size_t>(id)];
}

// Purge first, so the new scene loads its pictures after it.
std::unique_ptr<GameLayer> create(SceneId id) {
    SceneFactory factory = table()[static_cast<std::size_t>(id)];
    // Thrown before the purge, so a missing factory leaves the texture cache as it was.
    if (!factory) throw std::logic_error(std::string("no scene registered for ") + nameOf(id));
    const GameContext& game = SceneManager::context();
    game.engine.textures().removeAllTextures();
    return factory(game);
}

void open(SceneId id) {
    SceneManager::go(create(id));
}

}  // namespace

void SceneManager::setScenes(const SceneTable& scenes, const GameContext& game) {
    table() = scenes;
    installed() = &game;
}

const GameContext& SceneManager::context() {
    if (!installed()) throw std::logic_error("navigation before the game's context was set");
    return *installed();
}

const SceneTable& SceneManager::scenes() {
    return table();
}

void SceneManager::go(std::unique_ptr<GameLayer> layer) {
    // A factory returns null when set-up failed; the running scene then stays.
    if (!layer) return;
    engine::Director& director = context().director();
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
void SceneManager::OnFirstMachineDay() {
    if (progress::firstMachineDay(context()) > progress::kPreDaysLast)
        OnScreen1();
    else
        OnScreen1Pre();
}

void SceneManager::OnInstruction() {
    auto layer = create(SceneId::Instruction);
    // This path bypasses go(), so it needs its own null check.
    if (!layer) return;
    context().director().replaceSceneMoveInFromBottom(makeScene(std::move(layer)),
                                                      kInstructionSlideSeconds);
}
