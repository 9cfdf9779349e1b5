// Every scene draws: its draw list, built as a drawing backend would each frame, holds its
// pictures and texts at several moments of its life (the headless frames themselves draw nothing).
#include <gtest/gtest.h>

#include "../GameTestSupport.h"
#include "engine/base/DrawList.h"
#include "game/shell/SceneManager.h"

namespace {

struct SceneCase {
    const char* name;
    void (*open)();
};

class SceneDrawTest : public gametest::GameTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneDrawTest, DrawListHoldsTheSceneThroughItsTimeline) {
    store().setBool("IsFirstTime", true);
    store().setInt("M1_DayNumber", 5);
    store().setInt("M2_DayNumber", 17);
    boot({1136, 640});
    GetParam().open();
    seconds(0.6);  // past the instruction page's slide
    ASSERT_EQ(sceneName(), GetParam().name);
    engine::DrawList list;
    for (double at : {0.0, 2.0, 8.0, 15.0}) {
        seconds(at == 0.0 ? 0.0 : 2.0 + at / 2);
        eng().director().buildDrawList(list);
        EXPECT_GE(list.commands.size(), 2u) << at;
        EXPECT_EQ(list.view.width, 1136);
        for (const auto& c : list.commands) {
            if (c.kind == engine::DrawCommand::Kind::Triangles) {
                EXPECT_EQ(c.count % 3, 0u);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneDrawTest,
                         ::testing::Values(SceneCase{"MainMenu", SceneManager::OnMainMenu},
                                           SceneCase{"ChooseBunch", SceneManager::OnChooseBunch},
                                           SceneCase{"Instruction", SceneManager::OnInstruction},
                                           SceneCase{"Help", SceneManager::OnHelp},
                                           SceneCase{"Screen1", SceneManager::OnScreen1},
                                           SceneCase{"Screen1Pre", SceneManager::OnScreen1Pre},
                                           SceneCase{"Screen2", SceneManager::OnScreen2}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
