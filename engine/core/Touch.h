// Touches and the scene's all-at-once touch listener. Locations are drawing coordinates (origin
// bottom-left, y up); the director converts them from view coordinates before anyone sees them.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended };

struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

using Touches = std::vector<Touch>;

// Receives every touch of an event as one list. While disabled it receives nothing at all, not
// even the end of a touch in progress.
class TouchListener {
  public:
    std::function<void(const Touches&)> onTouchesBegan;
    std::function<void(const Touches&)> onTouchesMoved;
    std::function<void(const Touches&)> onTouchesEnded;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

  private:
    bool enabled_ = true;
};

}  // namespace engine
