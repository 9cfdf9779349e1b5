// Messages to the page dialog of js/overlays.js.
#include "engine/web/WebMessageBox.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, gelarion_js_message, (const char* title, const char* text), {
    GelarionWeb.overlays.message(UTF8ToString(title), UTF8ToString(text));
});
// clang-format on

namespace engine::web {

void WebMessageBox::onShow(const std::string& text, const std::string& title) {
    gelarion_js_message(title.c_str(), text.c_str());
}

}  // namespace engine::web
