// The game in the browser: the packaged asset folder, the saved progress in local storage, the
// host activity's banner strip, cards and links as page overlays, and the device class for
// the page.
#include <emscripten.h>

#include <memory>

#include "engine/base/Assets.h"
#include "engine/services/Log.h"
#include "engine/web/ComingPictures.h"
#include "engine/web/JsStorageArea.h"
#include "engine/web/WebBackend.h"
#include "engine/web/WebFrameLoop.h"
#include "game/GameApp.h"
#include "game/shell/DeviceClass.h"
#include "game/shell/HostActivity.h"

extern "C" EMSCRIPTEN_KEEPALIVE int gelarion_device_class() {
    return deviceCheck;
}

int main() {
    // The store below may log before the session does; those lines are not for the console.
    engine::debuglog::setStderrEnabled(false);
    engine::assets::setRoot("/assets");
    engine::web::expectComingPictures();
    static engine::web::JsStorageArea area;
    static engine::web::WebSettingsStore store(area);
    engine::web::WebOptions options;
    options.onReady = [](engine::web::WebBackend& b) {
        // Play goes on in memory; the player knows not to count on it.
        store.setRefusalNotice([&b] { b.showNotice("Progress can't be saved in this browser."); });
        HostActivityHooks hooks;
        hooks.banner = [&b](bool shown) { b.showBanner(shown); };
        hooks.interstitial = [&b](const std::string& what) { b.showCard(what, 2.0); };
        hooks.moreGame = [&b](int which) {
            if (!b.openMoreGames(which))
                engine::debuglog::write("host", "more games %d: no link configured", which);
        };
        registerHostActivity(std::move(hooks));
    };
    engine::web::runWeb([] { return std::make_unique<GameApp>(engine::Engine::current()); }, store,
                        options);
    return 0;
}
