// The virtual machine emulation: attached threads, the host's class and method registry, and
// calls into it. One mutex guards the tables; host functions run outside it.
#include "engine/services/NativeVm.h"

#include <algorithm>

#include "engine/base/Trace.h"

namespace engine::vm {

// Lets callbacks registered under a class, name and signature be found as numeric ids and called
// through them. registerStaticMethod fills the tables, findClass and getStaticMethodId turn names
// into ids, and callStaticVoidMethod turns ids back into a callback. An id is a table position
// plus one, leaving 0 for "not found". The set of attached threads is separate and decides what
// getEnv answers; the constructing thread starts in it.
VirtualMachine::VirtualMachine() {
    attached_.insert(std::this_thread::get_id());
}

VirtualMachine& VirtualMachine::instance() {
    static VirtualMachine machine;
    return machine;
}

// Ids handed out earlier must be looked up again afterwards, since new registrations reuse the
// same numbers. Only the calling thread stays attached.
void VirtualMachine::reset() {
    std::lock_guard lock(mutex_);
    attached_ = {std::this_thread::get_id()};
    classes_.clear();
    methods_.clear();
}

int VirtualMachine::getEnv(Env** env, int version) {
    if (env != nullptr) *env = nullptr;
    std::lock_guard lock(mutex_);
    // Attachment is checked before the version, so a detached thread gets kDetached whatever
    // version it asks for.
    if (attached_.count(std::this_thread::get_id()) == 0) return kDetached;
    if (version < kVersion1_1 || version > kVersion1_6) return kVersionError;
    if (env != nullptr) *env = &env_;
    return kOk;
}

int VirtualMachine::attachCurrentThread(Env** env) {
    std::lock_guard lock(mutex_);
    attached_.insert(std::this_thread::get_id());
    if (env != nullptr) *env = &env_;
    return kOk;
}

int VirtualMachine::detachCurrentThread() {
    std::lock_guard lock(mutex_);
    // Attachments are not counted: one detach undoes any number of attaches by this thread.
    attached_.erase(std::this_thread::get_id());
    return kOk;
}

bool VirtualMachine::isAttached(std::thread::id id) const {
    std::lock_guard lock(mutex_);
    return attached_.count(id) != 0;
}

void VirtualMachine::registerStaticMethod(const std::string& className, const std::string& name,
                                          const std::string& signature, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    auto cls = std::find(classes_.begin(), classes_.end(), className);
    if (cls == classes_.end()) cls = classes_.insert(classes_.end(), className);
    auto id = static_cast<ClassId>(cls - classes_.begin() + 1);
    for (Method& method : methods_) {
        if (method.cls == id && method.name == name && method.signature == signature) {
            // Replacing the function in place keeps the method's id valid for callers that already
            // hold it.
            method.fn = std::move(fn);
            return;
        }
    }
    methods_.push_back(Method{id, name, signature, std::move(fn)});
}

ClassId VirtualMachine::findClass(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto cls = std::find(classes_.begin(), classes_.end(), name);
    return cls == classes_.end() ? 0 : static_cast<ClassId>(cls - classes_.begin() + 1);
}

MethodId VirtualMachine::getStaticMethodId(ClassId cls, const std::string& name,
                                           const std::string& signature) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < methods_.size(); ++i) {
        const Method& method = methods_[i];
        if (method.cls == cls && method.name == name && method.signature == signature)
            return static_cast<MethodId>(i + 1);
    }
    return 0;
}

void VirtualMachine::callStaticVoidMethod(ClassId cls, MethodId method) {
    std::string name;
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        if (method < 1 || static_cast<std::size_t>(method) > methods_.size()) return;
        const Method& found = methods_[static_cast<std::size_t>(method) - 1];
        // A method id paired with another class's id is ignored, like one out of range.
        if (found.cls != cls) return;
        name = found.name;
        fn = found.fn;  // a copy, so a concurrent reset cannot pull it away mid-call
    }
    // The lock is released by now, so the callback can itself register, look up or call methods.
    trace("host", name);
    if (fn) fn();
}

}  // namespace engine::vm
