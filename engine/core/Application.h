// The game's application object: the hooks the engine calls at start-up and when the app goes
// to the background or comes back.
#pragma once

#include "engine/core/PauseControls.h"

namespace engine {

class Application {
  public:
    virtual ~Application() = default;
    // Before the rendering view exists: request the rendering-context attributes.
    virtual void initGLContextAttrs() {}
    // Launching has finished; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The pictures of the pause button and card; empty names: the host shows no pause controls.
    virtual PauseArt pauseArt() const { return {}; }
};

}  // namespace engine
