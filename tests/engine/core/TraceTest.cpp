// Trace lines read the same wherever they are printed: runner, tests and the page.
#include <gtest/gtest.h>

#include "engine/core/Trace.h"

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
