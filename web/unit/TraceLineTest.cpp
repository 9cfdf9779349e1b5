// The page's trace lines read like the headless runner's.
#include <gtest/gtest.h>

#include "engine/web/TraceLine.h"

using namespace engine;
using namespace engine::web;

// Checks formatTraceLine() over a table of cases: ticks are microseconds, printed as seconds with
// three decimals that are cut, not rounded (61'016'999 gives 61.016), and an empty text leaves no
// space after the kind.
TEST(TraceLine, FormatsAsTheRunnerPrints) {
    struct Case {
        Ticks at;
        const char* kind;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {Ticks{0}, "scene", "MainMenu", "0.000 scene MainMenu"},
        {Ticks{1'500'000}, "music", "play BG.mp3", "1.500 music play BG.mp3"},
        {Ticks{61'016'999}, "store", "valuecoin=45", "61.016 store valuecoin=45"},
        {Ticks{2'000'000}, "effects-stop", "", "2.000 effects-stop"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatTraceLine(c.at, c.kind, c.text), c.line);
}
