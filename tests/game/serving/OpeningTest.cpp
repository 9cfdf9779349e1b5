// The day's opening: day table, HUD, intro timeline, the opening step and the first-arrival
// chain of customers and orders.
#include <gtest/gtest.h>

#include "ServingTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

class OpeningTest : public servingtest::ServingTest {};

// seconds is the full time limit and target the number of customers to serve; sign is the picture
// shown during the intro.
struct DayCase {
    int day, seconds, target;
    const char* sign;
};

class DayOpeningTest : public OpeningTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayOpeningTest, DayTableSetsClockAndTarget) {
    const DayCase& c = GetParam();
    {
        openDay(c.day);
        EXPECT_TRUE(traceHas("log", "DayNumber=" + std::to_string(c.day)));
        EXPECT_EQ(ServingTestAccess::timeLeft(scene()), c.seconds);
        EXPECT_EQ(nodeAs<Label>("targetLabel")->string(), "0/" + std::to_string(c.target));
        // The clock stays blank through the intro, although the time left already holds the full
        // limit.
        EXPECT_EQ(nodeAs<Label>("clockLabel")->string(), "");
        EXPECT_EQ(nodeAs<Label>("scoreLabel")->string(), "0");
        EXPECT_EQ(nodeAs<Label>("coinLabel")->string(), "0");
        EXPECT_EQ(nodeAs<Sprite>("introSign")->file(), c.sign);
        // The first tick shows one second less than the limit.
        until(7.5);
        // Worked out from the limit: 160 s gives 159 and so 02:39, 280 s gives 04:39 and 600 s
        // gives 09:59.
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d", (c.seconds - 1) / 60, (c.seconds - 1) % 60);
        EXPECT_EQ(nodeAs<Label>("clockLabel")->string(), clock);
    }
}

// The three rows allow eight seconds per customer: 160 / 20, 280 / 35 and 600 / 75.
INSTANTIATE_TEST_SUITE_P(Table, DayOpeningTest,
                         ::testing::Values(DayCase{4, 160, 20, "Alert_Text_1_4-ipad.png"},
                                           DayCase{7, 280, 35, "Alert_Text_1_7-ipad.png"},
                                           DayCase{15, 600, 75, "Alert_Text_1_15-ipad.png"}),
                         [](const auto& i) { return "day" + std::to_string(i.param.day); });

// The opening comes in two stages. At 6.5 s the veil goes, the machine is built and the top menu
// is enabled; at 7.5 s the sign goes and touch comes on. Each stage is checked one frame before
// and in its own frame, so a shift of a single frame fails.
TEST_F(OpeningTest, IntroTimelineAndTouchComingOn) {
    openDay(4);
    ServingScene& s = scene();
    EXPECT_FALSE(ServingTestAccess::touchOn(s));
    EXPECT_FALSE(nodeAs<Menu>("topMenu")->isEnabled());
    EXPECT_EQ(node("coneHotspot"), nullptr);
    until(6.5 - 1.0 / 60);
    EXPECT_NE(node("introVeil"), nullptr);
    EXPECT_EQ(node("container1"), nullptr);
    until(6.5);
    // The veil is gone and the opening step has built the machine.
    EXPECT_EQ(node("introVeil"), nullptr);
    EXPECT_TRUE(nodeAs<Menu>("topMenu")->isEnabled());
    for (const char* n :
         {"coneHotspot", "dustbinHotspot", "container3", "lowerLayer2", "upperLayer1", "creamTub2",
          "machineHotspot9", "customerBody1", "customerFace1"})
        EXPECT_NE(node(n), nullptr) << n;
    // Built but hidden, unlike before 6.5 s, when the node does not exist at all. Cones appear
    // later by being made visible.
    EXPECT_FALSE(node("container1")->isVisible());
    EXPECT_FALSE(node("machineHotspot5")->isVisible());
    EXPECT_TRUE(node("creamTub1")->isVisible());
    EXPECT_FALSE(ServingTestAccess::touchOn(s));
    until(7.5 - 1.0 / 60);
    EXPECT_FALSE(ServingTestAccess::touchOn(s));
    EXPECT_NE(node("introSign"), nullptr);
    until(7.5);
    EXPECT_TRUE(ServingTestAccess::touchOn(s));
    EXPECT_EQ(node("introSign"), nullptr);
}

TEST_F(OpeningTest, TouchesBeforeTheIntroEndsAreIgnored) {
    openDay(4);
    // The cone hotspot exists from 6.5 s, so a tap at 7.0 s meets a real target and is ignored
    // just because touch is still off. The same tap after 7.5 s is the counterpart that proves the
    // position right.
    until(7.0);
    clearTrace();
    tap(at("coneHotspot"));
    EXPECT_TRUE(traced("log").empty());
    EXPECT_FALSE(node("container1")->isVisible());
    until(7.6);
    tap(at("coneHotspot"));
    EXPECT_TRUE(node("container1")->isVisible());
}

TEST_F(OpeningTest, FirstCustomersArriveAndOrderOnTheChain) {
    openDay(4);
    // Each customer walks in 2 s after the previous slot's order, for example 9.2 to 11.2. The
    // order follows 2.7 s after walking in, but 2.5 s for slot 2. All rows run in one scene, so
    // they must stay in order of time.
    struct Step {
        int slot;
        double walksIn, orders;
    } steps[] = {{1, 6.5, 9.2}, {2, 11.2, 13.7}, {3, 15.7, 18.4}, {4, 20.4, 23.1}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.slot);
        std::string body = "customerBody" + std::to_string(st.slot);
        std::string bubble = "orderBubble" + std::to_string(st.slot);
        until(st.walksIn - 1.0 / 60);
        EXPECT_EQ(node(body), nullptr);
        until(st.walksIn);
        ASSERT_NE(node(body), nullptr);
        until(st.orders - 1.0 / 60);
        EXPECT_EQ(node(bubble), nullptr);
        EXPECT_FALSE(slot(st.slot).orderActive);
        EXPECT_EQ(slot(st.slot).orderLower, 1);  // all order fields read 1 before a first order
        EXPECT_EQ(slot(st.slot).orderUpper, 1);
        until(st.orders);
        ASSERT_NE(node(bubble), nullptr);
        EXPECT_TRUE(slot(st.slot).orderActive);
        EXPECT_EQ(slot(st.slot).patience, 25);
        // The order is read back from the slot instead of being fixed here, so the log line and
        // both cream pictures are checked against whatever this customer asked for.
        const SlotState& c = slot(st.slot);
        char line[80];
        // The spelling has to match the scene's log line letter for letter.
        std::snprintf(line, sizeof line, "Cutomer%d ---> CreamNo=%d and CreamUpperNo=%d", st.slot,
                      c.orderLower, c.orderUpper);
        EXPECT_TRUE(traceHas("log", line));
        EXPECT_EQ(nodeAs<Sprite>("orderLowerPic" + std::to_string(st.slot))->file(),
                  "ice-cream_1_" + std::to_string(c.orderLower) + "-ipad.png");
        EXPECT_EQ(nodeAs<Sprite>("orderUpperPic" + std::to_string(st.slot))->file(),
                  "ice-cream_2_" + std::to_string(c.orderUpper) + "-ipad.png");
        EXPECT_NE(node("meterBar" + std::to_string(st.slot)), nullptr);
        EXPECT_NE(node("meterFrame" + std::to_string(st.slot)), nullptr);
    }
    // The first customer stands at (890, 120) 2.5 s after starting to walk.
    EXPECT_EQ(node("customerBody1")->position(), (Vec2{890, 120}));
}

}  // namespace

namespace {

// A HUD node lands at sm * x + extra * anchor: the design is scaled uniformly, and each group is
// then shifted by its share of the spare width. Here sm is 0.8333 and extra 0.2760, so scoreIcon
// goes to 931.9 and coinLabel to 998.5. Both use anchor 840, so their distance is just scaled,
// from 80 to 66.7.
TEST_F(OpeningTest, WideWindowMovesEachHudGroupByItsAnchor) {
    openDay(4, {1136, 640});
    float sx = 1136.0f / 1024, sm = 640.0f / 768, extra = sx - sm;
    struct Case {
        const char* name;
        // x and y are design positions at 1024 x 768. Nodes of one group share an anchor; where
        // the anchor equals x, the result is simply sx * x.
        float x, y, anchor;
    } cases[] = {{"scoreIcon", 840, 595, 840},
                 {"coinLabel", 920, 707, 840},
                 {"clockIcon", 270, 705, 270},
                 {"targetLabel", 638, 707, 555}};
    for (const Case& c : cases) {
        Vec2 p = node(c.name)->position();
        EXPECT_NEAR(p.x, sm * c.x + extra * c.anchor, 1e-3) << c.name;
        EXPECT_NEAR(p.y, sm * c.y, 1e-3) << c.name;
    }
    // Counter and customers keep their shape with the uniform mapping.
    until(9.0);
    EXPECT_NEAR(node("customerBody1")->position().x, 890 * sm + extra * 520, 1e-2);
    EXPECT_FLOAT_EQ(node("customerBody1")->scaleX(), sm);
}

// stored is the BGNO value before the launch and storedAfter the one expected once the scene has
// opened; the window decides between the two families of picture names.
struct BackgroundCase {
    int stored;
    Size window;
    const char* picture;
    int storedAfter;
};

class StoredBackgroundTest : public OpeningTest,
                             public ::testing::WithParamInterface<BackgroundCase> {};

// A number with no picture shipped would stop the day with an asset error at every launch; it
// reads as the scene's own background instead, repaired in the store and logged once.
TEST_P(StoredBackgroundTest, StoredNumberPicksAShippedPictureOrTheScenesOwn) {
    const BackgroundCase& c = GetParam();
    // Must come before openDay(), because the scene picks its background while opening.
    store().setInt("BGNO", c.stored);
    openDay(4, c.window);
    EXPECT_EQ(nodeAs<Sprite>("background")->file(), c.picture);
    EXPECT_EQ(eng().store().getInt("BGNO"), c.storedAfter);
    int logged = 0;
    // Adds 1 for each log line that mentions BGNO, so a repair logged twice would fail as well as
    // one not logged.
    for (const std::string& l : traced("log")) logged += l.find("BGNO=") != std::string::npos;
    EXPECT_EQ(logged, c.stored == c.storedAfter ? 0 : 1);
}

// 0 already stands for the scene's own picture, so it is kept without a log line. 4 is kept and 5
// is the first number above it to be repaired; -7 and the largest int cover the far ends.
INSTANTIATE_TEST_SUITE_P(
    Numbers, StoredBackgroundTest,
    ::testing::Values(BackgroundCase{3, {1024, 768}, "BG_Splash_1_3-ipad.jpg", 3},
                      BackgroundCase{4, {1136, 640}, "i_BG_Splash_1_4-hd.jpg", 4},
                      BackgroundCase{0, {1024, 768}, "BG_Splash_1_1-ipad.jpg", 0},
                      BackgroundCase{5, {1024, 768}, "BG_Splash_1_1-ipad.jpg", 0},
                      BackgroundCase{-7, {1136, 640}, "i_BG_Splash_1_1-hd.jpg", 0},
                      BackgroundCase{2147483647, {1024, 768}, "BG_Splash_1_1-ipad.jpg", 0}),
    [](const auto& i) {
        // Test names may not contain a minus sign, so it is spelled out.
        return (i.param.stored < 0 ? "minus" + std::to_string(-i.param.stored)
                                   : std::to_string(i.param.stored)) +
               (i.param.window.width == 1136 ? "Wide" : "");
    });

}  // namespace

namespace {

// The HUD texts scale once with the window, as their icons do: on every window a text keeps
// the size it has at 1024 x 768 relative to its icon (the font measures in whole points, hence
// the tolerance).
class HudScaleTest : public OpeningTest, public ::testing::WithParamInterface<Size> {};

// Compares two ratios of text to icon: on screen from the bounding boxes, and in the design from
// the font measured at designSize against the icon's texture. Scaling the text twice would leave
// the first ratio wrong by the factor scale, for example doubled at 2048 x 1536.
TEST_P(HudScaleTest, HudTextKeepsItsSizeRelativeToItsIcon) {
    const Size window = GetParam();
    openDay(4, window);
    struct Pair {
        const char* label;
        const char* icon;
        float designSize;
    } pairs[] = {{"scoreLabel", "scoreIcon", 25},
                 {"coinLabel", "coinIcon", 25},
                 {"targetLabel", "targetIcon", 24}};
    // The smaller factor wins, so 1136 x 640 gives 0.833 from its height and 768 x 1024 gives 0.75
    // from its width.
    const float scale = std::min(window.width / 1024, window.height / 768);
    for (const Pair& p : pairs) {
        const Label* label = nodeAs<Label>(p.label);
        const Sprite* icon = nodeAs<Sprite>(p.icon);
        const Size design =
            Engine::current().fonts().measure(label->fontFile(), p.designSize, label->string());
        const Rect text = label->boundingBox(), badge = icon->boundingBox();
        // Two points on screen, expressed as a share of the icon's height on screen, since the
        // values compared are ratios. Smaller windows therefore get a wider tolerance.
        const float tolerance = 2.0f / (scale * static_cast<float>(icon->texture()->height));
        EXPECT_NEAR(text.size.width / badge.size.width,
                    design.width / static_cast<float>(icon->texture()->width), tolerance)
            << p.label;
        EXPECT_NEAR(text.size.height / badge.size.height,
                    design.height / static_cast<float>(icon->texture()->height), tolerance)
            << p.label;
    }
}

// At 1024 x 768 the scale is 1 and a text scaled twice would look right, so the other sizes do the
// real work, with scales both above and below 1.
INSTANTIATE_TEST_SUITE_P(Windows, HudScaleTest,
                         ::testing::Values(Size{1024, 768}, Size{2048, 1536}, Size{1136, 640},
                                           Size{768, 1024}, Size{2732, 2048}),
                         [](const auto& i) {
                             // The casts keep a decimal point out of the test name, where it is
                             // not allowed.
                             return std::to_string(static_cast<int>(i.param.width)) + "x" +
                                    std::to_string(static_cast<int>(i.param.height));
                         });

}  // namespace
