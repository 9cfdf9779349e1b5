#include "game/GameApp.h"

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "game/SceneRegistry.h"
#include "game/shell/DeviceClass.h"
#include "game/shell/GameLayer.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

using namespace engine;

GameApp::GameApp(Engine& engine) : game_{engine} {
    SceneManager::setScenes(gameScenes(), game_);
    debuglog::write("main", "Gelarion: application created");
}

void GameApp::initGLContextAttrs() {
    // red, green, blue, alpha, depth, stencil
    game_.director().setContextAttributes({8, 8, 8, 8, 24, 8});
}

bool GameApp::applicationDidFinishLaunching() {
    // The first launch's writes (its defaults, the main menu's first-open mark) reach the disk
    // in one write as the launch ends, not one each on the way to the first frame.
    engine::SettingsStore::Batch launching(game_.store());
    Director& director = game_.director();
    if (!director.view()) director.setView(director.createWindowView(kWindowTitle));
    std::int32_t cls = deviceClassFor(director.winSize());
    if (cls != 0) deviceCheck = cls;
    progress::writeFirstRunDefaults(game_);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    SceneManager::OnMainMenu();
    return true;
}

void GameApp::applicationDidEnterBackground() {
    game_.director().stopAnimation();
    game_.sound().pauseBackgroundMusic();
}

void GameApp::applicationWillEnterForeground() {
    SoundEngine& sound = game_.sound();
    game_.director().startAnimation();
    if (progress::soundOn(game_)) {
        if (!sound.isBackgroundMusicPlaying()) sound.playBackgroundMusic(kMusicFile, true);
    } else {
        sound.pauseBackgroundMusic();
    }
}

PauseArt GameApp::pauseArt() const {
    return {"BT_Pause_1_1-ipad.png", "BG_Black_1_1-ipad.png", "Pause_Panel_1_1-ipad.png",
            "BT_Continue_1_1-ipad.png"};
}
