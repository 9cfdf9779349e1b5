// Layers and scenes. A scene is the root of what the director shows; a layer fills the window
// and is where a screen's content and set-up live.
#pragma once

#include <string>

#include "engine/core/Node.h"

namespace engine {

class Layer : public Node {
  public:
    Layer();
    // The engine half of a screen's set-up; false when the layer could not be prepared.
    virtual bool init();
    std::string_view kindName() const override { return "layer"; }
};

class Scene : public Node {
  public:
    Scene();
    std::string_view kindName() const override { return "scene"; }
    // The screen it shows, for the trace (the layer's class name).
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }

  private:
    std::string title_;
};

}  // namespace engine
