// The machine choice: the cards' entrances, the three sparkles, the home button, the first
// card's way to the instruction page or the day, the unlock rule and the coming-soon card.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "engine/core/ParticleSystem.h"

namespace {

using engine::Vec2;
using menutest::kClick;

// Tests of behaviour at rest open the screen through openSettled; those that measure the entrances
// or the sparkles call openChooseBunch themselves and step the clock from the moment of opening.
// Stored values that a case needs are preset before either call, so the screen opens with them in
// place.
class ChooseBunchTest : public menutest::MenuTest {
  protected:
    // Cards come to rest 1.5 s after the screen opens.
    void openSettled(engine::Size window = {1024, 768}) {
        openChooseBunch(window);
        seconds(1.5);
    }
};

// The ASSERT leaves only this helper: a missing node is reported and not dereferenced, but the
// calling test runs on. The tolerance absorbs float rounding in scaled places and in action
// progress.
void expectAt(engine::Node* n, Vec2 p, float tolerance = 0.05f) {
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->position().x, p.x, tolerance) << n->name();
    EXPECT_NEAR(n->position().y, p.y, tolerance) << n->name();
}

TEST_F(ChooseBunchTest, CardsSlideInAndTheMiddleOneBounces) {
    // Unequal scales: x by 1136/1024, y by 640/768.
    const float sx = 1136.0f / 1024, sy = 640.0f / 768;
    openChooseBunch({1136, 640});
    // The pictures take the smaller scale, 640/768, for their width too, while their places below
    // are scaled by x and y separately.
    for (const char* n : {"card1", "card2", "card3", "home", "title"})
        EXPECT_FLOAT_EQ(node(n)->scaleX(), sy) << n;
    expectAt(node("title"), {512 * sx, 720 * sy});
    expectAt(node("home"), {75 * sx, 715 * sy});
    EXPECT_TRUE(traceHas("host", "BannerHide"));

    // Half way in: each card is midway between its start off screen and its place.
    untilOpenedPlus(0.35);
    // The entrance takes 0.7 s at an even speed, so 0.35 s is its midpoint. Card 1 is then at
    // design x (-320 + 180) / 2 = -70, still off screen. The sums are even, so the integer
    // divisions lose nothing.
    expectAt(node("card1"), {(-320 + 180) / 2 * sx, 340 * sy});
    expectAt(node("card2"), {515 * sx, (-660 + 340) / 2 * sy});
    expectAt(node("card3"), {(1350 + 850) / 2 * sx, 340 * sy});

    // Card 2 arrives at 0.7 s, then goes 10 up, back, 10 down and back, in 0.2 s each. The last
    // step, at 3.0 s, shows that it stays there. Times must rise, because a single opening is
    // played through all of them.
    struct Step {
        double at;
        float card2Y;
    } steps[] = {{0.7, 340}, {0.9, 350}, {1.1, 340}, {1.3, 330}, {1.5, 340}, {3.0, 340}};
    for (const Step& s : steps) {
        untilOpenedPlus(s.at);
        expectAt(node("card2"), {515 * sx, s.card2Y * sy});
        expectAt(node("card1"), {180 * sx, 340 * sy});
        expectAt(node("card3"), {850 * sx, 340 * sy});
    }
    // The bounce has to end, not repeat for ever: no action may be left on the card.
    EXPECT_EQ(node("card2")->runningActionCount(), 0u);
}

// `at` is in seconds after the screen opens; `design` is in 1024 x 768 coordinates and is scaled
// to the window by the test.
struct SparkleCase {
    double at;
    Vec2 design;
};

class ChooseBunchSparkleTest : public ChooseBunchTest,
                               public ::testing::WithParamInterface<SparkleCase> {};

TEST_P(ChooseBunchSparkleTest, SparkleAppearsOnTimeWithItsSoundAndLastsThreeSeconds) {
    const SparkleCase& c = GetParam();
    const float sx = 1136.0f / 1024, sy = 640.0f / 768;
    openChooseBunch({1136, 640});
    // Stopping one frame early and then running a single frame pins the sparkle to its exact
    // frame: it must be absent before and present after.
    untilOpenedPlus(c.at - 1.0 / 60);
    // Counted rather than taken as zero, because sparkles overlap: the one from 1.3 s lives until
    // 4.3 s, so the third case finds two already there at 2.2 s. None has expired by then, which
    // is why the sound count below can use the same number.
    const auto before = childrenNamed("sparkle").size();
    frames(1);
    const auto sparkles = childrenNamed("sparkle");
    ASSERT_EQ(sparkles.size(), before + 1);
    auto* newest = dynamic_cast<engine::ParticleSystem*>(sparkles.back());
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->file(), "Untitled 1.plist");
    EXPECT_EQ(newest->localZOrder(), 300);
    EXPECT_TRUE(newest->isVisible());
    EXPECT_FLOAT_EQ(newest->scaleX(), 1);  // placed at the screen point, unscaled
    expectAt(newest, {c.design.x * sx, c.design.y * sy});
    const std::vector<double> sounds = timesOf("effect", "switch.mp3");
    ASSERT_EQ(sounds.size(), before + 1);
    EXPECT_NEAR(sounds.back() - openedAt, c.at, 1e-6);

    // The sparkle is destroyed during this test, after which `newest` dangles; only the reference
    // may be asked whether the node still exists.
    engine::NodeRef<engine::Node> ref(newest);
    seconds(3.0 - 1.0 / 60);
    EXPECT_TRUE(ref);
    frames(1);
    EXPECT_FALSE(ref);
}

INSTANTIATE_TEST_SUITE_P(Sparkles, ChooseBunchSparkleTest,
                         ::testing::Values(SparkleCase{1.3, {512, 340}},
                                           SparkleCase{2.0, {180, 340}},
                                           SparkleCase{2.2, {850, 340}}),
                         [](const auto& p) { return "Sparkle" + std::to_string(p.index + 1); });

TEST_F(ChooseBunchTest, HomeAsksForAnInterstitialThenReturnsToTheTitle) {
    presetInstalled();
    openSettled();
    // The trace already holds lines from opening the screen. Remembering its length limits the
    // comparison to what the tap causes.
    const std::size_t before = trace().size();
    tap(centreOf("home"));
    EXPECT_EQ(sceneName(), "MainMenu");
    // The order matters as well as the content: effects are stopped before the click is played, so
    // the stop cannot cut the click off.
    EXPECT_EQ(linesOf({"host", "effects-stop", "effect", "scene"}, before),
              (std::vector<std::string>{"host IntertialCall", "effects-stop",
                                        std::string("effect ") + kClick, "host BannerShow_Footer",
                                        "scene MainMenu"}));
}

TEST_F(ChooseBunchTest, FirstCardOnAFreshInstallOpensTheInstructionPageThenTheDay) {
    openSettled();
    const std::size_t before = trace().size();
    tap(centreOf("card1"));
    EXPECT_FALSE(button("card1")->isEnabled());
    EXPECT_TRUE(store().getBool("showInstruction"));
    // The flag is stored before the page starts to slide in, so it is set even while the
    // transition is still running.
    EXPECT_EQ(linesOf({"effect", "store", "transition"}, before),
              (std::vector<std::string>{std::string("effect ") + kClick,
                                        "store showInstruction=true", "transition Instruction"}));
    // The page slides in over half a second; the choice stays the running scene till then.
    const double started = timesOf("transition", "Instruction").at(0);
    seconds(0.5);
    EXPECT_EQ(sceneName(), "Instruction");
    EXPECT_NEAR(timesOf("scene", "Instruction").at(0) - started, 0.5, 1e-6);

    // Second visit: straight to day 1.
    SceneManager::OnChooseBunch();
    // One frame lets the requested scene change apply before the cards are given their 1.5 s to
    // settle.
    frames(1);
    seconds(1.5);
    tap(centreOf("card1"));
    EXPECT_EQ(sceneName(), "Screen1Pre");
    // Both counts cover the whole trace, so 1 means that the first visit's page and store write
    // were not repeated by the second.
    EXPECT_EQ(count("transition", "Instruction"), 1);
    EXPECT_EQ(count("store", "showInstruction=true"), 1);
}

struct LeaveCase {
    const char* button;
    const char* next;  // the scene it leads to, as the trace names it
};

class ChooseBunchLeaveTest : public ChooseBunchTest,
                             public ::testing::WithParamInterface<LeaveCase> {};

// A card or button that changes the scene is dead by its button sound, before the change
// applies at the end of the frame, so a second press cannot open a second scene.
TEST_P(ChooseBunchLeaveTest, LeavingButtonDisablesItselfFirst) {
    const LeaveCase& c = GetParam();
    openSettled();
    // Expectations inside the callback would pass unnoticed if it never ran; this count proves
    // that the click was traced, and just once.
    int seen = 0;
    whenTraced("effect", kClick, [&] {
        ++seen;
        ASSERT_EQ(sceneName(), "ChooseBunch");
        EXPECT_FALSE(button(c.button)->isEnabled());
    });
    const std::size_t before = trace().size();
    tap(centreOf(c.button));
    // Card 1 needs this half second for the instruction page to slide in. Home has changed the
    // scene by then, and the wait would also reveal a second change.
    seconds(0.5);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(sceneName(), c.next);
    EXPECT_EQ(linesOf({"scene"}, before).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ChooseBunchLeaveTest,
                         ::testing::Values(LeaveCase{"card1", "Instruction"},
                                           LeaveCase{"home", "MainMenu"}),
                         [](const auto& p) { return std::string(p.param.button); });

struct DayCase {
    int day;
    const char* scene;
};

class ChooseBunchDayTest : public ChooseBunchTest, public ::testing::WithParamInterface<DayCase> {};

// The cases sit on both sides of the boundary: day 3 still opens Screen1Pre, day 4 is the first to
// open Screen1.
TEST_P(ChooseBunchDayTest, FirstCardAfterTheInstructionOpensTheStoredDay) {
    presetInstalled(0, GetParam().day);
    store().setBool("showInstruction", true);
    openSettled();
    tap(centreOf("card1"));
    EXPECT_EQ(sceneName(), GetParam().scene);
    EXPECT_TRUE(traced("transition").empty());
}

INSTANTIATE_TEST_SUITE_P(Days, ChooseBunchDayTest,
                         ::testing::Values(DayCase{1, "Screen1Pre"}, DayCase{3, "Screen1Pre"},
                                           DayCase{4, "Screen1"}, DayCase{15, "Screen1"}),
                         [](const auto& p) { return "Day" + std::to_string(p.param.day); });

// Either condition is enough to unlock: 5000 coins, or the stored status even with no coins. The
// message names the shortfall, so 4999 coins give 5000 - 4999 = 1.
struct UnlockCase {
    int coins;
    bool machineStatus;
    const char* message;  // null: the candy machine opens
};

class ChooseBunchUnlockTest : public ChooseBunchTest,
                              public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ChooseBunchUnlockTest, SecondCardOpensTheCandyMachineOnlyWhenUnlocked) {
    const UnlockCase& c = GetParam();
    presetInstalled(c.coins);
    if (c.machineStatus) store().setBool("MachineStatus", true);
    openSettled();
    // Taken after the presets, whose own store writes would otherwise break the check below that
    // the tap writes nothing.
    const std::size_t before = trace().size();
    tap(centreOf("card2"));
    EXPECT_EQ(linesOf({"effect"}, before).at(0), std::string("effect ") + kClick);
    // Unlocking by coins spends nothing and writes nothing.
    EXPECT_EQ(store().getInt("valuecoin"), c.coins);
    EXPECT_EQ(store().getBool("MachineStatus"), c.machineStatus);
    EXPECT_TRUE(linesOf({"store"}, before).empty());
    if (!c.message) {
        EXPECT_EQ(sceneName(), "Screen2");
        EXPECT_TRUE(linesOf({"message"}, before).empty());
        return;
    }
    EXPECT_EQ(sceneName(), "ChooseBunch");
    EXPECT_EQ(linesOf({"message"}, before),
              (std::vector<std::string>{std::string("message Gelarion | ") + c.message}));
    // The locked card stays alive and can be pressed again.
    EXPECT_TRUE(button("card2")->isEnabled());
    tap(centreOf("card2"));
    // Counted from the same starting point, so the first press's message is included and the
    // second press adds one.
    EXPECT_EQ(linesOf({"message"}, before).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Balances, ChooseBunchUnlockTest,
    ::testing::Values(UnlockCase{4999, false,
                                 "You need more 1 coins to unlock candy machine and or complete "
                                 "remaining days with previous machine"},
                      UnlockCase{0, false,
                                 "You need more 5000 coins to unlock candy machine and or "
                                 "complete remaining days with previous machine"},
                      UnlockCase{5000, false, nullptr}, UnlockCase{0, true, nullptr}),
    [](const auto& p) {
        // Test names must be unique within a suite. The suffix separates the two cases with 0
        // coins: 0Coins and 0CoinsUnlocked.
        return std::to_string(p.param.coins) + "Coins" + (p.param.machineStatus ? "Unlocked" : "");
    });

class ChooseBunchDamagedBalanceTest : public ChooseBunchTest,
                                      public ::testing::WithParamInterface<int> {};

// A negative balance counts as 0. Plain subtraction would ask for 5001 coins at -1, and would
// overflow an int at the lowest value.
TEST_P(ChooseBunchDamagedBalanceTest, ANegativeBalanceAsksForFiveThousandAndIsRepaired) {
    presetInstalled(GetParam());
    openSettled();
    const std::size_t before = trace().size();
    tap(centreOf("card2"));
    EXPECT_EQ(sceneName(), "ChooseBunch");
    EXPECT_EQ(linesOf({"message"}, before),
              (std::vector<std::string>{"message Gelarion | You need more 5000 coins to unlock "
                                        "candy machine and or complete remaining days with "
                                        "previous machine"}));
    EXPECT_EQ(store().getInt("valuecoin"), 0);
}

// The lowest int is written as a subtraction because 2147483648 does not fit an int, so negating
// that literal would give a wider type.
INSTANTIATE_TEST_SUITE_P(Balances, ChooseBunchDamagedBalanceTest,
                         ::testing::Values(-1, -2147483647 - 1));

// Coins and status would each unlock the second card, yet neither changes the third. The second
// tap shows that the card stays enabled after its message.
TEST_F(ChooseBunchTest, ThirdCardAlwaysAnnouncesMoreToCome) {
    presetInstalled(9999);
    store().setBool("MachineStatus", true);
    openSettled();
    const std::size_t before = trace().size();
    tap(centreOf("card3"));
    tap(centreOf("card3"));
    EXPECT_EQ(sceneName(), "ChooseBunch");
    EXPECT_EQ(linesOf({"effect", "message"}, before),
              (std::vector<std::string>{
                  std::string("effect ") + kClick, "message Gelarion | Comming Soon...",
                  std::string("effect ") + kClick, "message Gelarion | Comming Soon..."}));
}

TEST_F(ChooseBunchTest, MovedTouchesLogTheirPoint) {
    openSettled();
    const std::size_t before = trace().size();
    // Two steps split the way of 20 into tens, giving 500, 510 and 520 in x. The starting point is
    // logged too, and the release adds no fourth line.
    drag({500, 600}, {520, 620}, 2);
    EXPECT_EQ(linesOf({"log"}, before),
              (std::vector<std::string>{"log X=500.000000 ,Y=600.000000",
                                        "log X=510.000000 ,Y=610.000000",
                                        "log X=520.000000 ,Y=620.000000"}));
}

}  // namespace
