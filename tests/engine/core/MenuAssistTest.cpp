// The touch assist in the menus: a button smaller than a fingertip takes touches beside it, the
// nearest of two buttons wins, and a touch inside (or nearer) a scene's own target stays the
// scene's. Off, only the boxes count.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

class MenuAssistTest : public enginetest::EngineTest {
  protected:
    void SetUp() override {
        Layer* layer = runScene();
        auto* menu = layer->addChild(Menu::create());
        // 40 x 20 buttons 10 apart: boxes 80..120 x 90..110 and 80..120 x 60..80; their areas,
        // 44 high (78..122 and 48..92), overlap between them.
        for (auto [y, name] : {std::pair{100.0f, "upper"}, std::pair{70.0f, "lower"}}) {
            auto* b = menu->addChild(ImageButton::create(
                "box_40x20.png", "box_40x20.png",
                [this, n = std::string(name)](ImageButton*) { pressed.push_back(n); }));
            b->setPosition({100, y});
        }
        // The scene's own 10 x 10 target above the upper button: box 95..105 x 120..130.
        Sprite* target = layer->addChild(Sprite::create("box_10x10.png"));
        target->setPosition({100, 125});
        target->setTouchTarget(true);
        auto l = std::make_shared<TouchListener>();
        l->onTouchesBegan = [this](const Touches&) { pressed.emplace_back("scene"); };
        director().addTouchListener(layer, l);
    }
    std::string tapAt(float x, float y) {
        pressed.clear();
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
        return pressed.empty() ? "" : pressed.front();
    }
    std::vector<std::string> pressed;
};

TEST_F(MenuAssistTest, BoxesAlwaysActAsTheyStandAndTheNearestAreaTakesTheRest) {
    struct Case {
        float x, y;
        bool assist;
        const char* wants;
    };
    const Case cases[] = {
        {100, 100, false, "upper"}, {100, 100, true, "upper"}, {100, 112, false, "scene"},
        {100, 112, true, "upper"},  {100, 117, true, "scene"}, {100, 121, true, "scene"},
        {100, 84, false, "scene"},  {100, 84, true, "lower"},  {100, 86, true, "upper"},
        {100, 85, true, "lower"},  // equally near: the topmost
        {140, 100, true, "scene"},  {122, 100, true, "upper"}, {100, 50, true, "lower"},
        {100, 47, true, "scene"},
    };
    for (const Case& c : cases) {
        eng().setTouchAssist(c.assist);
        EXPECT_EQ(tapAt(c.x, c.y), c.wants) << c.x << "," << c.y << (c.assist ? " on" : " off");
    }
}

TEST_F(MenuAssistTest, ATouchLetGoOutsideTheAreaFiresNothing) {
    eng().setTouchAssist(true);
    pressed.clear();
    touch(TouchPhase::Began, 100, 113);
    touch(TouchPhase::Moved, 100, 140);
    touch(TouchPhase::Ended, 100, 140);
    EXPECT_TRUE(pressed.empty());
}

}  // namespace
