// What the page keeps drawn from frame to frame (js/renderer.js): the canvas, whose drawing
// buffer is kept, and the layer below the first veil, in a picture of its own. Each is drawn
// again only where it changed: the layer unmixed, the canvas from the layer shown with the
// veils' mix and what lies over them. Plain C++, so the bookkeeping is tested natively.
#pragma once

#include <vector>

#include "engine/base/DrawList.h"
#include "engine/base/FrameMemory.h"

namespace engine::web {

class KeptFrame {
  public:
    // A new frame of `list`: `add` each command the page draws, in drawing order, then `finish`
    // works out where the frame and its layer differ from those finished last.
    void begin(const DrawList& list);
    // The layer ends at the first veil: it and what follows are drawn over the layer.
    void add(const DrawCommand& cmd, bool veil);
    void finish();
    const FrameChange& frameChange() const { return frameChange_; }
    const FrameChange& layerChange() const { return layerChange_; }
    // How many of the commands added are in the layer, the first ones.
    std::size_t layerSize() const { return layer_.size(); }

  private:
    DrawList list_;  // the frame's vertices and texts, and the commands compared
    std::vector<DrawCommand> frame_, layer_;
    bool ended_ = false;
    FrameMemory frameMemory_, layerMemory_;
    FrameChange frameChange_, layerChange_;
};

}  // namespace engine::web
