/*
 * Registers six named static methods that take nothing and return nothing, each forwarding to one
 * of three hooks with a fixed argument that tells the paired methods apart.
 */
#include "game/shell/HostActivity.h"

#include <memory>

#include "engine/services/NativeVm.h"
#include "game/shell/InterfaceJNI.h"

void registerHostActivity(HostActivityHooks hooks) {
    auto& vm = engine::vm::VirtualMachine::instance();
    auto add = [&](const char* name, std::function<void()> fn) {
        vm.registerStaticMethod(AppActivityClassName, name, "()V", std::move(fn));
    };
    // The six functions share this one copy of the hooks, which keeps it alive after registration
    // returns. A hook left empty makes its methods do nothing.
    auto h = std::make_shared<HostActivityHooks>(std::move(hooks));
    add("BannerShow_Footer", [h] {
        if (h->banner) h->banner(true);
    });
    add("BannerHide", [h] {
        if (h->banner) h->banner(false);
    });
    add("IntertialCall", [h] {
        if (h->interstitial) h->interstitial("Interstitial");
    });
    add("IntertialCall_Video", [h] {
        if (h->interstitial) h->interstitial("Rewarded video");
    });
    add("MoreGame1", [h] {
        if (h->moreGame) h->moreGame(1);
    });
    add("MoreGame2", [h] {
        if (h->moreGame) h->moreGame(2);
    });
}
