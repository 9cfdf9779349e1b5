// Sound through the page's Web Audio player (js/audio.js): the traced engine calls, each passed
// on with the file's path in the packaged asset folder.
#pragma once

#include "engine/core/Sound.h"

namespace engine::web {

class WebSound : public SoundEngine {
  protected:
    void onPlayMusic(const std::string& file, bool loop) override;
    void onPauseMusic() override;
    void onResumeMusic() override;
    void onPlayEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                      float gain) override;
    void onStopAllEffects() override;
};

}  // namespace engine::web
