// A picture by file name, as the draw list refers to it. The core only knows its size (read from
// the file header); a backend decodes the pixels when it first draws it and keeps them in
// `backendData`. The pack holds every picture twice: at one pixel per point in its root and at
// two pixels per point in its 2x set, under the same names (engine/core/TextureCache.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// The pack's folder of pictures at two pixels per point.
inline constexpr const char* kPictureSet2x = "2x";

struct Texture {
    std::string name;                     // as the game asked for it
    std::string path;                     // the file in use, in the set of the content scale
    int width = 0, height = 0;            // in points, the same in every set
    int pixelWidth = 0, pixelHeight = 0;  // of the file in use
    int scale = 1;                        // pixels per point of the file in use
    std::uint64_t id = 0;
    mutable std::shared_ptr<void> backendData;
};

// The window, in points, the 1x pictures are painted for: on a larger window the layout enlarges
// them, on a denser screen each point is several pixels.
inline constexpr Size kPictureDesignWindow{1024, 768};

// The picture set (1 or 2) for a view of `window` points drawn at `pixelsPerPoint`: the 2x
// pictures once a design pixel covers more than 1.25 screen pixels (enlarged further, the 1x
// ones look soft), the 1x pictures up to that.
inline int pictureSetFor(Size window, float pixelsPerPoint) {
    const float layout = std::min(window.width / kPictureDesignWindow.width,
                                  window.height / kPictureDesignWindow.height);
    return layout * pixelsPerPoint > 1.25f ? 2 : 1;
}

// The largest picture side the game loads: twice a 1024-point screen at 2x, with room to spare.
constexpr int kMaxPictureSide = 4096;

}  // namespace engine
