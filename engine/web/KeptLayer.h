// The part of a frame below its first veil, which the page keeps drawn in a picture of its own
// (js/renderer.js): only where that part changed is drawn there again, and every frame shows the
// picture whole, mixed by the veils above it, then draws what lies over them. Plain C++, so the
// bookkeeping is tested natively.
#pragma once

#include <vector>

#include "engine/base/DrawList.h"
#include "engine/base/FrameMemory.h"

namespace engine::web {

class KeptLayer {
  public:
    // A new frame of `list`: `add` each command the page draws, in drawing order, then `finish`
    // says where the layer differs from the one finished last.
    void begin(const DrawList& list);
    // The layer ends at the first veil: it and what follows are drawn over the layer.
    void add(const DrawCommand& cmd, bool veil) {
        ended_ = ended_ || veil;
        if (!ended_) layer_.commands.push_back(cmd);
    }
    const FrameChange& finish();
    // How many of the commands added are in the layer, the first ones.
    std::size_t size() const { return layer_.commands.size(); }

  private:
    DrawList layer_;  // the layer's commands, over the frame's vertices and texts
    bool ended_ = false;
    FrameMemory memory_;
    FrameChange change_;
};

}  // namespace engine::web
