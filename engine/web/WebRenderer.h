// Draws the draw list with the page's WebGL renderer (js/renderer.js): pictures decoded here
// with stb_image and uploaded once per texture, and the whole frame handed over in one call:
// the vertices (with room for each label's quad and the kept layer's), one record per command
// and one per label, and where the frame and the layer below its first veil changed
// (KeptFrame.h), read by the page straight from this module's memory. Text is rasterised by the
// page in the font it loaded, measured with the font's own ascent and descent so a line sits in its
// box as the engine measured it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/DrawList.h"
#include "engine/web/KeptFrame.h"
#include "engine/web/VeilFold.h"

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
    const FontMetrics& metrics(std::string_view fontPath);

    // What the page reads for each command and label; js/renderer.js reads the same layout.
    static constexpr int kIntsPerCommand = 7;
    // The flags of a command's record.
    static constexpr std::int32_t kCovers = 1;  // opaque all over: may be drawn unblended
    static constexpr std::int32_t kFolded = 2;  // a veil drawn by the mixes of those below
    static constexpr int kFloatsPerMix = 4;     // add r, g, b, keep (VeilMix)
    static constexpr int kDoublesPerText = 18;
    static constexpr int kVerticesPerText = 6;
    static constexpr int kVerticesPerLayer = 6;  // the kept layer shown whole: the last ones

  private:
    struct PageTextureRef {
        int id = 0;                    // the page's texture number; 0 when it cannot be drawn
        bool opaque = false;           // every pixel fully opaque
        std::optional<Color4> colour;  // its one colour, when it has only one
    };
    // Loads the picture on first use (and again in a new GL context).
    PageTextureRef textureFor(const Texture& texture);

    int generation_ = 0;  // the page's GL context, counted from 1
    // Kept from frame to frame, so a steady frame allocates nothing.
    std::vector<float> packed_;
    std::vector<std::int32_t> commands_;
    std::vector<double> texts_;
    std::vector<std::optional<Rgba>> veils_;  // per command record
    VeilFold fold_;
    std::vector<float> mixes_;
    KeptFrame kept_;
    // x0, y0, x1, y1 of each area where the frame changed, then of each where the layer did
    std::vector<float> changed_;
    std::string strings_;  // each label's text and font path, each ended by a NUL
    std::map<std::string, FontMetrics, std::less<>> fonts_;
};

}  // namespace engine::web
