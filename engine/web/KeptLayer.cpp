// The layer's commands as a draw list of their own, compared with the last one by the frame
// memory the desktop uses for its changed areas.
#include "engine/web/KeptLayer.h"

namespace engine::web {

void KeptLayer::begin(const DrawList& list) {
    layer_.view = list.view;
    layer_.scale = list.scale;
    // Assigned, not swapped: the capacity stays, so a steady frame allocates nothing.
    layer_.vertices.assign(list.vertices.begin(), list.vertices.end());
    layer_.texts.assign(list.texts.begin(), list.texts.end());
    layer_.commands.clear();
    ended_ = false;
}

const FrameChange& KeptLayer::finish() {
    change_ = memory_.update(layer_);
    // The texts' views into their labels last only while the frame is drawn.
    layer_.texts.clear();
    return change_;
}

}  // namespace engine::web
