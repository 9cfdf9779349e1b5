// The page's list of pictures on their way, through js/loader.js.
#include "engine/web/ComingPictures.h"

#include <emscripten.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/base/Assets.h"

// clang-format off
EM_JS(char*, gelarion_js_coming_pictures, (), {
    const text = GelarionWeb.loader.coming();
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    return out;
});
// clang-format on

namespace engine::web {

namespace {
// The whole field must be a positive int: "12px", "0", "-4", an empty field and an overflowing
// number all fail.
bool number(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out > 0;
}
}  // namespace

void expectComingPictures() {
    // The script allocated this buffer with _malloc and it is freed at the end; text and line are
    // views into it, so the free has to stay last.
    char* raw = gelarion_js_coming_pictures();
    std::string_view text(raw);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::size_t a = line.find('\t');
        // With no first tab the second search is skipped, since npos + 1 would wrap to 0 and
        // search from the start. For "sky<TAB>640<TAB>480", a is 3 and b is 7.
        std::size_t b = a == std::string_view::npos ? a : line.find('\t', a + 1);
        if (b == std::string_view::npos) continue;
        assets::ComingPicture size;
        // A bad size drops this line only; the remaining pictures are still promised.
        if (!number(line.substr(a + 1, b - a - 1), size.pixelWidth) ||
            !number(line.substr(b + 1), size.pixelHeight))
            continue;
        assets::expectPicture(std::string(line.substr(0, a)), size);
    }
    std::free(raw);
}

}  // namespace engine::web
