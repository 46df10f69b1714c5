// The program's scene table as the wiring fills it: every scene has its start, and scene 19's
// builds nothing.
#include <gtest/gtest.h>

#include "app/ProgramWiring.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/TitleMenu.h"
#include "game/GameState.h"
#include "support/GameHarness.h"

TEST(SceneTable, EveryScenesStartIsWiredAndSceneNineteenBuildsNothing) {
    GameHarness game;
    EXPECT_EQ(EmptyWiringSlot(), nullptr);
    for (std::int16_t scene = 0; scene < GameState::SceneCount; ++scene) {
        SCOPED_TRACE(scene);
        EXPECT_NE(gameState.SceneStartOf(scene), nullptr);
    }
    EXPECT_EQ(gameState.SceneStartOf(SceneNone), &StartNoScene);
    EXPECT_EQ(gameState.SceneStartOf(SceneTitle), &StartTitleScene);
    // Scene 19 adds no task to those every scene's engine set-up makes.
    gameState.EnterScene(SceneLogo);
    gameState.EnterScene(SceneNone);
    const std::int16_t withNoScene = taskScheduler.NodeCount();
    gameState.EnterScene(SceneLogo);
    EXPECT_GT(taskScheduler.NodeCount(), withNoScene);
    gameState.EnterScene(SceneNone);
    EXPECT_EQ(gameState.CurrentScene(), SceneNone);
    EXPECT_EQ(taskScheduler.NodeCount(), withNoScene);
}
