// What the host hands the game: the engine it runs on (director, scheduler, caches) and the
// services the game uses. The application object gets it from the host, navigation hands it to
// every scene it creates, and nothing in the game looks for the engine's global instead.
#pragma once

#include "engine/core/Engine.h"

struct GameContext {
    engine::Engine& engine;

    engine::Director& director() const { return engine.director(); }
    engine::SettingsStore& store() const { return engine.store(); }
    engine::SoundEngine& sound() const { return engine.sound(); }
    engine::LocalClock& clock() const { return engine.clock(); }
    engine::MessageBoxService& messages() const { return engine.messageBox(); }
    engine::Random& random() const { return engine.random(); }
};
