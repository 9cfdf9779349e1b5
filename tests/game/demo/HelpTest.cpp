// The guided demo: its script to the frame, the creams built equal to customer 1's order,
// touches that change nothing, the back button, the day it ends in, and nothing stored.
#include <gtest/gtest.h>

#include "../serving/ServingTestSupport.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

class HelpTest : public servingtest::ServingTest {
  protected:
    HelpTest() { opens = {&SceneManager::OnHelp, "Help"}; }

    // The last frame before `t`, then the frame at `t`.
    void justBefore(double t) { until(t - kFrame); }
    Vec2 pos(const char* name) { return node(name)->position(); }
    bool shows(const char* name) { return node(name) && node(name)->isVisible(); }
    std::string picture(const char* name) { return nodeAs<Sprite>(name)->file(); }
    std::string text(const char* name) { return nodeAs<Label>(name)->string(); }
};

TEST_F(HelpTest, SetUpShowsOnlyTheSceneryClockIconAndDemoLabel) {
    openDay(1);
    EXPECT_EQ(node("introSign"), nullptr);
    EXPECT_EQ(node("introVeil"), nullptr);
    EXPECT_EQ(node("infoSign"), nullptr);
    for (const char* n :
         {"scoreIcon", "scoreLabel", "coinIcon", "coinLabel", "targetIcon", "targetLabel"}) {
        ASSERT_NE(node(n), nullptr) << n;
        EXPECT_FALSE(node(n)->isVisible()) << n;
    }
    for (const char* n : {"scoreLabel", "coinLabel", "targetLabel"}) EXPECT_EQ(text(n), "-") << n;
    EXPECT_TRUE(shows("clockIcon"));
    EXPECT_EQ(pos("clockIcon"), (Vec2{570, 705}));
    auto* demo = nodeAs<Label>("clockLabel");
    EXPECT_TRUE(demo->isVisible());
    EXPECT_EQ(demo->string(), "Demo Level");
    EXPECT_EQ(demo->position(), (Vec2{600, 707}));
    EXPECT_EQ(demo->fontSize(), 30);
    EXPECT_EQ(demo->color(), (Color3{0, 0, 0}));
    EXPECT_EQ(demo->localZOrder(), 10);
    for (const char* n : {"background", "counter", "machine", "machineEye", "dustbin"})
        EXPECT_TRUE(shows(n)) << n;
    EXPECT_FALSE(nodeAs<Menu>("topMenu")->isEnabled());
    EXPECT_FALSE(ServingTestAccess::touchOn(scene()));
    EXPECT_TRUE(traceHas("host", "BannerHide"));
}

TEST_F(HelpTest, ScriptRunsToTheFrame) {
    openDay(1);
    justBefore(1.0);
    EXPECT_EQ(node("arrow"), nullptr);
    EXPECT_FALSE(nodeAs<Menu>("topMenu")->isEnabled());
    until(1.0);
    EXPECT_TRUE(nodeAs<Menu>("topMenu")->isEnabled());
    EXPECT_EQ(picture("arrow"), "Arrow_1_2-ipad.png");
    EXPECT_EQ(pos("arrow"), (Vec2{380, 385}));
    ASSERT_NE(node("customerBody1"), nullptr);
    EXPECT_NE(node("coneHotspot"), nullptr);
    EXPECT_NE(node("machineHotspot9"), nullptr);
    EXPECT_EQ(node("container1"), nullptr);
    // The arrow bobs: ten moves of 0.5 s, up and down again.
    for (int i = 1; i <= 10; ++i) {
        until(1.0 + 0.5 * i);
        EXPECT_EQ(pos("arrow"), (i % 2 ? Vec2{380, 405} : Vec2{380, 385})) << "move " << i;
    }
    EXPECT_EQ(pos("customerBody1"), (Vec2{890, 120}));

    // 3.7 s, inside the bobbing: the order with 20 units of patience, and nobody else comes.
    EXPECT_TRUE(slot(1).orderActive);
    EXPECT_NE(node("orderUpperPic1"), nullptr);
    EXPECT_TRUE(shows("orderUpperPic1"));

    // 6 s: the cone at the stack, which goes to machine place 1 in 1 s.
    until(6.0);
    EXPECT_FALSE(shows("arrow"));
    ASSERT_TRUE(shows("container1"));
    EXPECT_EQ(pos("container1"), (Vec2{378, 287}));
    EXPECT_FALSE(shows("container2"));
    EXPECT_FALSE(shows("lowerLayer1"));
    EXPECT_TRUE(shows("creamTub1"));
    until(7.0);
    EXPECT_EQ(pos("container1"), (Vec2{476, 219}));

    // 11 s: the ordered lower cream, and the arrow sweeps over the machine.
    justBefore(11.0);
    EXPECT_FALSE(shows("lowerLayer1"));
    EXPECT_FALSE(shows("arrow"));
    until(11.0);
    EXPECT_TRUE(shows("lowerLayer1"));
    EXPECT_FALSE(shows("upperLayer1"));
    EXPECT_TRUE(shows("arrow"));
    EXPECT_EQ(pos("arrow"), (Vec2{523, 395}));
    for (int i = 1; i <= 6; ++i) {
        until(11.0 + 0.5 * i);
        EXPECT_EQ(pos("arrow"), (i % 2 ? Vec2{471, 395} : Vec2{567, 395})) << "sweep " << i;
        if (i == 1) {
            justBefore(12.0);
            EXPECT_FALSE(shows("upperLayer1"));
            until(12.0);
            EXPECT_TRUE(shows("upperLayer1"));  // 12 s: the ordered upper cream
        }
    }

    // 15 s: the cone is carried off, the coin display shows.
    justBefore(15.0);
    EXPECT_FALSE(shows("coinIcon"));
    EXPECT_EQ(node("servedCoin"), nullptr);
    until(15.0);
    EXPECT_TRUE(shows("coinIcon"));
    EXPECT_TRUE(shows("coinLabel"));
    EXPECT_EQ(text("coinLabel"), "-");
    EXPECT_FALSE(shows("arrow"));
    ASSERT_NE(node("servedCoin"), nullptr);
    EXPECT_FALSE(shows("servedCoin"));
    EXPECT_EQ(pos("servedCoin"), (Vec2{890, 120}));

    // 16.5 s: the cone has reached the customer and the served coin shows there, then goes to
    // its spot and on to the coin display.
    justBefore(16.5);
    EXPECT_FALSE(shows("servedCoin"));
    EXPECT_NE(pos("container1"), (Vec2{800, 162}));
    until(16.5);
    EXPECT_TRUE(shows("servedCoin"));
    for (const char* n : {"container1", "lowerLayer1", "upperLayer1"})
        EXPECT_EQ(pos(n), (Vec2{800, 162})) << n;
    until(18.0);
    EXPECT_EQ(pos("servedCoin"), (Vec2{735, 145}));
    until(19.0);
    EXPECT_EQ(pos("servedCoin"), (Vec2{735, 145}));

    // 20.5 s: the coin sound and "5" on the coin display.
    justBefore(20.5);
    EXPECT_EQ(effectCount("Earn Coin.mp3"), 0);
    EXPECT_EQ(text("coinLabel"), "-");
    until(20.5);
    EXPECT_EQ(effectCount("Earn Coin.mp3"), 1);
    EXPECT_EQ(text("coinLabel"), "5");
    EXPECT_EQ(node("servedCoin"), nullptr);

    // 21.5 s: the stored day opens; customer 1 is still waiting, and came alone.
    justBefore(21.5);
    EXPECT_EQ(sceneName(), "Help");
    EXPECT_TRUE(slot(1).orderActive);
    EXPECT_EQ(slot(1).patience, 3);
    EXPECT_EQ(node("customerBody2"), nullptr);
    EXPECT_FALSE(traceHas("log", "Day number Tobren=1"));
    until(21.5);
    EXPECT_EQ(sceneName(), "Screen1Pre");
    EXPECT_TRUE(traceHas("log", "Day number Tobren=1"));
}

class HelpSeedTest : public HelpTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(HelpSeedTest, CreamsShownEqualCustomerOnesOrder) {
    openDay(1);
    eng().random().seed(GetParam());
    until(12.0);
    const SlotState& s = slot(1);
    EXPECT_TRUE(traceHas("log", "Cutomer1 ---> CreamNo=" + std::to_string(s.orderLower) +
                                    " and CreamUpperNo=" + std::to_string(s.orderUpper)));
    EXPECT_EQ(picture("lowerLayer1"), "ice-cream_1_" + std::to_string(s.orderLower) + "-ipad.png");
    EXPECT_EQ(picture("upperLayer1"), "ice-cream_2_" + std::to_string(s.orderUpper) + "-ipad.png");
    EXPECT_EQ(picture("orderLowerPic1"), picture("lowerLayer1"));
    EXPECT_EQ(picture("orderUpperPic1"), picture("upperLayer1"));
}

INSTANTIATE_TEST_SUITE_P(Seeds, HelpSeedTest, ::testing::Values(1u, 2u, 3u, 5u, 8u, 13u, 21u));

TEST_F(HelpTest, TouchesChangeNothing) {
    openDay(1);
    until(4.0);
    tapNode("coneHotspot");
    until(10.1);  // the cone stands still between its jump and the creams
    Vec2 cone = pos("container1");
    // Pick the cone up, fill it from a handle, drag it to the dustbin and to the customer.
    dragThrough({at("container1"), at("machineHotspot2"), at("machineHotspot4"),
                 at("dustbinHotspot"), at("customerBody1")});
    tapNode("customerBody1");
    EXPECT_EQ(pos("container1"), cone);  // where the script's jump put it, unmoved by touch
    EXPECT_TRUE(shows("container1"));
    EXPECT_FALSE(shows("container2"));
    EXPECT_EQ(ServingTestAccess::dragCode(scene()), 0);
    EXPECT_EQ(ServingTestAccess::lowerHeld(scene(), 2), 0);
    EXPECT_EQ(place(1).placeLower, 0);
    EXPECT_EQ(node("starEffect"), nullptr);
    until(17.0);
    tap(pos("servedCoin"));
    EXPECT_EQ(ServingTestAccess::servedCount(scene()), 0);
    EXPECT_EQ(ServingTestAccess::coinsWaiting(scene()), 1u);
    for (const std::string& l : traced("log")) EXPECT_NE(l.rfind("X=", 0), 0u) << l;
    EXPECT_EQ(traced("effect").size(), 0u);
    until(20.5);
    EXPECT_EQ(effectCount("Earn Coin.mp3"), 1);  // the script still runs its course
}

TEST_F(HelpTest, BackButtonLeavesFromOneSecondOn) {
    openDay(1);
    until(0.5);
    tapNode("backButton");
    frames(1);
    EXPECT_EQ(sceneName(), "Help");
    EXPECT_FALSE(traceHas("effect", "buttonclick12.mp3"));
    until(3.0);
    clearTrace();
    tapNode("backButton");
    frames(1);
    EXPECT_EQ(sceneName(), "ChooseBunch");
    EXPECT_TRUE(traceHas("host", "IntertialCall"));
    EXPECT_FALSE(traced("effects-stop").empty());
    EXPECT_TRUE(traceHas("effect", "buttonclick12.mp3"));
    EXPECT_TRUE(traced("store").empty());
}

struct EndCase {
    int day;
    const char* scene;
    friend void PrintTo(const EndCase& c, std::ostream* os) {
        *os << "day " << c.day << " opens " << c.scene;
    }
};

class HelpEndTest : public HelpTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HelpEndTest, EndsInTheStoredDayWithNothingStored) {
    const EndCase& c = GetParam();
    store().setInt("valuecoin", 321);
    store().setInt("scorevalue", 654);
    openDay(c.day);
    clearTrace();
    justBefore(21.5);
    EXPECT_TRUE(traced("store").empty());
    until(21.5);
    EXPECT_EQ(sceneName(), c.scene);
    EXPECT_TRUE(traceHas("log", "Day number Tobren=" + std::to_string(c.day)));
    EXPECT_TRUE(traceHas("log", "DayNumber=" + std::to_string(c.day)));
    EXPECT_EQ(eng().store().getInt("valuecoin"), 321);
    EXPECT_EQ(eng().store().getInt("scorevalue"), 654);
    EXPECT_EQ(eng().store().getInt("M1_DayNumber"), c.day);
}

INSTANTIATE_TEST_SUITE_P(Days, HelpEndTest,
                         ::testing::Values(EndCase{1, "Screen1Pre"}, EndCase{3, "Screen1Pre"},
                                           EndCase{4, "Screen1"}, EndCase{5, "Screen1"}),
                         [](const auto& i) { return "day" + std::to_string(i.param.day); });

}  // namespace
