// Every entry point of scene navigation.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "../GameTestSupport.h"
#include "game/menus/ChooseBunch.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

namespace {

class NavigationTest : public gametest::GameTest {
  protected:
    void SetUp() override { boot(); }
};

TEST_F(NavigationTest, EachEntryPointOpensItsSceneAtTheNextFrame) {
    struct Case {
        void (*open)();
        const char* scene;
    } cases[] = {
        {SceneManager::OnChooseBunch, "ChooseBunch"}, {SceneManager::OnHelp, "Help"},
        {SceneManager::OnScreen1, "Screen1"},         {SceneManager::OnScreen1Pre, "Screen1Pre"},
        {SceneManager::OnScreen2, "Screen2"},         {SceneManager::OnMainMenu, "MainMenu"}};
    for (const Case& c : cases) {
        clearTrace();
        c.open();
        EXPECT_NE(sceneName(), c.scene);  // replaced at the frame boundary, not at once
        frames(1);
        EXPECT_EQ(sceneName(), c.scene);
        EXPECT_TRUE(traceHas("scene", c.scene));
        EXPECT_TRUE(traced("transition").empty()) << c.scene;
    }
}

TEST_F(NavigationTest, OnlyTheInstructionPageSlidesInFromTheBottom) {
    clearTrace();
    SceneManager::OnInstruction();
    frames(1);
    EXPECT_EQ(traced("transition"), (std::vector<std::string>{"Instruction"}));
    EXPECT_EQ(sceneName(), "MainMenu");
    seconds(0.5);
    EXPECT_EQ(sceneName(), "Instruction");
    EXPECT_EQ(trace().back(), "0.516 scene Instruction");
}

TEST_F(NavigationTest, ChangeEmptiesTheImageCacheAndReleasesTheOldScene) {
    GameLayer* menu = layer();
    engine::NodeRef<GameLayer> old = menu;
    SceneManager::OnChooseBunch();
    // Purged before the choice's set-up: only its own pictures are cached (the outgoing
    // scene may still load a frame or two before it is released).
    std::size_t cached = eng().textures().size();
    frames(1);
    EXPECT_FALSE(old);
    eng().textures().removeAllTextures();
    auto alone = ChooseBunch::create(game());
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(cached, eng().textures().size());
}

TEST_F(NavigationTest, FirstMachineDayDecidesTheScene) {
    struct Case {
        int day;
        const char* scene;
    } cases[] = {{1, "Screen1Pre"}, {3, "Screen1Pre"}, {4, "Screen1"}, {15, "Screen1"}};
    for (const Case& c : cases) {
        eng().store().setInt("M1_DayNumber", c.day);
        SceneManager::OnFirstMachineDay();
        frames(1);
        EXPECT_EQ(sceneName(), c.scene) << c.day;
    }
}

// Navigation knows the scenes only through the table the game hands it at start-up.
TEST_F(NavigationTest, ADestinationMissingFromTheTableIsAClearErrorAndChangesNothing) {
    const SceneTable full = SceneManager::scenes();
    SceneTable partial = full;
    partial[static_cast<std::size_t>(SceneId::Screen2)] = nullptr;
    SceneManager::setScenes(partial, game());
    std::size_t cached = eng().textures().size();
    try {
        SceneManager::OnScreen2();
        ADD_FAILURE() << "opened a destination with no factory";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "no scene registered for Screen2");
    }
    EXPECT_EQ(eng().textures().size(), cached);  // nothing purged for a change that never came
    frames(1);
    EXPECT_EQ(sceneName(), "MainMenu");
    SceneManager::OnScreen1();  // the others still open
    frames(1);
    EXPECT_EQ(sceneName(), "Screen1");
    SceneManager::setScenes(full, game());
}

}  // namespace
