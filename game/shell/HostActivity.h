// The host activity's six static methods, registered with the VM under the activity class. What
// each does is the host's business: here each calls an optional hook (the desktop shows its
// banner strip and cards); the headless runner registers them with no hooks.
#pragma once

#include <functional>
#include <string>

struct HostActivityHooks {
    std::function<void(bool shown)> banner;
    std::function<void(const std::string& what)> interstitial;  // interstitial or rewarded video
    std::function<void(int which)> moreGame;                    // 1 or 2
};

void registerHostActivity(HostActivityHooks hooks = {});
