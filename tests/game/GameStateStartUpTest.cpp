/*
 * Checks what starting a new game resets or keeps, and what setting up and releasing the engine
 * does to tasks and upper-layer callbacks. The tests work on the global gameState, and GameHarness
 * brings it through start-up and shutdown around a test's body. Because start-up itself begins a
 * new game, callbacks that should see it must be in place before the harness is built.
 */
#include <gtest/gtest.h>

#include "engine/TaskScheduler.h"
#include "engine/platform/DisplayMode.h"
#include "game/GameState.h"
#include "support/GameHarness.h"

namespace {

int startingSquadCalls = 0;
int animationStops = 0;
void CountStartingSquad() {
    ++startingSquadCalls;
}
void CountAnimationStops() {
    ++animationStops;
}
void IdleTask() {}

}  // namespace

class GameStateStartUp : public ::testing::Test {};

TEST_F(GameStateStartUp, NewGameSetsTheFirstPlayThroughFlagsFromTheClearCount) {
    GameHarness game;
    struct Case {
        std::int32_t clearCount;
        int flag2;
        int flag50;
    };
    // A clear count of 0 or less sets flag 2, exactly 1 sets flag 50, and 2 sets neither.
    for (const Case c : {Case{0, 1, 0}, Case{-1, 1, 0}, Case{1, 0, 1}, Case{2, 0, 0}}) {
        SCOPED_TRACE(c.clearCount);
        gameState.Story().clearCount = c.clearCount;
        // All three flags are set first, so a 0 afterwards proves that NewGame cleared the flag
        // and did not merely leave it alone.
        gameState.SetFlag(2);
        gameState.SetFlag(50);
        gameState.SetFlag(1234);
        gameState.NewGame();
        EXPECT_EQ(gameState.TestFlag(2), c.flag2);
        EXPECT_EQ(gameState.TestFlag(50), c.flag50);
        EXPECT_EQ(gameState.TestFlag(1234), 0);
    }
}

TEST_F(GameStateStartUp, ASecondNewGameKeepsTheInstallationsMarksAndPlayMilliseconds) {
    GameHarness game;
    game.RunFrame();
    // Passes the minute mark on purpose: the full minute moves to PlayMinutes, which a new game
    // resets, while the remaining milliseconds are kept.
    game.Step(60000 + 700);
    const std::uint32_t ms = gameState.PlayMilliseconds();
    ASSERT_EQ(gameState.PlayMinutes(), 1u);
    gameState.Story().clearCount = 3;
    gameState.SetScriptRead(77);
    gameState.SetEventPictureSeen(12);
    gameState.SetChapter(4);

    gameState.NewGame();
    EXPECT_EQ(gameState.PlayMinutes(), 0u);
    EXPECT_EQ(gameState.PlayMilliseconds(), ms);
    EXPECT_EQ(gameState.ClearCount(), 3);
    EXPECT_EQ(gameState.ScriptRead(77), 1);
    EXPECT_EQ(gameState.EventPictureSeen(12), 1);
    EXPECT_EQ(gameState.Chapter(), 0);
    EXPECT_EQ(gameState.EndingNumber(), -1);
}

TEST_F(GameStateStartUp, TextureFormatFollowsTheProbedDepth) {
    struct Case {
        std::int32_t probed;
        std::int32_t format;
        std::int16_t sixteen;
    };
    // Only the probed depth of 32 selects format 21 here. A depth of 0 is treated like 16.
    for (const Case c : {Case{32, 21, 0}, Case{16, 25, 1}, Case{0, 25, 1}}) {
        gameState.ChooseTextureFormat(c.probed);
        EXPECT_EQ(gameState.TextureFormat(), c.format) << c.probed;
        EXPECT_EQ(gameState.UsesSixteenBitTextures(), c.sixteen) << c.probed;
    }
}

TEST_F(GameStateStartUp, EngineSetUpAndReleaseDropTheTasksAndCallTheUpperLayers) {
    startingSquadCalls = 0;
    animationStops = 0;
    gameState.upperLayer.setStartingSquad = &CountStartingSquad;
    gameState.upperLayer.stopAllAnimations = &CountAnimationStops;
    {
        GameHarness game;  // start-up: one new game
        EXPECT_EQ(startingSquadCalls, 1);
        EXPECT_EQ(displayMode.showSystemCursor, 0);
        // Created directly, without a scene, so that a node count of 0 can only come from the
        // release.
        taskScheduler.Create(&IdleTask, 32);
        gameState.ReleaseEngine();
        EXPECT_EQ(animationStops, 1);
        EXPECT_EQ(taskScheduler.NodeCount(), 0);
        // The engine is already released here, so this task shows that InitEngine empties the
        // scheduler by itself too.
        taskScheduler.Create(&IdleTask, 32);
        gameState.InitEngine();
        EXPECT_EQ(taskScheduler.NodeCount(), 0);
    }  // shutdown releases the engine once more
    EXPECT_EQ(animationStops, 2);
    // The callbacks would otherwise stay in the global object and go on counting in later tests.
    gameState.upperLayer = {};
}

TEST_F(GameStateStartUp, ANewGameStartsWithTheFirstSquadOnItsNode) {
    GameHarness game;
    const std::int16_t members[3] = {3, 7, 5};
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(gameState.SquadMember(0, slot), members[slot]) << slot;
    }
    EXPECT_EQ(gameState.SquadNode(0), 9);
    EXPECT_EQ(gameState.SquadDeployed(0), 1);
    EXPECT_EQ(gameState.SquadActed(0), 0);
}
