// The instruction page: its layout, Next into the guided demo the first time and into the
// stored day after, Back to the machine choice, and one scene per double tap.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuTestSupport.h"

namespace {

using engine::Vec2;
using menutest::kClick;

// Drives the instruction page with simulated taps and judges it by the scene name, the stored
// flags and the trace. The tap tests note trace().size() before touching anything, so the lines
// from booting and sliding in stay out of their comparisons. Next branches on the stored TurnShow
// flag: unset, it writes the flag and opens Help; set, it opens the scene of the stored day. Back
// writes nothing to the store and returns to the machine choice.
class InstructionTest : public menutest::MenuTest {};

TEST_F(InstructionTest, PictureFillsTheScreenWithBothButtonsAtItsTopCorners) {
    // The window is wider in shape than the 1024x768 design, so the two factors differ (sx =
    // 1.109, sy = 0.833) and a swapped axis would show.
    const float sx = 1136.0f / 1024, sy = 640.0f / 768;
    openInstruction({1136, 640});
    engine::Node* picture = node("instructionPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(sprite("instructionPicture")->file(), "Alert_1_1-ipad.png");
    EXPECT_EQ(picture->position(), (Vec2{568, 320}));
    EXPECT_FLOAT_EQ(picture->scaleX(), sx);
    EXPECT_FLOAT_EQ(picture->scaleY(), sy);
    struct Spot {
        const char* name;
        const char* file;
        Vec2 design;
    } spots[] = {{"backButton", "BT_Back_1_1-ipad.png", {75, 685}},
                 {"nextButton", "BT_Next_1_1-ipad.png", {945, 685}}};
    for (const Spot& s : spots) {
        engine::ImageButton* b = button(s.name);
        ASSERT_NE(b, nullptr) << s.name;
        EXPECT_EQ(b->normalImage(), s.file);
        EXPECT_NEAR(b->position().x, s.design.x * sx, 0.01f) << s.name;
        EXPECT_NEAR(b->position().y, s.design.y * sy, 0.01f) << s.name;
        // Positions stretch by each axis's own factor, but the width scale follows sy, the smaller
        // one. The Back button therefore sits at (83.2, 570.8) with an x scale of 0.833.
        EXPECT_FLOAT_EQ(b->scaleX(), sy) << s.name;
    }
    EXPECT_EQ(count("host", "BannerShow_Footer"), 2);  // the title's and this page's
}

struct NextCase {
    bool turnShow;
    int day;
    std::vector<std::string> steps;  // after the button sound
    const char* scene;
};

class InstructionNextTest : public InstructionTest,
                            public ::testing::WithParamInterface<NextCase> {};

TEST_P(InstructionNextTest, NextOpensTheDemoTheFirstTimeThenTheStoredDay) {
    const NextCase& c = GetParam();
    presetInstalled(0, c.day);
    store().setBool("showInstruction", true);
    // The first-visit case leaves the key unset, so the getBool check at the end can pass there
    // only because the tap wrote it. All stored values go in before openInstruction, which boots
    // the game.
    if (c.turnShow) store().setBool("TurnShow", true);
    openInstruction();
    const std::size_t before = trace().size();
    tap(centreOf("nextButton"));
    EXPECT_EQ(sceneName(), c.scene);
    std::vector<std::string> want{"effects-stop", std::string("effect ") + kClick};
    want.insert(want.end(), c.steps.begin(), c.steps.end());
    want.push_back(std::string("scene ") + c.scene);
    // linesOf matches a kind as a whole word prefix, so "effect" does not also take "effects-stop"
    // and both must be listed. "log Day" picks out the day lines and drops any other log lines.
    std::vector<std::string> got =
        linesOf({"effects-stop", "effect", "store", "log Day", "scene"}, before);
    // Only the page's own lines: the new scene's set-up may add its own after them.
    auto opened = std::find(got.begin(), got.end(), want.back());
    // This has to be fatal: erasing from opened + 1 is undefined when the scene line was not
    // found.
    ASSERT_NE(opened, got.end());
    got.erase(opened + 1, got.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(store().getBool("TurnShow"));
}

// The first case stores day 1 but expects no day line, because the demo is chosen before the day
// matters. Day 3 leads to Screen1Pre and day 4 to Screen1. Scene names double as test names, so
// they must stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Visits, InstructionNextTest,
    ::testing::Values(NextCase{false, 1, {"store TurnShow=true"}, "Help"},
                      NextCase{true, 3, {"log Day number Tobren=3"}, "Screen1Pre"},
                      NextCase{true, 4, {"log Day number Tobren=4"}, "Screen1"}),
    [](const auto& p) { return std::string(p.param.scene); });

TEST_F(InstructionTest, BackReturnsToTheChoiceAndTheFirstCardThenGoesStraightToTheDay) {
    boot();
    tap(centreOf("playButton"));
    seconds(1.5);
    seconds(1.5);
    tap(centreOf("card1"));
    seconds(0.5);
    ASSERT_EQ(sceneName(), "Instruction");

    std::size_t before = trace().size();
    tap(centreOf("backButton"));
    EXPECT_EQ(sceneName(), "ChooseBunch");
    // "store" is among the requested kinds but absent from the expected lines, which proves that
    // Back writes nothing.
    EXPECT_EQ(linesOf({"effects-stop", "effect", "store", "scene"}, before),
              (std::vector<std::string>{"effects-stop", std::string("effect ") + kClick,
                                        "scene ChooseBunch"}));

    seconds(1.5);
    before = trace().size();
    tap(centreOf("card1"));
    EXPECT_EQ(sceneName(), "Screen1Pre");
    // The first tap on this card brought up the instruction page; this one must open the day
    // directly, with no transition line at all.
    EXPECT_TRUE(linesOf({"transition"}, before).empty());
    // The demo was never offered, and now never will be.
    EXPECT_FALSE(store().getBool("TurnShow"));
    EXPECT_EQ(count("scene", "Help"), 0);
}

struct PressCase {
    const char* button;
    const char* scene;
};

class InstructionPressTest : public InstructionTest,
                             public ::testing::WithParamInterface<PressCase> {};

// The change of scene applies at the end of the frame; by the button sound both buttons are
// already dead, so nothing can press them again before the page goes.
TEST_P(InstructionPressTest, EitherButtonDisablesBothBeforeTheSceneChanges) {
    const PressCase& c = GetParam();
    openInstruction();
    // Counts the callback's runs. Without the check on it below, a click that was never traced
    // would skip the expectations inside the lambda and the test would still pass.
    int seen = 0;
    // The hook is set after openInstruction because whenTraced has to follow boot(). It runs
    // inside the button handler, so the old scene is still current here.
    whenTraced("effect", kClick, [&] {
        ++seen;
        ASSERT_EQ(sceneName(), "Instruction");
        EXPECT_FALSE(nodeAs<engine::Menu>("menu")->isEnabled());
    });
    const std::size_t before = trace().size();
    tap(centreOf(c.button));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(sceneName(), c.scene);
    EXPECT_EQ(linesOf({"scene"}, before),
              (std::vector<std::string>{std::string("scene ") + c.scene}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, InstructionPressTest,
                         ::testing::Values(PressCase{"nextButton", "Help"},
                                           PressCase{"backButton", "ChooseBunch"}),
                         [](const auto& p) { return std::string(p.param.button); });

TEST_F(InstructionTest, DoubleTapOnNextOpensOneScene) {
    openInstruction();
    // The point is taken before the first tap, since the button may be gone by the second.
    const Vec2 next = centreOf("nextButton");
    const std::size_t before = trace().size();
    tap(next);
    tap(next);
    seconds(0.5);
    EXPECT_EQ(sceneName(), "Help");
    EXPECT_EQ(linesOf({"scene"}, before), (std::vector<std::string>{"scene Help"}));
    EXPECT_EQ(count("store", "TurnShow=true"), 1);
    EXPECT_EQ(count("effect", kClick), 1);
}

TEST_F(InstructionTest, MovedTouchesLogTheirPoint) {
    openInstruction();
    const std::size_t before = trace().size();
    // One step gives two logged points, the start at x = 400 and the end at x = 420, and moving a
    // finger must not leave the page.
    drag({400, 300}, {420, 300}, 1);
    EXPECT_EQ(linesOf({"log"}, before),
              (std::vector<std::string>{"log X=400.000000 ,Y=300.000000",
                                        "log X=420.000000 ,Y=300.000000"}));
    EXPECT_EQ(sceneName(), "Instruction");
}

}  // namespace
