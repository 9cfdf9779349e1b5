// The frame's commands and the layer's, each compared with the last ones by the frame memory
// the desktop uses for its changed areas.
#include "engine/web/KeptFrame.h"

namespace engine::web {

void KeptFrame::begin(const DrawList& list) {
    list_.view = list.view;
    list_.scale = list.scale;
    // Assigned, not swapped: the capacity stays, so a steady frame allocates nothing.
    list_.vertices.assign(list.vertices.begin(), list.vertices.end());
    list_.texts.assign(list.texts.begin(), list.texts.end());
    frame_.clear();
    layer_.clear();
    ended_ = false;
}

void KeptFrame::add(const DrawCommand& cmd, bool veil) {
    frame_.push_back(cmd);
    ended_ = ended_ || veil;
    if (!ended_) layer_.push_back(cmd);
}

void KeptFrame::finish() {
    list_.commands.swap(frame_);
    frameChange_ = frameMemory_.update(list_);
    list_.commands.swap(frame_);
    list_.commands.swap(layer_);
    layerChange_ = layerMemory_.update(list_);
    list_.commands.swap(layer_);
    // The texts' views into their labels last only while the frame is drawn.
    list_.texts.clear();
}

}  // namespace engine::web
