// Replay files: the recorder's text for a launch and its inputs, its closing lines for a crash,
// the size limit, and the reader, which takes back what the recorder wrote and refuses anything
// malformed or beyond the runner's limits, saying the line, and plays a cut-off session up to its
// last whole line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Replay.h"

namespace {

using namespace engine;

// Checks that the recorder and the reader agree on one text format. A sample launch and session
// are recorded and compared with a fixed text, and that text is then read back whole, with other
// line ends, and cut at nearly every byte. Tables of malformed files, wait values and long gaps
// probe the limits on both sides. The sample launch, the recorded session and the expected text
// describe the same thing, so a change to one needs the others changed too.
ReplayLaunch sampleLaunch() {
    ReplayLaunch l;
    l.window = {1136, 640};
    l.seed = 4'000'000'007u;
    l.clock = {9, 5, 3};
    l.scale = 2;
    l.store = {{"IsFirstTime", true}, {"M1_DayNumber", 4}, {"valuecoin", -12}};
    return l;
}

// A session: a tap in one frame, a drag over frames, the app away for a second.
std::string recordSample(std::size_t maxBytes = ReplayRecorder::kMaxBytes) {
    // The recorder hands its output to the callback in pieces, which are joined here.
    std::string text;
    ReplayRecorder r(
        sampleLaunch(), [&](std::string_view t) { text += t; }, maxBytes);
    // The first argument counts frames from the launch, at 60 a second: an input in frame 30 comes
    // after a wait of 0.500. The y is given from the top, and the text has it from the bottom of
    // the 640-high window, so 40 becomes 600.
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

// Each wait covers the frames since the line before it, rounded to three decimals: from frame 93
// to frame 100 is 7 / 60, written 0.117. Inputs in the same frame have no wait between them, as
// with the first tap.
const char* const kSample =
    "gelarion-replay 1\n"
    "window 1136x640\n"
    "scale 2\n"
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
    // The closing lines go into a buffer the caller provides, and the return value is their
    // length.
    char buf[64];
    std::string closing(buf, r.closing(72, buf, sizeof buf));
    // The last input was in frame 12, so closing at frame 72 needs 60 frames of waiting, one
    // second.
    EXPECT_EQ(closing, "wait 1.000\nend\n");
    // Asking again for an earlier frame gives a different answer, and the recorder is still
    // unfinished: closing only describes an end and does not carry it out.
    EXPECT_EQ(std::string(buf, r.closing(12, buf, sizeof buf)), "end\n");
    EXPECT_FALSE(r.finished());

    r.frameStarts(73);
    EXPECT_EQ(r.framesStarted(), 73);
    r.finish(73);
    // The second finish and the touch after it must write nothing; otherwise the text would not
    // end with the lines expected below.
    r.finish(80);
    r.touch(90, TouchPhase::Ended, {1, 2});  // after the end: not recorded
    EXPECT_TRUE(r.finished());
    // The y is 640 - 2 = 638, and 73 - 12 = 61 frames are 1.017 seconds. Neither closing call
    // above left a trace between the two lines.
    const std::string tail = "touch down 1 638\nwait 1.017\nend\n";
    // Guards the subtraction below: sizes are unsigned, so a shorter text would wrap around to a
    // huge offset.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(ReplayRecorder, AtItsSizeLimitTheFileEndsWhereTheRecordingStops) {
    const std::string whole = recordSample();
    // Room for the header and a little more: the recording stops at some input and says so.
    const std::string cut = recordSample(whole.size() - 60);
    // Shows that the limit took effect, without which the rest of the test would prove nothing.
    ASSERT_LT(cut.size(), whole.size());
    EXPECT_NE(cut.find("# the recording stops here"), std::string::npos);
    Replay replay;
    ReplayError error;
    // A recording stopped by its limit is still a whole file to the reader, not a damaged one.
    ASSERT_TRUE(parseReplay(cut, replay, error)) << error.why;
    // What was written is the whole file's beginning, up to the input it stopped at.
    const std::string commands = replay.commands;
    Replay full;
    ASSERT_TRUE(parseReplay(whole, full, error));
    // Drops the remark and what follows it, since the full recording has neither.
    const std::string kept = commands.substr(0, commands.find("# the recording"));
    EXPECT_EQ(full.commands.substr(0, kept.size()), kept);
}

TEST(ReplayReader, ReadsBackWhatTheRecorderWrote) {
    Replay r;
    ReplayError error;
    ASSERT_TRUE(parseReplay(kSample, r, error)) << error.why;
    EXPECT_EQ(r.launch.window, (Size{1136, 640}));
    EXPECT_EQ(r.launch.scale, 2);
    EXPECT_EQ(r.launch.seed, 4'000'000'007u);
    EXPECT_EQ(r.launch.clock.secondsSinceMidnight(), (TimeOfDay{9, 5, 3}).secondsSinceMidnight());
    EXPECT_EQ(r.launch.store, sampleLaunch().store);
    // Nine lines come before the commands, from the version to "begin".
    EXPECT_EQ(r.firstCommandLine, 10);
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the commands begin with the text.
    EXPECT_EQ(r.commands.rfind("wait 0.500\ntouch down 100 600\n", 0), 0u);
    // The last 11 characters are the final wait line. The "end" line closes the file and is not
    // part of the commands.
    EXPECT_EQ(r.commands.substr(r.commands.size() - 11), "wait 0.667\n");
    // A file that went through a system with other line ends reads the same.
    std::string crlf;
    for (char c : std::string(kSample)) {
        // Puts a carriage return before each line feed; the rest of the text stays the same.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    Replay r2;
    ASSERT_TRUE(parseReplay(crlf, r2, error)) << error.why;
    EXPECT_EQ(r2.launch.store, r.launch.store);
}

// Whole lines of `text` before its `n`th byte, less an unfinished last line.
std::string wholeLinesOf(const std::string& text, std::size_t n) {
    // A newline at byte n - 1 still counts as inside the cut. For "ab\ncd", n = 3 gives "ab\n" and
    // n = 2 gives nothing. The case n = 0 is handled apart because n - 1 would wrap around.
    const std::size_t eol = text.rfind('\n', n == 0 ? 0 : n - 1);
    return eol == std::string::npos || n == 0 ? "" : text.substr(0, eol + 1);
}

TEST(ReplayReader, AFileCutAnywhereAfterBeginReadsUpToItsLastWholeLine) {
    const std::string whole = kSample;
    // The offset of the first command, just past the 6 characters of "begin\n".
    const std::size_t body = whole.find("begin\n") + 6;
    Replay full;
    ReplayError error;
    ASSERT_TRUE(parseReplay(whole, full, error));
    // The longest cut tried ends in "en"; a text that lacks only its final newline is not among
    // the cases.
    for (std::size_t n = 0; n + 1 < whole.size(); ++n) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        Replay r;
        if (n < body) {
            // Before its launch is whole there is nothing to play.
            EXPECT_FALSE(parseReplay(whole.substr(0, n), r, error));
            EXPECT_FALSE(error.why.empty());
            continue;
        }
        ASSERT_TRUE(parseReplay(whole.substr(0, n), r, error)) << error.why;
        const std::string kept = wholeLinesOf(whole, n);
        // The number of the last whole line equals the number of newlines kept. Cut right after
        // "begin" it is 9, with no commands.
        EXPECT_EQ(r.cutAfterLine, static_cast<int>(std::count(kept.begin(), kept.end(), '\n')));
        EXPECT_EQ(r.commands, kept.substr(body));
        // A cut may shorten the commands but must not alter those that remain.
        EXPECT_EQ(full.commands.rfind(r.commands, 0), 0u);
    }
    // Zero marks a file that was closed by its "end" line and not cut.
    EXPECT_EQ(full.cutAfterLine, 0);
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
    // An assert, since the error is only worth reading if the file was refused.
    ASSERT_FALSE(parseReplay(GetParam().text, r, error));
    EXPECT_EQ(error.line, GetParam().line) << error.why;
    EXPECT_NE(error.why.find(GetParam().says), std::string::npos) << error.why;
}

// Some rows sit right at a limit: 4294967296 is one more than a 32-bit seed can hold, and the long
// remark is over the line limit by its "# " alone, so the limit covers remarks too. A damaged line
// in the middle is refused on its own line, 7, even though the file also lacks its end and would
// otherwise be read as cut off.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ReplayReaderRefuses,
    ::testing::Values(
        BadCase{"Empty", "", 0, "empty"}, BadCase{"NotAReplay", "wait 1\nend\n", 1, "not a replay"},
        BadCase{"NewerVersion", "gelarion-replay 2\n", 1, "version '2'"},
        BadCase{"NoBegin", "gelarion-replay 1\nwindow 1024x768\n", 0, "no begin"},
        BadCase{"DamagedLineAndNoEnd", withHeader("wait 1\nwait x\nwait 2\n"), 7, "wait"},
        BadCase{"LaunchIncomplete", "gelarion-replay 1\nwindow 1024x768\nseed 1\nbegin\nend\n", 4,
                "window, seed and clock"},
        BadCase{"BadWindow", "gelarion-replay 1\nwindow 0x768\n", 2, "window"},
        BadCase{"TwoSeeds", "gelarion-replay 1\nseed 1\nseed 2\n", 3, "seed"},
        BadCase{"SeedTooBig", "gelarion-replay 1\nseed 4294967296\n", 2, "seed"},
        BadCase{"BadScale", "gelarion-replay 1\nscale 1.5\n", 2, "1 or 2"},
        BadCase{"BadClock", "gelarion-replay 1\nclock 25:00:00\n", 2, "clock"},
        BadCase{"BadStoreKey", "gelarion-replay 1\nset a/b=1\n", 2, "valid key"},
        BadCase{"BadStoreValue", "gelarion-replay 1\nset valuecoin=lots\n", 2, "whole number"},
        BadCase{"UnknownLaunchLine", "gelarion-replay 1\ncolour blue\n", 2, "unknown"},
        BadCase{"NoReplayCommand", withHeader("shot /tmp/x.png\nend\n"), 6, "no replay command"},
        BadCase{"BadPhase", withHeader("touch press 1 2\nend\n"), 6, "down, move or up"},
        BadCase{"HexNumber", withHeader("touch down 0x10 2\nend\n"), 6, "two numbers"},
        BadCase{"NegativeWait", withHeader("wait -1\nend\n"), 6, "wait"},
        BadCase{"EndlessWait", withHeader("wait 1e300\nend\n"), 6, "wait"},
        BadCase{"LineOverTheRunnersLimit",
                withHeader("# " + std::string(kMaxLineBytes, 'x') + "\nend\n"), 6, "longer than"},
        BadCase{"ArgumentsMissing", withHeader("touch down 1\nend\n"), 6, "3 arguments"},
        BadCase{"TextAfterEnd", withHeader("end\nwait 1\n"), 7, "after the end"}),
    [](const ::testing::TestParamInfo<BadCase>& c) { return std::string(c.param.name); });

// The runner's limits, as the reader checks them: what the runner would refuse mid-run is
// refused before anything runs, on its line.
struct WaitCase {
    // The number as written in the file, kept as text because its spelling matters as well as its
    // value.
    const char* wait;
    bool reads;
};

class ReplayWaitLimit : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ReplayWaitLimit, IsTheRunnersLimit) {
    Replay r;
    ReplayError error;
    // The value goes into an otherwise valid file, so a refusal can only come from the wait line.
    const bool reads =
        parseReplay(withHeader("wait " + std::string(GetParam().wait) + "\nend\n"), r, error);
    EXPECT_EQ(reads, GetParam().reads) << error.why;
    if (!reads) {
        EXPECT_EQ(error.line, 6);
    }
    // The same row must hold for the number parser combined with the limit, so the reader cannot
    // drift away from the shared rule.
    EXPECT_EQ(scriptNumber(GetParam().wait).has_value() &&
                  *scriptNumber(GetParam().wait) <= kMaxWaitSeconds &&
                  *scriptNumber(GetParam().wait) >= 0,
              GetParam().reads);
}

// The limit itself is allowed, also with trailing zeros, and a thousandth more is not. Numbers too
// small or too large for a double, a leading plus sign and "inf" are all refused, while ".5"
// without its zero is read.
INSTANTIATE_TEST_SUITE_P(Rows, ReplayWaitLimit,
                         ::testing::Values(WaitCase{"86400", true}, WaitCase{"86400.001", false},
                                           WaitCase{"100000", false}, WaitCase{"1e-400", false},
                                           WaitCase{".5", true}, WaitCase{"0", true},
                                           WaitCase{"86400.000", true}, WaitCase{"1e400", false},
                                           WaitCase{"+1", false}, WaitCase{"inf", false}));

// Gaps without input, recorded and read back: every wait line within the limit, and the frames
// adding up to the gap exactly, also when the recording is closed by a crash handler.
struct GapCase {
    // The wait lines are counted for one gap. The test makes two gaps of the same length, so it
    // expects twice the number.
    const char* name;
    std::int64_t frames;
    int waitLines;
};

class ReplayGap : public ::testing::TestWithParam<GapCase> {};

// Adds up the waits in frames and returns the number of wait lines through the second argument.
// Each wait is rounded separately, which undoes the three-decimal rounding: one frame is written
// 0.017, and 0.017 * 60 = 1.02 gives 1 again.
std::int64_t framesOf(const std::string& commands, int& lines) {
    std::int64_t frames = 0;
    lines = 0;
    std::size_t pos = 0;
    while ((pos = commands.find("wait ", pos)) != std::string::npos) {
        const double s = std::stod(commands.substr(pos + 5));
        EXPECT_LE(s, kMaxWaitSeconds);
        frames += std::llround(s * 60.0);
        ++lines;
        // Steps past this match so that the search finds the next wait line.
        pos += 5;
    }
    return frames;
}

TEST_P(ReplayGap, IsWrittenInWaitsTheReaderTakes) {
    const GapCase& c = GetParam();
    // Both ways of ending must give a file the reader takes as whole, with the same frames and the
    // same number of waits.
    for (bool crashed : {false, true}) {
        SCOPED_TRACE(crashed ? "closed by a crash handler" : "finished");
        std::string text;
        ReplayRecorder rec(sampleLaunch(), [&](std::string_view t) { text += t; });
        rec.touch(0, TouchPhase::Began, {1, 1});
        // The frames go by as the host starts them.
        for (std::int64_t f = 1; f <= c.frames; ++f) rec.frameStarts(f);
        rec.touch(c.frames, TouchPhase::Ended, {1, 1});
        // The second gap has no input after it, so its waits come partly or wholly from the way
        // the recording is ended.
        for (std::int64_t f = c.frames + 1; f <= 2 * c.frames; ++f) rec.frameStarts(f);
        if (crashed) {
            // The closing lines have to fit this fixed buffer, however long the last gap was.
            char tail[128];
            text.append(tail, rec.closing(2 * c.frames, tail, sizeof tail));
        } else {
            rec.finish(2 * c.frames);
        }
        Replay r;
        ReplayError error;
        ASSERT_TRUE(parseReplay(text, r, error)) << error.why;
        EXPECT_EQ(r.cutAfterLine, 0);
        int lines = 0;
        EXPECT_EQ(framesOf(r.commands, lines), 2 * c.frames);
        EXPECT_EQ(lines, 2 * c.waitLines);
    }
}

// A day is 86400 seconds, or 5,184,000 frames. One frame more needs a second wait line; 25 hours
// are 5,400,000 frames and need two as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplayGap,
    ::testing::Values(GapCase{"OneFrame", 1, 1}, GapCase{"ADay", kMaxWaitFrames, 1},
                      GapCase{"ADayAndAFrame", kMaxWaitFrames + 1, 2},
                      GapCase{"TwentyFiveHours", std::int64_t{25} * 60 * 60 * 60, 2},
                      GapCase{"ThreeDays", 3 * kMaxWaitFrames, 3}),
    [](const ::testing::TestParamInfo<GapCase>& c) { return std::string(c.param.name); });

TEST(ReplayRecorder, AGapPastADayWithoutFrameCallsIsStillSplit) {
    std::string text;
    ReplayRecorder rec(sampleLaunch(), [&](std::string_view t) { text += t; });
    // No frame was announced before this input, so the touch itself has to split the gap: two full
    // days and 60 frames become two waits of 86400 and one of 1.000.
    rec.touch(2 * kMaxWaitFrames + 60, TouchPhase::Began, {1, 1});
    // Ends in the same frame as the touch, so no wait stands between the touch and "end".
    rec.finish(2 * kMaxWaitFrames + 60);
    EXPECT_NE(
        text.find("begin\nwait 86400.000\nwait 86400.000\nwait 1.000\ntouch down 1 639\nend\n"),
        std::string::npos)
        << text;
}

TEST(ReplayNumber, EveryFloatReadsBackTheSameAndWholeNumbersStayPlain) {
    EXPECT_EQ(replayNumber(512), "512");
    EXPECT_EQ(replayNumber(-3), "-3");
    EXPECT_EQ(replayNumber(1000), "1000");
    EXPECT_EQ(replayNumber(0.1f), "0.1");
    // A fixed seed, so each run tries the same numbers and a failure can be repeated.
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> any(-3000.0f, 3000.0f);
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds use the full range and even rounds values within 0.03 of zero, where a fixed
        // number of decimals would lose digits.
        const float v = i % 2 ? any(gen) : any(gen) / 1e5f;
        const std::string s = replayNumber(v);
        // Compared exactly after narrowing to float: the text must carry enough digits to give
        // back the same value, not a close one.
        EXPECT_EQ(static_cast<float>(std::strtod(s.c_str(), nullptr)), v) << s;
    }
}

}  // namespace
