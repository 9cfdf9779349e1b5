// The view in points and the content scale at launch (js/screen.js), the page title, and the
// host overlays through js/overlays.js.
#include "engine/web/WebBackend.h"

#include <emscripten.h>

#include "engine/base/Trace.h"

// clang-format off
EM_JS(void, gelarion_js_start_renderer, (), { GelarionWeb.renderer.start(); });
// The int result drops any fraction of a point.
EM_JS(int, gelarion_js_view_width, (), { return GelarionWeb.screen.launchSize()[0]; });
EM_JS(int, gelarion_js_view_height, (), { return GelarionWeb.screen.launchSize()[1]; });
EM_JS(int, gelarion_js_content_scale, (), { return GelarionWeb.screen.contentScale(); });
// UTF8ToString copies the characters into a JS string, so the pointer needs to last only for the
// call.
EM_JS(void, gelarion_js_title, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, gelarion_js_banner, (int shown), { GelarionWeb.overlays.banner(!!shown); });
// The page's answer crosses as 1 or 0, which openMoreGames turns back into a bool.
EM_JS(int, gelarion_js_more_games, (int which), {
    return GelarionWeb.overlays.moreGames(which) ? 1 : 0;
});
EM_JS(void, gelarion_js_card, (const char* text, double seconds), {
    GelarionWeb.overlays.card(UTF8ToString(text), seconds);
});
EM_JS(void, gelarion_js_notice, (const char* text), {
    GelarionWeb.overlays.notice(UTF8ToString(text));
});
// clang-format on

namespace engine::web {

namespace {
// Starts the page's renderer before the first measurement, so calling this has a side effect
// beyond returning the size.
Size launchView() {
    gelarion_js_start_renderer();
    return {static_cast<float>(gelarion_js_view_width()),
            static_cast<float>(gelarion_js_view_height())};
}
}  // namespace

// Members initialise in declaration order: window_ comes first, so the page's renderer is started
// before the content scale is read and before renderer_ is built.
WebBackend::WebBackend() : window_(launchView()), contentScale_(gelarion_js_content_scale()) {}

std::unique_ptr<View> WebBackend::createView(const std::string& title) {
    gelarion_js_title(title.c_str());
    // The view keeps the size measured at launch, as nothing here sets window_ again.
    return std::make_unique<FixedView>(window_, title);
}

void WebBackend::showBanner(bool shown) {
    gelarion_js_banner(shown);
}

void WebBackend::showCard(const std::string& text, double seconds) {
    gelarion_js_card(text.c_str(), seconds);
}

void WebBackend::showNotice(const std::string& text) {
    // Notices also leave a trace line, written before the page shows them; banners and cards leave
    // none here.
    trace("notice", text);
    gelarion_js_notice(text.c_str());
}

bool WebBackend::openMoreGames(int which) {
    return gelarion_js_more_games(which) != 0;
}

}  // namespace engine::web
