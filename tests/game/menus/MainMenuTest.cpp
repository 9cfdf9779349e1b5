// The title screen: first-open defaults, layout on wide and 4:3 screens, its animations, Play
// with its sparkle and delay, and the promotion buttons.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "engine/core/GridNode.h"
#include "game/menus/MainMenu.h"
#include "game/shell/InterfaceJNI.h"

namespace {

using engine::Vec2;
using menutest::kMusic;

// Boots the game to its title screen and checks what it stores, where it places things and how it
// moves over virtual time. Animation tests step to absolute times and sample positions, pictures
// or scales there. Play is followed through its delayed change to the machine choice, with the
// delay read from trace times, while the promotion buttons are compared with a direct call of the
// bridge function behind them.
class MainMenuTest : public menutest::MenuTest {};

void expectAt(engine::Node* n, Vec2 p, float tolerance = 0.05f) {
    // A fatal failure in a helper returns from the helper only: a missing node is reported without
    // being dereferenced, and the calling test goes on.
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->position().x, p.x, tolerance) << n->name();
    EXPECT_NEAR(n->position().y, p.y, tolerance) << n->name();
}

TEST_F(MainMenuTest, FirstOpeningWritesItsDefaultsAndStartsTheMusicOnce) {
    boot();
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_EQ(store().getInt("IsFirstAttttttt"), 1);
    EXPECT_TRUE(store().getBool("SoundOn"));
    // The title's own defaults come after the launch's, in this order.
    EXPECT_EQ(linesOf({"store"}),
              (std::vector<std::string>{"store IsFirstTime=true", "store valuecoin=0",
                                        "store M1_DayNumber=1", "store M2_DayNumber=16",
                                        "store IsFirstAttttttt=1", "store SoundOn=true"}));
    EXPECT_EQ(traced("music"), (std::vector<std::string>{std::string("play ") + kMusic}));
    EXPECT_EQ(sprite("soundButton")->file(), "BT_Sound_On_1_2-ipad.png");
    EXPECT_TRUE(traceHas("host", "BannerShow_Footer"));
}

// Leaves through Play and comes back through the home button, so the title is set up twice in one
// run. The counts cover the whole trace: two MainMenu scenes, but one write of each default and a
// single play line.
TEST_F(MainMenuTest, SecondOpeningNeitherRewritesDefaultsNorRestartsPlayingMusic) {
    boot();
    tap(centreOf("playButton"));
    seconds(1.5);
    ASSERT_EQ(sceneName(), "ChooseBunch");
    tap(centreOf("home"));
    ASSERT_EQ(sceneName(), "MainMenu");
    EXPECT_EQ(count("scene", "MainMenu"), 2);
    EXPECT_EQ(count("store", "IsFirstAttttttt=1"), 1);
    EXPECT_EQ(count("store", "SoundOn=true"), 1);
    EXPECT_EQ(traced("music"), (std::vector<std::string>{std::string("play ") + kMusic}));
    EXPECT_TRUE(eng().sound().isBackgroundMusicPlaying());
}

struct PlacementCase {
    engine::Size window;
    Vec2 coin, dustbin, counter, machine;
};

class MainMenuPlacementTest : public MainMenuTest,
                              public ::testing::WithParamInterface<PlacementCase> {};

// Only the coin and dustbin follow the wide-screen shift; counter and machine stay stretched.
TEST_P(MainMenuPlacementTest, CoinAndDustbinShiftOnlyOnWideScreens) {
    const PlacementCase& c = GetParam();
    boot(c.window);
    expectAt(node("coin"), c.coin);
    expectAt(node("dustbin"), c.dustbin);
    expectAt(node("counter"), c.counter);
    expectAt(node("machine"), c.machine);
    expectAt(node("machineAnimated"), c.machine);
}

// The 2048x1536 row is twice the design, so the coin's design point is (565, 170) and the
// counter's (330, 130). At 1136x640 the coin's x is scaled by the height factor and then shifted,
// 565 * 0.8333 + 91.09 = 561.93, while the counter is stretched, 330 * 1.1094 = 366.09. The tall
// 768x1024 window gets no shift: 565 * 0.75 = 423.75.
INSTANTIATE_TEST_SUITE_P(
    Windows, MainMenuPlacementTest,
    ::testing::Values(
        // 16:9: d = (1136/1024 - 640/768) * 330 = 91.09
        PlacementCase{{1136, 640},
                      {561.93f, 141.67f},
                      {246.09f, 55.0f},
                      {366.09f, 108.33f},
                      {366.09f, 295.83f}},
        PlacementCase{{2048, 1536}, {1130, 340}, {372, 132}, {660, 260}, {660, 710}},
        PlacementCase{
            {768, 1024}, {423.75f, 226.67f}, {139.5f, 88}, {247.5f, 173.33f}, {247.5f, 473.33f}}),
    [](const auto& p) {
        // The casts drop the decimals to_string would print for a float; a dot is not allowed in a
        // test name.
        return std::to_string(static_cast<int>(p.param.window.width)) + "x" +
               std::to_string(static_cast<int>(p.param.window.height));
    });

TEST_F(MainMenuTest, TitleDropsInAndBouncesTwice) {
    boot({2048, 1536});
    // The title starts above the window's top edge at y = 1536, so it is out of sight at first.
    expectAt(node("title"), {1500, 2000});
    struct Step {
        double at;
        float y;
    } steps[] = {{0.4, 1130}, {0.9, 1160}, {1.4, 1130}, {1.9, 1160}, {2.4, 1130}, {5.0, 1130}};
    for (const Step& s : steps) {
        // Waiting for the difference to now() aims at an absolute time, so rounding to whole
        // frames does not add up from step to step. The title lands at 1130 by 0.4 s, rises to
        // 1160 twice and rests from 2.4 s on.
        seconds(s.at - now());
        expectAt(node("title"), {1500, s.y}, 0.5f);
    }
    // The drop and bounces must end by themselves; an action still running would mean the motion
    // repeats.
    EXPECT_EQ(node("title")->runningActionCount(), 0u);
}

TEST_F(MainMenuTest, MachineAndCustomerPlayTheirFramesForever) {
    boot();
    struct Frame {
        double at;
        const char* machine;
        const char* customer;
    } frames[] = {{0.4, "Mencine_1_2-ipad.png", "Custermer_1_2-ipad.png"},
                  {1.2, "Mencine_1_3-ipad.png", "Custermer_1_3-ipad.png"},
                  {2.0, "Mencine_1_5-ipad.png", "Custermer_1_4-ipad.png"},
                  {2.8, "Mencine_1_2-ipad.png", "Custermer_1_5-ipad.png"},
                  {3.6, "Mencine_1_3-ipad.png", "Custermer_1_6-ipad.png"},
                  {4.4, "Mencine_1_5-ipad.png", "Custermer_1_2-ipad.png"}};
    // Samples lie 0.8 s apart and each finds the next picture. The machine cycles through three
    // (2, 3, 5) and is back at its first by 2.8 s; the customer cycles through five (2 to 6) and
    // is back by 4.4 s. The two loops are thus checked past their wrap.
    for (const Frame& f : frames) {
        seconds(f.at - now());
        EXPECT_EQ(sprite("machineAnimated")->file(), f.machine) << f.at;
        EXPECT_EQ(sprite("customer2")->file(), f.customer) << f.at;
    }
    // The still pictures under and over them never change.
    EXPECT_EQ(sprite("machine")->file(), "Mencine_1_1-ipad.png");
    EXPECT_EQ(sprite("customer1")->file(), "Custermer_1_1-ipad.png");
    EXPECT_EQ(sprite("customer3")->file(), "Custermer_1_7-ipad.png");
}

TEST_F(MainMenuTest, ThirdCustomerBlinksEveryTwoSeconds) {
    boot();
    struct Sample {
        double at;
        bool visible;
    } samples[] = {{1.9, true}, {2.1, false}, {3.9, false}, {4.1, true}, {6.1, false}};
    // The samples bracket the switches at 2 s and 4 s by a tenth of a second each way, with one
    // more just after 6 s. The neighbouring customer has to stay visible throughout.
    for (const Sample& s : samples) {
        seconds(s.at - now());
        EXPECT_EQ(node("customer3")->isVisible(), s.visible) << s.at;
        EXPECT_TRUE(node("customer2")->isVisible());
    }
}

TEST_F(MainMenuTest, PromotionButtonsPulseBetweenEightAndNineTenthsOfScaleMin) {
    boot({2048, 1536});
    struct Sample {
        double at;
        float scale;
    } samples[] = {{0.0, 1.0f}, {0.5, 1.6f}, {1.0, 1.8f}, {1.5, 1.6f}, {2.0, 1.8f}};
    // At this window size both axis factors are 2, so the pulse runs between 0.8 * 2 = 1.6 and 0.9
    // * 2 = 1.8, half a second each way. It starts from the unscaled 1.0, which the later swings
    // never return to.
    for (const Sample& s : samples) {
        seconds(s.at - now());
        for (const char* name : {"promoButton1", "promoButton2"}) {
            EXPECT_NEAR(node(name)->scaleX(), s.scale, 0.01f) << name << " at " << s.at;
            EXPECT_NEAR(node(name)->scaleY(), s.scale, 0.01f) << name << " at " << s.at;
        }
    }
}

TEST_F(MainMenuTest, SoundButtonSitsInsideAWavingGrid) {
    boot();
    frames(1);
    auto* grid = nodeAs<engine::GridNode>("soundGrid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(node("soundButton")->parent(), grid);
    EXPECT_EQ(node("soundButton")->localZOrder(), 10);
    EXPECT_NE(grid->waveField(), nullptr);
    expectAt(node("soundButton"), {125, 700});
}

TEST_F(MainMenuTest, PlaySparklesRightOfTheButtonAndOpensTheMachineChoiceAfterOneAndAHalfSeconds) {
    boot({2048, 1536});
    tap(centreOf("playButton"));
    auto* sparkle = nodeAs<engine::ParticleSystem>("playSparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->file(), "play_sparkle.plist");
    EXPECT_EQ(sparkle->localZOrder(), 300);
    EXPECT_TRUE(sparkle->isVisible());
    EXPECT_FLOAT_EQ(sparkle->scaleX(), 2);
    // The sparkle's centre is 90 to the right of x = 1760 at this doubled size.
    expectAt(sparkle, {1760 + 90, 410});
    EXPECT_FALSE(button("playButton")->isEnabled());
    // Play has its own sound and no button click.
    EXPECT_EQ(traced("effect"), (std::vector<std::string>{"lets_play.mp3"}));

    seconds(1.5);
    EXPECT_EQ(sceneName(), "ChooseBunch");
    const double played = timesOf("effect", "lets_play.mp3").at(0);
    // The delay is the difference of two trace times, so the time the tap itself takes does not
    // count.
    EXPECT_NEAR(timesOf("scene", "ChooseBunch").at(0) - played, 1.5, 1e-6);
}

TEST_F(MainMenuTest, SecondTapOnPlayBeforeTheChangeDoesNothing) {
    boot();
    const Vec2 play = centreOf("playButton");
    tap(play);
    seconds(0.5);
    // Half a second in, the change is still pending. If this tap restarted the delay, the scene
    // would open about 2 s after the first sound instead of 1.5 s, which the last check would
    // catch.
    tap(play);
    seconds(1.5);
    EXPECT_EQ(sceneName(), "ChooseBunch");
    EXPECT_EQ(count("effect", "lets_play.mp3"), 1);
    EXPECT_EQ(count("scene", "ChooseBunch"), 1);
    EXPECT_NEAR(timesOf("scene", "ChooseBunch").at(0) - timesOf("effect", "lets_play.mp3").at(0),
                1.5, 1e-6);
}

// bridge is a plain function pointer, so the test can make the same call without the button;
// hostMethod is the name the trace shows for it.
struct PromoCase {
    const char* button;
    void (*bridge)();
    const char* hostMethod;
};

class MainMenuPromoTest : public MainMenuTest, public ::testing::WithParamInterface<PromoCase> {};

TEST_P(MainMenuPromoTest, PromotionButtonOnlyCallsTheBridge) {
    const PromoCase& c = GetParam();
    presetInstalled();
    boot();
    frames(1);
    const std::size_t before = trace().size();
    tap(centreOf(c.button));
    // Copied before the direct call below, which appends to the same trace.
    const std::vector<std::string> tapped = linesFrom(before);

    // The same lines as the bridge call alone: no sound, no store write, no other effect.
    const std::size_t direct = trace().size();
    c.bridge();
    EXPECT_EQ(tapped, linesFrom(direct));
    // The range starts before the tap and includes the direct call, hence the same line twice: one
    // from the button and one from the bridge.
    EXPECT_EQ(linesOf({"host"}, before),
              (std::vector<std::string>{std::string("host ") + c.hostMethod,
                                        std::string("host ") + c.hostMethod}));
    EXPECT_TRUE(linesOf({"effect", "store", "music", "message"}, before).empty());
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_TRUE(button("playButton")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MainMenuPromoTest,
    ::testing::Values(PromoCase{"promoButton1", InterfaceJNI::MoreGame1, "MoreGame1"},
                      PromoCase{"promoButton2", InterfaceJNI::MoreGame2, "MoreGame2"}),
    [](const auto& p) { return std::string(p.param.hostMethod); });

}  // namespace
