/*
 * Builds immutable shared animations and keeps them in a map by name, so callers of one name share
 * one object.
 */
#include "engine/core/Animation.h"

namespace engine {

std::shared_ptr<const Animation> makeAnimation(std::vector<std::string> frames,
                                               double delaySeconds) {
    auto a = std::make_shared<Animation>();
    a->frames = std::move(frames);
    a->delayPerFrame = seconds(delaySeconds);
    return a;
}

void AnimationCache::add(std::shared_ptr<const Animation> animation, const std::string& name) {
    // Adding a name again replaces its entry, while holders of the old animation keep it alive.
    animations_[name] = std::move(animation);
}

std::shared_ptr<const Animation> AnimationCache::get(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

}  // namespace engine
