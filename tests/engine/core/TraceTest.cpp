// Trace lines read the same wherever they are printed: runner, tests and the page.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Trace.h"

// Checks how a trace entry is written as text and how entries reach a replaceable sink.
// Microseconds become seconds with three decimals, cut and not rounded, so 61'016'999 gives
// 61.016, and an empty text leaves no trailing space.
TEST(TraceLine, FormatsAsTheRunnerPrints) {
    struct Case {
        std::int64_t micros;
        const char* kind;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {0, "scene", "MainMenu", "0.000 scene MainMenu"},
        {1'500'000, "music", "play BG.mp3", "1.500 music play BG.mp3"},
        {61'016'999, "store", "valuecoin=45", "61.016 store valuecoin=45"},
        {2'000'000, "effects-stop", "", "2.000 effects-stop"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::traceLine(c.micros, c.kind, c.text), c.line);
}

TEST(TraceSink, LinesFromSeveralThreadsArriveWhole) {
    std::vector<std::string> lines;  // the sink itself takes no lock
    engine::TraceSink previous = engine::setTraceSink(
        [&](std::string_view /*kind*/, std::string_view text) { lines.emplace_back(text); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 2000; ++i) engine::trace("log", "thread " + std::to_string(t));
        });
    // The sink captures the local vector by reference, so the threads must end before the old sink
    // returns and the vector is read. A push without a lock around the sink could lose or damage
    // lines.
    for (auto& th : threads) th.join();
    engine::setTraceSink(previous);
    ASSERT_EQ(lines.size(), 8000u);
    for (const auto& l : lines) EXPECT_EQ(l.rfind("thread ", 0), 0u);
}
