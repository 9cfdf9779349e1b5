// The debug log: printf formatting of any length, "TAG: TEXT" on standard error when enabled,
// and always the bare text in the trace.
#include "engine/services/Log.h"

#include <gtest/gtest.h>

#include "TraceRecorder.h"

namespace engine {
namespace {

using testing::TraceRecorder;

// Checks both outputs of debuglog::write: the tagged line captured from standard error and the
// untagged text that reaches the trace recorder. The standard error switch is global, so the
// fixture turns it back on after each test, and the nested test, which has no fixture, does so
// itself. That test also installs its own trace sink and has to put the previous one back.
class DebugLog : public ::testing::Test {
  protected:
    void TearDown() override { debuglog::setStderrEnabled(true); }
    TraceRecorder recorder;
};

TEST_F(DebugLog, WritesTaggedLineToStderrAndBareTextToTrace) {
    debuglog::setStderrEnabled(true);
    ::testing::internal::CaptureStderr();
    debuglog::write("main", "X=%f ,Y=%f", 512.0, 384.5);
    debuglog::write("store", "DayNumber=%d", 4);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "main: X=512.000000 ,Y=384.500000\nstore: DayNumber=4\n");
    // The recorder puts the channel name "log" in front; the tags main and store do not appear in
    // the trace.
    EXPECT_EQ(recorder.lines(),
              (std::vector<std::string>{"log X=512.000000 ,Y=384.500000", "log DayNumber=4"}));
}

TEST_F(DebugLog, DisabledStderrStillTraces) {
    debuglog::setStderrEnabled(false);
    ::testing::internal::CaptureStderr();
    debuglog::write("main", "Serve Count = %d and Time=%d", 12, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(recorder.texts("log"), std::vector<std::string>{"Serve Count = 12 and Time=0"});
}

TEST_F(DebugLog, FormatsTextsLongerThanAnyFixedBuffer) {
    debuglog::setStderrEnabled(false);
    std::string longText(10000, 'x');
    debuglog::write("main", "[%s|%d]", longText.c_str(), -7);
    // The result is 10005 characters: 10000 from the string plus the brackets, the bar and "-7".
    EXPECT_EQ(recorder.texts("log"), std::vector<std::string>{"[" + longText + "|-7]"});
    EXPECT_EQ(debuglog::format("%s%s", longText.c_str(), longText.c_str()), longText + longText);
}

TEST(DebugLogNested, LineLoggedFromTheTraceSinkLeavesTheOuterLineWhole) {
    debuglog::setStderrEnabled(false);
    std::vector<std::string> seen;
    TraceSink previous = setTraceSink([&seen](std::string_view, std::string_view text) {
        // Only the outer text triggers the nested write, so "inner 2" passes through this sink
        // without recursing further.
        if (text == "outer line") debuglog::write("main", "inner %d", 2);
        // The view must still show the outer text here; a buffer shared between the two writes
        // would already hold "inner 2".
        seen.emplace_back(text);  // read after the nested line was written
    });
    debuglog::write("main", "outer %s", "line");
    // The sink refers to the local vector, so it must be removed before the test returns.
    setTraceSink(previous);
    debuglog::setStderrEnabled(true);
    // The nested call finishes before the outer text is appended, hence the inner line comes
    // first.
    EXPECT_EQ(seen, (std::vector<std::string>{"inner 2", "outer line"}));
}

TEST(DebugLogFormat, FormatsLikePrintf) {
    EXPECT_EQ(debuglog::format("%02d:%02d", 2, 39), "02:39");
    EXPECT_EQ(debuglog::format("%s and Total Coins=%d", "35", 5035), "35 and Total Coins=5035");
    EXPECT_EQ(debuglog::format("%s", ""), "");
}

}  // namespace
}  // namespace engine
