// TrueType fonts for measuring text, so label sizes (and hit boxes) are the same headless and
// on every backend. Fonts are loaded once per file.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class FontFace;

class FontCache {
  public:
    FontCache();
    ~FontCache();
    // The width and height of a line of text at `size` pixels per em. Throws AssetError when
    // the font file is missing or not a font.
    Size measure(const std::string& fontName, float size, const std::string& text);

  private:
    const FontFace& face(const std::string& fontName);
    std::map<std::string, std::unique_ptr<FontFace>> faces_;
};

}  // namespace engine
