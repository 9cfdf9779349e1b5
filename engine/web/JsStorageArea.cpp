// localStorage through js/storage.js: the items come back as one NUL-separated string.
#include "engine/web/JsStorageArea.h"

#include <emscripten.h>

#include <cstdlib>
#include <string_view>

// clang-format off
// NUL-separated names and values (neither can hold a NUL as the store writes them; an item
// that does is damaged and its pair is skipped), or null when the storage cannot be read.
EM_JS(char*, gelarion_js_storage_items, (const char* prefix, int* length), {
    const text = GelarionWeb.storage.items(UTF8ToString(prefix));
    if (text === null) return 0;
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    HEAP32[length >> 2] = bytes - 1;
    return out;
});
EM_JS(int, gelarion_js_storage_set, (const char* name, const char* value), {
    return GelarionWeb.storage.setItem(UTF8ToString(name), UTF8ToString(value)) ? 1 : 0;
});
// clang-format on

namespace engine::web {

std::optional<std::vector<std::pair<std::string, std::string>>> JsStorageArea::items(
    const std::string& prefix) {
    int length = 0;
    char* raw = gelarion_js_storage_items(prefix.c_str(), &length);
    if (!raw) return std::nullopt;
    std::string_view text(raw, static_cast<std::size_t>(length));
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nameEnd = text.find('\0', at);
        if (nameEnd == std::string_view::npos) break;
        std::size_t valueEnd = text.find('\0', nameEnd + 1);
        if (valueEnd == std::string_view::npos) break;
        out.emplace_back(text.substr(at, nameEnd - at),
                         text.substr(nameEnd + 1, valueEnd - nameEnd - 1));
        at = valueEnd + 1;
    }
    std::free(raw);
    return out;
}

bool JsStorageArea::setItem(const std::string& name, const std::string& value) {
    return gelarion_js_storage_set(name.c_str(), value.c_str()) != 0;
}

}  // namespace engine::web
