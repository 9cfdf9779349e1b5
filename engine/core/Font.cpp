/*
 * Measures a line of text from the font's own metrics. measure asks face for the parsed font; face
 * reads and parses the file on first use and answers from the map afterwards. A failed load throws
 * before anything is stored, so a later call tries the file again.
 */
#include "engine/core/Font.h"

#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/AssetError.h"
#include "engine/base/Assets.h"

namespace engine {

class FontFace {
  public:
    // The parsed info points into these bytes instead of copying them, so they must stay unchanged
    // while the face is in use.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

FontCache::FontCache() = default;
FontCache::~FontCache() = default;

const FontFace& FontCache::face(const std::string& fontName) {
    if (auto it = faces_.find(fontName); it != faces_.end()) return *it->second;
    std::string path = assets::path(fontName);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AssetError(path, "missing font");
    auto f = std::make_unique<FontFace>();
    f->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file has no bytes to parse, so it gets -1 and fails like a bad font.
    int offset = f->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->bytes.data(), offset))
        throw AssetError(path, "unreadable font");
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->lineGap);
    return *faces_.emplace(fontName, std::move(f)).first->second;
}

Size FontCache::measure(const std::string& fontName, float size, const std::string& text) {
    const FontFace& f = face(fontName);
    // Turns font units into pixels: with 2048 units per em and size 32 the scale is 1/64, so an
    // advance of 1024 adds 16 pixels.
    float scale = stbtt_ScaleForMappingEmToPixels(&f.info, size);
    float width = 0;
    int prev = 0;
    // Bytes are taken as Latin-1; the game's texts are plain ASCII.
    for (unsigned char ch : text) {
        int cp = ch;
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&f.info, cp, &advance, &bearing);
        if (prev)
            width += static_cast<float>(stbtt_GetCodepointKernAdvance(&f.info, prev, cp)) * scale;
        width += static_cast<float>(advance) * scale;
        prev = cp;
    }
    // Descent is normally negative, so subtracting it adds the part below the baseline.
    float height = static_cast<float>(f.ascent - f.descent) * scale;
    return {std::ceil(width), std::ceil(height)};
}

}  // namespace engine
