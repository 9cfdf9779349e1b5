// The host bridge: its log lines, missing classes and methods, and threads the VM does not know.
#include <gtest/gtest.h>

#include <thread>

#include "../GameTestSupport.h"
#include "engine/services/NativeVm.h"
#include "game/shell/HostActivity.h"
#include "game/shell/InterfaceJNI.h"

namespace {

// Runs the bridge's static calls against the one virtual machine instance and reads the outcome
// back from the trace, where "log" holds the printed lines and "host" the host methods reached.
// Set-up boots the game and then clears the trace, so lines from the launch are not counted. The
// machine outlives a test and one test empties it, so tear-down resets it and registers the host
// class again for whatever runs next.
class BridgeTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        boot();
        clearTrace();
    }
    void TearDown() override {
        engine::vm::VirtualMachine::instance().reset();
        registerHostActivity();
    }
};

TEST_F(BridgeTest, EachFunctionLogsItsLinesAndCallsItsHostMethod) {
    using Lines = std::vector<std::string>;
    const Lines lookup = {"Status: 0", "jClass Located?"};
    struct Case {
        void (*call)();
        const char* method;
        const char* first;  // null: no opening line
        bool what;
    } cases[] = {{InterfaceJNI::BannerShow_Footer, "BannerShow_Footer", "Static AdsCall", true},
                 {InterfaceJNI::BannerHide, "BannerHide", "Static AdsCall", true},
                 {InterfaceJNI::IntertialCall, "IntertialCall", "Static IntertialCall", true},
                 {InterfaceJNI::IntertialCall_Video, "IntertialCall_Video", nullptr, true},
                 {InterfaceJNI::MoreGame1, "MoreGame1", "Static postMessageEMail", false},
                 {InterfaceJNI::MoreGame2, "MoreGame2", "Static postMessageEMail", false}};
    for (const Case& c : cases) {
        clearTrace();
        c.call();
        Lines expected;
        // A std::string cannot be built from a null pointer, so the missing opening line has to be
        // skipped here.
        if (c.first) expected.push_back(c.first);
        expected.insert(expected.end(), lookup.begin(), lookup.end());
        if (c.what) expected.push_back("What---");
        auto logs = traced("log");
        // The two extra lines are the method id and "Finish": BannerShow_Footer expects 1 + 2 + 1
        // = 4 lines, so 6 in all. This has to stop the test on a mismatch, because the checks
        // below index by that size.
        ASSERT_EQ(logs.size(), expected.size() + 2) << c.method;
        EXPECT_EQ(Lines(logs.begin(), logs.begin() + static_cast<long>(expected.size())), expected);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(logs[expected.size()].rfind("mID: ", 0), 0u);
        EXPECT_NE(logs[expected.size()], "mID: 0");
        EXPECT_EQ(logs.back(), "Finish");
        EXPECT_EQ(traced("host"), Lines{c.method});
    }
}

TEST_F(BridgeTest, MethodIdsAreSmallStableNumbers) {
    InterfaceJNI::BannerShow_Footer();
    InterfaceJNI::MoreGame2();
    auto logs = traced("log");
    // Only two methods are called here, yet one of them has id 6, so the id is not a count of this
    // test's calls.
    EXPECT_NE(std::find(logs.begin(), logs.end(), "mID: 1"), logs.end());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "mID: 6"), logs.end());
}

TEST_F(BridgeTest, MissingClassOrMethodCallsNothing) {
    auto& vm = engine::vm::VirtualMachine::instance();
    vm.reset();  // no host class at all
    InterfaceJNI::BannerHide();
    // The class now exists but lacks the wanted method, so this second call fails one step later
    // than the first. Both still log "mID: 0" and "Finish", hence the counts of 2.
    vm.registerStaticMethod(AppActivityClassName, "SomethingElse", "()V", [] {});
    InterfaceJNI::MoreGame1();
    EXPECT_TRUE(traced("host").empty());
    auto logs = traced("log");
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "mID: 0"), 2);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Finish"), 2);
}

TEST_F(BridgeTest, CallFromAnUnknownThreadAttachesAndDetachesIt) {
    std::thread::id worker;
    bool attachedAfter = true;
    std::thread t([&] {
        worker = std::this_thread::get_id();
        InterfaceJNI::IntertialCall();
        // Asked on the worker itself once the call has returned, so a false answer means the
        // bridge detached the thread, not that the thread ended. The flag starts as true so that
        // it must be actively cleared.
        attachedAfter = engine::vm::VirtualMachine::instance().isAttached(worker);
    });
    t.join();
    auto logs = traced("log");
    std::vector<std::string> head(logs.begin(), logs.begin() + 4);
    EXPECT_EQ(head, (std::vector<std::string>{"Static IntertialCall", "Status 2: 0",
                                              "Status isAttached: 1", "Status: 0"}));
    EXPECT_EQ(traced("host"), (std::vector<std::string>{"IntertialCall"}));
    EXPECT_FALSE(attachedAfter);
}

}  // namespace
