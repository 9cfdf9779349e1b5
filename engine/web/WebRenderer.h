// Draws the draw list with the page's WebGL renderer (js/renderer.js): pictures decoded here
// with stb_image and uploaded once per texture, the frame's vertices handed over in one block,
// one call per command. Text is rasterised by the page in the font it loaded, measured with the
// font's own ascent and descent so a line sits in its box as the engine measured it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/DrawList.h"

namespace engine::web {

class WebRenderer {
  public:
    void draw(const DrawList& list);
    // Whether the canvas lost what was drawn last (resized, a new GL context) or that frame
    // lacked something (a font still loading), so even an unchanged frame is drawn.
    bool needsFrame() const;

    // Ascent and descent (negative) per pixel of em size, from the font file's metrics.
    struct FontMetrics {
        float ascent = 0.8f, descent = -0.2f;
    };
    const FontMetrics& metrics(const std::string& fontPath);

  private:
    // The page's texture number, loading the picture on first use; 0 when it cannot be.
    int textureFor(const Texture& texture);

    int generation_ = 0;  // the page's GL context, counted from 1
    std::vector<float> packed_;
    std::map<std::string, FontMetrics> fonts_;
};

}  // namespace engine::web
