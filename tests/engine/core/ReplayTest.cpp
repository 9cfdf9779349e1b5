// Replay files: the recorder's text for a launch and its inputs, its closing lines for a crash,
// the size limit, and the reader, which takes back what the recorder wrote and refuses anything
// malformed or cut short, saying the line.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Replay.h"

namespace {

using namespace engine;

ReplayLaunch sampleLaunch() {
    ReplayLaunch l;
    l.window = {1136, 640};
    l.seed = 4'000'000'007u;
    l.clock = {9, 5, 3};
    l.scale = 2;
    l.touchAssist = true;
    l.store = {{"IsFirstTime", true}, {"M1_DayNumber", 4}, {"valuecoin", -12}};
    return l;
}

// A session: a tap in one frame, a drag over frames, the app away for a second.
std::string recordSample(std::size_t maxBytes = ReplayRecorder::kMaxBytes) {
    std::string text;
    ReplayRecorder r(
        sampleLaunch(), [&](std::string_view t) { text += t; }, maxBytes);
    r.touch(30, TouchPhase::Began, {100, 40});
    r.touch(30, TouchPhase::Ended, {100, 40});
    r.touch(90, TouchPhase::Began, {10.5f, 600.25f});
    r.touch(91, TouchPhase::Moved, {20.125f, 590});
    r.touch(93, TouchPhase::Ended, {30, 580});
    r.background(100);
    r.foreground(160);
    r.finish(200);
    return text;
}

const char* const kSample =
    "gelarion-replay 1\n"
    "window 1136x640\n"
    "scale 2\n"
    "touch-assist on\n"
    "seed 4000000007\n"
    "clock 09:05:03\n"
    "set IsFirstTime=true\n"
    "set M1_DayNumber=4\n"
    "set valuecoin=-12\n"
    "begin\n"
    "wait 0.500\n"
    "touch down 100 600\n"
    "touch up 100 600\n"
    "wait 1.000\n"
    "touch down 10.5 39.75\n"
    "wait 0.017\n"
    "touch move 20.125 50\n"
    "wait 0.033\n"
    "touch up 30 60\n"
    "wait 0.117\n"
    "background\n"
    "wait 1.000\n"
    "foreground\n"
    "wait 0.667\n"
    "end\n";

TEST(ReplayRecorder, WritesTheLaunchThenEachInputAfterTheFramesBeforeIt) {
    EXPECT_EQ(recordSample(), kSample);
}

TEST(ReplayRecorder, ClosingLinesMakeTheTextSoFarWholeAndFinishWritesThemOnce) {
    std::string text;
    ReplayRecorder r(sampleLaunch(), [&](std::string_view t) { text += t; });
    r.touch(12, TouchPhase::Began, {1, 2});
    char buf[64];
    std::string closing(buf, r.closing(72, buf, sizeof buf));
    EXPECT_EQ(closing, "wait 1.000\nend\n");
    EXPECT_EQ(std::string(buf, r.closing(12, buf, sizeof buf)), "end\n");
    EXPECT_FALSE(r.finished());

    r.frameStarts(73);
    EXPECT_EQ(r.framesStarted(), 73);
    r.finish(73);
    r.finish(80);
    r.touch(90, TouchPhase::Ended, {1, 2});  // after the end: not recorded
    EXPECT_TRUE(r.finished());
    const std::string tail = "touch down 1 638\nwait 1.017\nend\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(ReplayRecorder, AtItsSizeLimitTheFileEndsWhereTheRecordingStops) {
    const std::string whole = recordSample();
    // Room for the header and a little more: the recording stops at some input and says so.
    const std::string cut = recordSample(whole.size() - 60);
    ASSERT_LT(cut.size(), whole.size());
    EXPECT_NE(cut.find("# the recording stops here"), std::string::npos);
    Replay replay;
    ReplayError error;
    ASSERT_TRUE(parseReplay(cut, replay, error)) << error.why;
    // What was written is the whole file's beginning, up to the input it stopped at.
    const std::string commands = replay.commands;
    Replay full;
    ASSERT_TRUE(parseReplay(whole, full, error));
    const std::string kept = commands.substr(0, commands.find("# the recording"));
    EXPECT_EQ(full.commands.substr(0, kept.size()), kept);
}

TEST(ReplayReader, ReadsBackWhatTheRecorderWrote) {
    Replay r;
    ReplayError error;
    ASSERT_TRUE(parseReplay(kSample, r, error)) << error.why;
    EXPECT_EQ(r.launch.window, (Size{1136, 640}));
    EXPECT_EQ(r.launch.scale, 2);
    EXPECT_TRUE(r.launch.touchAssist);
    EXPECT_EQ(r.launch.seed, 4'000'000'007u);
    EXPECT_EQ(r.launch.clock.secondsSinceMidnight(), (TimeOfDay{9, 5, 3}).secondsSinceMidnight());
    EXPECT_EQ(r.launch.store, sampleLaunch().store);
    EXPECT_EQ(r.firstCommandLine, 11);
    EXPECT_EQ(r.commands.rfind("wait 0.500\ntouch down 100 600\n", 0), 0u);
    EXPECT_EQ(r.commands.substr(r.commands.size() - 11), "wait 0.667\n");
    // A file that went through a system with other line ends reads the same.
    std::string crlf;
    for (char c : std::string(kSample)) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    Replay r2;
    ASSERT_TRUE(parseReplay(crlf, r2, error)) << error.why;
    EXPECT_EQ(r2.launch.store, r.launch.store);
}

TEST(ReplayReader, EveryFileCutShortIsRefused) {
    const std::string whole = kSample;
    // Cut anywhere before the end line is complete ("end" without its line end still counts).
    for (std::size_t n = 0; n + 1 < whole.size(); ++n) {
        Replay r;
        ReplayError error;
        EXPECT_FALSE(parseReplay(whole.substr(0, n), r, error)) << "cut at " << n;
        EXPECT_FALSE(error.why.empty());
    }
}

struct BadCase {
    const char* name;
    std::string text;
    int line;
    const char* says;
};

std::string withHeader(const std::string& body) {
    return "gelarion-replay 1\nwindow 1024x768\nseed 1\nclock 12:00:00\nbegin\n" + body;
}

class ReplayReaderRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(ReplayReaderRefuses, NamingTheLineAndWhy) {
    Replay r;
    ReplayError error;
    ASSERT_FALSE(parseReplay(GetParam().text, r, error));
    EXPECT_EQ(error.line, GetParam().line) << error.why;
    EXPECT_NE(error.why.find(GetParam().says), std::string::npos) << error.why;
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, ReplayReaderRefuses,
    ::testing::Values(
        BadCase{"Empty", "", 0, "empty"}, BadCase{"NotAReplay", "wait 1\nend\n", 1, "not a replay"},
        BadCase{"NewerVersion", "gelarion-replay 2\n", 1, "version '2'"},
        BadCase{"NoBegin", "gelarion-replay 1\nwindow 1024x768\n", 0, "no begin"},
        BadCase{"NoEnd", withHeader("wait 1\n"), 0, "no end"},
        BadCase{"LaunchIncomplete", "gelarion-replay 1\nwindow 1024x768\nseed 1\nbegin\nend\n", 4,
                "window, seed and clock"},
        BadCase{"BadWindow", "gelarion-replay 1\nwindow 0x768\n", 2, "window"},
        BadCase{"TwoSeeds", "gelarion-replay 1\nseed 1\nseed 2\n", 3, "seed"},
        BadCase{"SeedTooBig", "gelarion-replay 1\nseed 4294967296\n", 2, "seed"},
        BadCase{"BadScale", "gelarion-replay 1\nscale 1.5\n", 2, "1 or 2"},
        BadCase{"BadTouchAssist", "gelarion-replay 1\ntouch-assist yes\n", 2, "on or off"},
        BadCase{"BadClock", "gelarion-replay 1\nclock 25:00:00\n", 2, "clock"},
        BadCase{"BadStoreKey", "gelarion-replay 1\nset a/b=1\n", 2, "valid key"},
        BadCase{"BadStoreValue", "gelarion-replay 1\nset valuecoin=lots\n", 2, "whole number"},
        BadCase{"UnknownLaunchLine", "gelarion-replay 1\ncolour blue\n", 2, "unknown"},
        BadCase{"NoReplayCommand", withHeader("shot /tmp/x.png\nend\n"), 6, "no replay command"},
        BadCase{"BadPhase", withHeader("touch press 1 2\nend\n"), 6, "down, move or up"},
        BadCase{"HexNumber", withHeader("touch down 0x10 2\nend\n"), 6, "two numbers"},
        BadCase{"NegativeWait", withHeader("wait -1\nend\n"), 6, "wait"},
        BadCase{"EndlessWait", withHeader("wait 1e300\nend\n"), 6, "wait"},
        BadCase{"ArgumentsMissing", withHeader("touch down 1\nend\n"), 6, "3 arguments"},
        BadCase{"TextAfterEnd", withHeader("end\nwait 1\n"), 7, "after the end"}),
    [](const ::testing::TestParamInfo<BadCase>& c) { return std::string(c.param.name); });

TEST(ReplayNumber, EveryFloatReadsBackTheSameAndWholeNumbersStayPlain) {
    EXPECT_EQ(replayNumber(512), "512");
    EXPECT_EQ(replayNumber(-3), "-3");
    EXPECT_EQ(replayNumber(1000), "1000");
    EXPECT_EQ(replayNumber(0.1f), "0.1");
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> any(-3000.0f, 3000.0f);
    for (int i = 0; i < 20000; ++i) {
        const float v = i % 2 ? any(gen) : any(gen) / 1e5f;
        const std::string s = replayNumber(v);
        EXPECT_EQ(static_cast<float>(std::strtod(s.c_str(), nullptr)), v) << s;
    }
}

}  // namespace
