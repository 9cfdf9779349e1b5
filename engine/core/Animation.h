// Frame animations (a list of picture names shown for a fixed delay each) and the cache that
// keeps named animations for reuse.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ticks.h"

namespace engine {

struct Animation {
    std::vector<std::string> frames;
    Ticks delayPerFrame;

    Ticks duration() const {
        return Ticks{delayPerFrame.us * static_cast<std::int64_t>(frames.size())};
    }
};

std::shared_ptr<const Animation> makeAnimation(std::vector<std::string> frames,
                                               double delaySeconds);

class AnimationCache {
  public:
    void add(std::shared_ptr<const Animation> animation, const std::string& name);
    // Null when no animation has that name.
    std::shared_ptr<const Animation> get(const std::string& name) const;
    void clear() { animations_.clear(); }

  private:
    std::map<std::string, std::shared_ptr<const Animation>> animations_;
};

}  // namespace engine
