// The sound engine's hooks to js/audio.js, with full paths into the packaged asset folder.
#include "engine/web/WebSound.h"

#include <emscripten.h>

#include "engine/base/Assets.h"

// clang-format off
EM_JS(void, gelarion_js_music_play, (const char* path, int loop), {
    GelarionWeb.audio.playMusic(UTF8ToString(path), !!loop);
});
EM_JS(void, gelarion_js_music_pause, (), { GelarionWeb.audio.pauseMusic(); });
EM_JS(void, gelarion_js_music_resume, (), { GelarionWeb.audio.resumeMusic(); });
EM_JS(void, gelarion_js_effect_play,
      (const char* path, int loop, float pitch, float pan, float gain), {
    GelarionWeb.audio.playEffect(UTF8ToString(path), !!loop, pitch, pan, gain);
});
EM_JS(void, gelarion_js_effects_stop, (), { GelarionWeb.audio.stopEffects(); });
// clang-format on

namespace engine::web {

void WebSound::onPlayMusic(const std::string& file, bool loop) {
    gelarion_js_music_play(assets::path(file).c_str(), loop);
}

void WebSound::onPauseMusic() {
    gelarion_js_music_pause();
}

void WebSound::onResumeMusic() {
    gelarion_js_music_resume();
}

// Effects are stopped all at once, so the page needs no id.
void WebSound::onPlayEffect(unsigned /*id*/, const std::string& file, bool loop, float pitch,
                            float pan, float gain) {
    gelarion_js_effect_play(assets::path(file).c_str(), loop, pitch, pan, gain);
}

void WebSound::onStopAllEffects() {
    gelarion_js_effects_stop();
}

}  // namespace engine::web
