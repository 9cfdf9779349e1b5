// The browser build's property-list reader: the page's DOMParser (js/plist.js) walks the file
// and answers in the bridge format of PlistBridge.h.
#include <emscripten.h>

#include <cstdlib>

#include "engine/particles/PlistBridge.h"
#include "engine/particles/PlistDict.h"

// clang-format off
EM_JS(char*, gelarion_js_plist_read, (const char* xml, int xmlLength, int* length), {
    const text = GelarionWeb.plist.read(UTF8ToString(xml, xmlLength));
    const bytes = lengthBytesUTF8(text) + 1;
    const out = _malloc(bytes);
    stringToUTF8(text, out, bytes);
    HEAP32[length >> 2] = bytes - 1;
    return out;
});
// clang-format on

namespace engine {

PlistDict readPlistDict(const std::string& xmlText) {
    // A NUL can never be in an XML document; the page could not even see past it.
    if (xmlText.find('\0') != std::string::npos) return {{}, PlistProblem::NotXml};
    if (xmlText.size() > (1u << 30)) return {{}, PlistProblem::NotPlist};
    int length = 0;
    char* raw = gelarion_js_plist_read(xmlText.data(), static_cast<int>(xmlText.size()), &length);
    PlistDict out = decodePlistBridge({raw, static_cast<std::size_t>(length)});
    std::free(raw);
    return out;
}

}  // namespace engine
