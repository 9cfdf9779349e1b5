// The engine instance: director, scheduler, action runner, caches and the services the game
// uses (settings store, sound, message box, random source, local clock). One is current at a
// time; nodes and scenes reach it through Engine::current(). A backend owns it and steps frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ticks.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Animation.h"
#include "engine/core/Director.h"
#include "engine/core/Font.h"
#include "engine/core/MessageBox.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Sound.h"
#include "engine/core/TextureCache.h"
#include "engine/services/LocalClock.h"
#include "engine/services/Random.h"
#include "engine/services/SettingsStore.h"

namespace engine {

class Engine {
  public:
    explicit Engine(Size window);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    Director& director() { return director_; }
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    TextureCache& textures() { return textures_; }
    AnimationCache& animations() { return animations_; }
    FontCache& fonts() { return fonts_; }

    // Services default to in-memory or silent versions; a backend or test installs its own.
    // Installed services are not owned and must outlive the engine's use of them.
    SettingsStore& store() { return *store_; }
    void setStore(SettingsStore& s) { store_ = &s; }
    SoundEngine& sound() { return *sound_; }
    void setSound(SoundEngine& s) { sound_ = &s; }
    MessageBoxService& messageBox() { return *messages_; }
    void setMessageBox(MessageBoxService& m) { messages_ = &m; }
    Random& random() { return random_; }
    LocalClock& clock() { return clock_; }
    void setClock(LocalClock c) { clock_ = std::move(c); }

    // Pixels per point of the drawing: 1, or 2 on a high-density screen (a denser one draws at
    // 2 too). Picks the picture set the texture cache loads from and moves pictures already
    // shown; the window, layout and touches stay in points. Anything but 2 or more means 1.
    void setContentScale(int scale);
    int contentScale() const { return director_.contentScale(); }

    // Virtual time since the engine started and the number of frames stepped.
    Ticks now() const { return now_; }
    std::int64_t frame() const { return frame_; }

    // One frame: input, timers, actions, then a pending scene change. Does nothing but count
    // time while the frame loop is stopped.
    void stepFrame(Ticks dt);

    // How many of the next frames would change nothing but the clock: 0 while anything moves or
    // waits for the next frame (an action, a transition, a queued touch or scene change, a timer
    // due within a frame), else the frames that pass before the first timer is due, or
    // kStillForever with none scheduled or the frame loop stopped. A loop with a real clock may
    // sleep through them, stepping them undrawn when it wakes.
    static constexpr std::int64_t kStillForever = INT64_MAX;
    std::int64_t stillFrames() const;

    // Keeps a removed node alive until the end of the frame (it may be running right now).
    void retire(std::unique_ptr<Node> node) { retired_.push_back(std::move(node)); }
    void releaseRetired();

  private:
    Director director_;
    Scheduler scheduler_;
    ActionManager actions_;
    TextureCache textures_;
    AnimationCache animations_;
    FontCache fonts_;
    MemorySettingsStore defaultStore_;
    SoundEngine defaultSound_;
    MessageBoxService defaultMessages_;
    SettingsStore* store_ = &defaultStore_;
    SoundEngine* sound_ = &defaultSound_;
    MessageBoxService* messages_ = &defaultMessages_;
    Random random_;
    LocalClock clock_;
    Ticks now_;
    std::int64_t frame_ = 0;
    std::vector<std::unique_ptr<Node>> retired_;
    Engine* previous_ = nullptr;
};

}  // namespace engine
