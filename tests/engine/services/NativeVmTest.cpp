// The VM emulation: thread attachment, the class and method registry with stable ids, and
// traced calls into the host, also from other threads.
#include "engine/services/NativeVm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TraceRecorder.h"

namespace engine::vm {
namespace {

using engine::testing::TraceRecorder;

// Drives the process-wide VirtualMachine the way native code does: get or attach an environment
// for the current thread, look up a class, look up a method id by name and signature, then call
// it. Host functions are lambdas that count their calls, and the recorder shows which methods were
// traced and in what order. As all tests share one machine, the fixture resets it on both sides of
// each test. Worker threads store their results in locals, which the test checks only after
// joining them.
const std::string kActivity = "com/vornic/Gelarion/AppActivity";

class NativeVm : public ::testing::Test {
  protected:
    void SetUp() override { machine.reset(); }
    // Registered lambdas hold references to counters local to the test body, so they must not stay
    // registered after it.
    void TearDown() override { machine.reset(); }

    // Registers a method that counts its calls.
    void addCounted(const std::string& cls, const std::string& name, std::atomic<int>& calls) {
        // The counter is captured by reference and must outlive the registration; it is atomic
        // because some tests call the method from several threads.
        machine.registerStaticMethod(cls, name, "()V", [&calls] { ++calls; });
    }

    VirtualMachine& machine = VirtualMachine::instance();
    TraceRecorder recorder;
};

TEST_F(NativeVm, MainThreadIsAttachedAndKnownVersionsAreAccepted) {
    EXPECT_TRUE(machine.isAttached(std::this_thread::get_id()));
    // Stepping by one works because the version constants are consecutive integers.
    for (int version = kVersion1_1; version <= kVersion1_6; ++version) {
        Env* env = nullptr;
        EXPECT_EQ(machine.getEnv(&env, version), kOk) << std::hex << version;
        EXPECT_NE(env, nullptr);
    }
}

TEST_F(NativeVm, UnknownVersionsAreRefused) {
    for (int version : {0, -1, 0x00010000, 0x00010007, 0x00010008, 0x00020000}) {
        // Starts as a non-null pointer so that the null check below proves getEnv wrote to it; it
        // is never dereferenced.
        Env* env = reinterpret_cast<Env*>(&version);  // must be cleared
        EXPECT_EQ(machine.getEnv(&env, version), kVersionError) << std::hex << version;
        EXPECT_EQ(env, nullptr);
    }
}

TEST_F(NativeVm, NewThreadAttachesCallsAndDetaches) {
    std::atomic<int> calls{0};
    addCounted(kActivity, "BannerHide", calls);
    int before = 0, attach = 0, during = 0, after = 0;
    Env* detachedEnv = reinterpret_cast<Env*>(&before);
    bool attachedInside = false;
    std::thread::id worker;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        // Asked before attaching, this must report the thread as detached and also clear the
        // non-null pointer it was given.
        before = machine.getEnv(&detachedEnv, kVersion1_6);
        Env* env = nullptr;
        attach = machine.attachCurrentThread(&env);
        during = machine.getEnv(&env, kVersion1_6);
        attachedInside = machine.isAttached(worker);
        ClassId cls = env->findClass(kActivity);
        env->callStaticVoidMethod(cls, env->getStaticMethodId(cls, "BannerHide", "()V"));
        machine.detachCurrentThread();
        after = machine.getEnv(&env, kVersion1_6);
    });
    thread.join();
    // Checked after the join, which makes the worker's plain variables safe to read here.
    EXPECT_EQ(before, kDetached);
    EXPECT_EQ(detachedEnv, nullptr);
    EXPECT_EQ(attach, kOk);
    EXPECT_EQ(during, kOk);
    EXPECT_TRUE(attachedInside);
    EXPECT_EQ(after, kDetached);
    EXPECT_FALSE(machine.isAttached(worker));
    EXPECT_TRUE(machine.isAttached(std::this_thread::get_id()));
    EXPECT_EQ(calls, 1);
    // The trace names the method alone, without its class or signature.
    EXPECT_EQ(recorder.lines(), std::vector<std::string>{"host BannerHide"});
}

TEST_F(NativeVm, UnknownClassOrMethodIsNotFoundAndCallsNothing) {
    std::atomic<int> calls{0};
    addCounted(kActivity, "MoreGame1", calls);
    addCounted("com/other/Activity", "MoreGame2", calls);
    ClassId cls = machine.findClass(kActivity);
    ASSERT_NE(cls, 0);
    EXPECT_EQ(machine.findClass("com/vornic/Gelarion/Missing"), 0);
    EXPECT_EQ(machine.getStaticMethodId(cls, "MoreGame3", "()V"), 0);
    EXPECT_EQ(machine.getStaticMethodId(cls, "MoreGame1", "(I)V"), 0);  // signature must match
    EXPECT_EQ(machine.getStaticMethodId(cls, "MoreGame2", "()V"), 0);   // another class's
    EXPECT_EQ(machine.getStaticMethodId(0, "MoreGame1", "()V"), 0);

    MethodId other =
        machine.getStaticMethodId(machine.findClass("com/other/Activity"), "MoreGame2", "()V");
    ASSERT_NE(other, 0);
    // Two methods are registered, so none of these ids exists; the call must return without
    // running or tracing anything.
    for (MethodId id : {0, -1, 99}) machine.callStaticVoidMethod(cls, id);
    machine.callStaticVoidMethod(cls, other);  // the id exists, but not in this class
    // Both methods share this counter, so zero shows that neither ran.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(recorder.lines().empty());
}

TEST_F(NativeVm, MethodIdsCountInRegistrationOrderAndSurviveReset) {
    std::atomic<int> calls{0};
    auto registerAll = [&] {
        addCounted(kActivity, "BannerShow_Footer", calls);
        // Registered between two methods of the other class, it takes id 2, which shows that ids
        // are numbered across the whole machine and not per class.
        addCounted("com/other/Activity", "Ping", calls);
        addCounted(kActivity, "BannerHide", calls);
    };
    auto ids = [&] {
        ClassId activity = machine.findClass(kActivity);
        ClassId other = machine.findClass("com/other/Activity");
        return std::vector<MethodId>{
            machine.getStaticMethodId(activity, "BannerShow_Footer", "()V"),
            machine.getStaticMethodId(other, "Ping", "()V"),
            machine.getStaticMethodId(activity, "BannerHide", "()V")};
    };
    registerAll();
    EXPECT_EQ(ids(), (std::vector<MethodId>{1, 2, 3}));
    machine.reset();
    EXPECT_EQ(machine.findClass(kActivity), 0);
    registerAll();
    // Numbering restarts after a reset instead of going on at 4, so the same registration order
    // gives the same ids.
    EXPECT_EQ(ids(), (std::vector<MethodId>{1, 2, 3}));
}

TEST_F(NativeVm, RegisteringAgainReplacesTheFunctionAndKeepsTheId) {
    std::atomic<int> first{0}, second{0};
    addCounted(kActivity, "IntertialCall", first);
    addCounted(kActivity, "IntertialCall", second);
    ClassId cls = machine.findClass(kActivity);
    MethodId id = machine.getStaticMethodId(cls, "IntertialCall", "()V");
    // Still 1 after two registrations, because the second reused the entry of the first.
    EXPECT_EQ(id, 1);
    machine.callStaticVoidMethod(cls, id);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(NativeVm, HostFunctionMayUseTheMachineDuringTheCall) {
    std::atomic<int> inner{0};
    addCounted(kActivity, "Inner", inner);
    // Runs inside callStaticVoidMethod and calls back into the machine from the same thread; an
    // ordinary mutex held across the host call would deadlock here.
    machine.registerStaticMethod(kActivity, "Outer", "()V", [this] {
        ClassId cls = machine.findClass(kActivity);
        machine.callStaticVoidMethod(cls, machine.getStaticMethodId(cls, "Inner", "()V"));
    });
    ClassId cls = machine.findClass(kActivity);
    machine.callStaticVoidMethod(cls, machine.getStaticMethodId(cls, "Outer", "()V"));
    EXPECT_EQ(inner, 1);
    // Outer is traced before its function runs, otherwise Inner would come first.
    EXPECT_EQ(recorder.lines(), (std::vector<std::string>{"host Outer", "host Inner"}));
}

TEST_F(NativeVm, ResetDetachesOtherThreadsButKeepsTheCaller) {
    std::thread::id worker;
    std::thread([&] {
        worker = std::this_thread::get_id();
        // A caller that does not need the environment may pass null.
        machine.attachCurrentThread(nullptr);
        machine.reset();  // from the worker: only the worker stays attached
    }).join();
    // The thread has ended without detaching, and the machine still lists its id: attachment ends
    // by a detach or a reset, not by the thread's exit.
    EXPECT_TRUE(machine.isAttached(worker));
    EXPECT_FALSE(machine.isAttached(std::this_thread::get_id()));
    // Called from the main thread this time, so the roles swap and the main thread is attached
    // again.
    machine.reset();
    EXPECT_TRUE(machine.isAttached(std::this_thread::get_id()));
    EXPECT_FALSE(machine.isAttached(worker));
}

TEST_F(NativeVm, CallsFromManyThreadsAllArrive) {
    std::atomic<int> calls{0};
    addCounted(kActivity, "BannerHide", calls);
    constexpr int kThreads = 4, kCallsEach = 50;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread attaches for itself and uses its own environment pointer.
            Env* env = nullptr;
            machine.attachCurrentThread(&env);
            ClassId cls = env->findClass(kActivity);
            MethodId id = env->getStaticMethodId(cls, "BannerHide", "()V");
            for (int i = 0; i < kCallsEach; ++i) env->callStaticVoidMethod(cls, id);
            machine.detachCurrentThread();
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(calls, kThreads * kCallsEach);
    // 4 threads with 50 calls each must leave 200 trace lines as well as 200 counted calls, so no
    // line may be lost between threads.
    EXPECT_EQ(recorder.texts("host").size(), static_cast<std::size_t>(kThreads * kCallsEach));
}

}  // namespace
}  // namespace engine::vm
