// An emulation of the platform's native interface to its virtual machine: threads attach and
// detach, classes are found by name and their static void methods called. A host registers its
// classes and methods here; unknown ones are simply not found.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine::vm {

constexpr int kVersion1_1 = 0x00010001;  // the oldest version getEnv accepts
constexpr int kVersion1_6 = 0x00010006;
constexpr int kOk = 0;
constexpr int kDetached = -2;  // the calling thread is not attached
constexpr int kVersionError = -3;

using MethodId = std::int32_t;  // 0 = not found; otherwise a small stable number
using ClassId = std::int32_t;   // 0 = not found

class VirtualMachine;

// The per-thread environment; forwards to the machine.
class Env {
  public:
    explicit Env(VirtualMachine& vm) : vm_(vm) {}
    ClassId findClass(const std::string& name);
    MethodId getStaticMethodId(ClassId cls, const std::string& name, const std::string& sig);
    void callStaticVoidMethod(ClassId cls, MethodId m);

  private:
    VirtualMachine& vm_;
};

// One machine per process, as on the platform. Every member may be called from any thread.
class VirtualMachine {
  public:
    // Status and environment of the calling thread: kOk with env set, kDetached or
    // kVersionError (versions kVersion1_1 to kVersion1_6 are known) with env null.
    int getEnv(Env** env, int version);
    // Both return kOk; attaching an attached thread or detaching a detached one changes nothing.
    int attachCurrentThread(Env** env);
    int detachCurrentThread();
    bool isAttached(std::thread::id id) const;

    // Host side: register a class and its static methods (name, signature, function). Method
    // ids are numbered 1, 2, 3... in registration order, so logs that print them are stable.
    // Registering the same class, name and signature again replaces the function, same id.
    void registerStaticMethod(const std::string& className, const std::string& name,
                              const std::string& signature, std::function<void()> fn);

    ClassId findClass(const std::string& name) const;
    // The signature must match exactly.
    MethodId getStaticMethodId(ClassId cls, const std::string& name,
                               const std::string& signature) const;
    // Calls the method; an unknown id, or one of another class, does nothing. Each call is
    // traced as "host NAME". The function runs without the lock held, so it may use the VM.
    void callStaticVoidMethod(ClassId cls, MethodId method);

    // The first caller's thread is attached, like the platform's main thread at launch.
    static VirtualMachine& instance();
    // Forgets every thread and class (tests); the calling thread stays attached.
    void reset();

  private:
    VirtualMachine();

    struct Method {
        ClassId cls;
        std::string name, signature;
        std::function<void()> fn;
    };
    mutable std::mutex mutex_;
    std::set<std::thread::id> attached_;
    std::vector<std::string> classes_;  // ClassId - 1
    std::vector<Method> methods_;       // MethodId - 1
    Env env_{*this};                    // stateless, so every thread can share it
};

inline ClassId Env::findClass(const std::string& name) {
    return vm_.findClass(name);
}
inline MethodId Env::getStaticMethodId(ClassId cls, const std::string& name,
                                       const std::string& sig) {
    return vm_.getStaticMethodId(cls, name, sig);
}
inline void Env::callStaticVoidMethod(ClassId cls, MethodId m) {
    vm_.callStaticVoidMethod(cls, m);
}

}  // namespace engine::vm
