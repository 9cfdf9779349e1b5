#include "game/shell/InterfaceJNI.h"

#include "engine/services/Log.h"
#include "engine/services/NativeVm.h"

const char* AppActivityClassName = "com/vornic/Gelarion/AppActivity";

namespace {

constexpr const char* kTag = "InterfaceJNI";

struct BridgeCall {
    const char* method;
    const char* firstLine;  // null: the call opens without a line
    bool logsWhat;          // "What---" after the class lookup
};

// One call: find the thread's environment (attaching a thread the machine does not know),
// find the class and the method, call it, detach again if this call attached.
void callHost(const BridgeCall& c) {
    using namespace engine;
    if (c.firstLine) debuglog::write(kTag, "%s", c.firstLine);
    vm::VirtualMachine& machine = vm::VirtualMachine::instance();
    vm::Env* env = nullptr;
    bool attached = false;
    int status = machine.getEnv(&env, vm::kVersion1_6);
    if (status < 0) {
        status = machine.attachCurrentThread(&env);
        debuglog::write(kTag, "Status 2: %d", status);
        if (status < 0) return;
        attached = true;
        debuglog::write(kTag, "Status isAttached: %d", 1);
    }
    debuglog::write(kTag, "Status: %d", status);
    vm::ClassId cls = env->findClass(AppActivityClassName);
    debuglog::write(kTag, "jClass Located?");
    if (c.logsWhat) debuglog::write(kTag, "What---");
    vm::MethodId method = env->getStaticMethodId(cls, c.method, "()V");
    debuglog::write(kTag, "mID: %d", method);
    if (method) env->callStaticVoidMethod(cls, method);
    debuglog::write(kTag, "Finish");
    if (attached) machine.detachCurrentThread();
}

}  // namespace

void InterfaceJNI::BannerShow_Footer() {
    callHost({"BannerShow_Footer", "Static AdsCall", true});
}
void InterfaceJNI::BannerHide() {
    callHost({"BannerHide", "Static AdsCall", true});
}
void InterfaceJNI::IntertialCall() {
    callHost({"IntertialCall", "Static IntertialCall", true});
}
void InterfaceJNI::IntertialCall_Video() {
    callHost({"IntertialCall_Video", nullptr, true});
}
void InterfaceJNI::MoreGame1() {
    callHost({"MoreGame1", "Static postMessageEMail", false});
}
void InterfaceJNI::MoreGame2() {
    callHost({"MoreGame2", "Static postMessageEMail", false});
}
