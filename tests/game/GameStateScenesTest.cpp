/*
 * Steps the game one frame at a time and checks how a scene request turns into a fade-out, a
 * switch and a fade-in. Small counting tasks stand for the old and the new scene, so the tests can
 * tell on which step each ran, and the alpha of the fade node shows how dark the screen is. The
 * scene table and the scheduler are global: a test that fills the table also holds a
 * SceneStartsReset, and the counters are zeroed before they are relied on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "support/GameHarness.h"

namespace {

// Tasks and scene starts are plain function pointers without an argument, so their counts have to
// live in globals. They keep their values from one test to the next.
int oldSceneRuns = 0;
int newSceneRuns = 0;
int scenesStarted = 0;
void OldSceneTask() {
    ++oldSceneRuns;
}
void NewSceneTask() {
    ++newSceneRuns;
}
// Only creates the task and does not run it. That is why a switch step can show one start and
// still no run of the new scene.
void StartCountingScene() {
    ++scenesStarted;
    taskScheduler.Create(&NewSceneTask, 0);
}

const DisplayNode& FadeNode() {
    return *modelLayer.NodeFromId(ModelLayer::FadeNode);
}

// Clears the scene table entries the tests fill in.
struct SceneStartsReset {
    // Works from the destructor so that the table is also emptied when a failed ASSERT leaves the
    // test early. Otherwise the start function would stay in gameState for the tests that follow.
    ~SceneStartsReset() {
        for (std::int16_t s = 0; s < GameState::SceneCount; ++s)
            gameState.SetSceneStart(s, nullptr);
    }
};

// What one step did.
struct StepRecord {
    // Only `rendered` belongs to the single step. The three counters are running totals since the
    // request, and alpha is the value after the step.
    bool rendered;
    int oldRuns, newRuns, started, alpha;
};

}  // namespace

class GameStateScenes : public ::testing::Test {};

TEST_F(GameStateScenes, SwitchStepAndFirstRenderedFrameAfterARequest) {
    struct Case {
        std::int16_t startCount;
        int switchStep;  // counted from the request
    };
    // The start count gives the request a head start: from 0 the switch comes on step 17, from 1
    // one step earlier.
    for (const Case c : {Case{0, 17}, Case{1, 16}}) {
        SCOPED_TRACE(c.startCount);
        SceneStartsReset reset;
        GameHarness game;
        gameState.SetSceneStart(SceneLogo, &StartCountingScene);
        oldSceneRuns = newSceneRuns = scenesStarted = 0;
        taskScheduler.Create(&OldSceneTask, 0);
        gameState.RequestScene(SceneLogo, c.startCount);

        std::vector<StepRecord> steps;
        // Four steps beyond the switch: one that runs the new scene unrendered, then three
        // rendered ones. Step n is kept at index n - 1, so steps[switchStep] is the step after the
        // switch.
        for (int i = 0; i < c.switchStep + 4; ++i) {
            game.Step();
            ASSERT_TRUE(game.Stepped());
            steps.push_back(
                {game.Rendered(), oldSceneRuns, newSceneRuns, scenesStarted, FadeNode().alpha});
        }
        // The old scene runs and renders while the screen darkens 16 per step.
        for (int i = 1; i < c.switchStep; ++i) {
            const StepRecord& s = steps[i - 1];
            EXPECT_TRUE(s.rendered) << i;
            EXPECT_EQ(s.oldRuns, i) << i;
            EXPECT_EQ(s.started, 0) << i;
            // Step 15 gives 240. Step 16 would give 256, so the value is capped at 255 and the
            // screen is fully black before a switch on step 17.
            EXPECT_EQ(s.alpha, std::min(16 * i, 255)) << i;
        }
        // The switch: the new scene is started, but no task runs and nothing renders.
        const StepRecord& sw = steps[c.switchStep - 1];
        EXPECT_FALSE(sw.rendered);
        EXPECT_EQ(sw.started, 1);
        EXPECT_EQ(sw.oldRuns, c.switchStep - 1);
        EXPECT_EQ(sw.newRuns, 0);
        EXPECT_EQ(sw.alpha, 255);
        // The next step runs the new scene's tasks without rendering, the fade-in under way.
        const StepRecord& first = steps[c.switchStep];
        EXPECT_FALSE(first.rendered);
        EXPECT_EQ(first.newRuns, 1);
        EXPECT_EQ(first.alpha, 239);
        // From then on every step renders, the overlay lightening 16 per step.
        for (int k = 1; k <= 3; ++k) {
            const StepRecord& s = steps[c.switchStep + k];
            EXPECT_TRUE(s.rendered) << k;
            EXPECT_EQ(s.newRuns, 1 + k) << k;
            EXPECT_EQ(s.alpha, 239 - 16 * k) << k;
        }
        EXPECT_EQ(scenesStarted, 1);
        EXPECT_EQ(gameState.CurrentScene(), SceneLogo);
        // The model layer asks for the scene through its own hook, which must agree with
        // gameState.
        EXPECT_EQ(modelLayer.hooks.currentScene(), SceneLogo);
    }
}

TEST_F(GameStateScenes, FadeInEndsHiddenAndFadeOutStaysBlack) {
    GameHarness game;
    game.RunFrame();
    // The new scene's fade-in: gone from step 17 on.
    gameState.FadeIn(0, 0, 0, 16);
    // Step 16 would reach 255 - 256 = -1, so alpha stops at 0 while the fade still counts as
    // running. It takes one more step to end the fade and hide the node.
    for (int i = 1; i <= 16; ++i) {
        game.Step();
        ASSERT_EQ(FadeNode().alpha, std::max(255 - 16 * i, 0)) << i;
        ASSERT_EQ(gameState.FadeState(), 1) << i;
    }
    game.Step();
    EXPECT_EQ(gameState.FadeState(), 0);
    EXPECT_EQ(FadeNode().visible, 0);
    EXPECT_EQ(FadeNode().alpha, 0);

    // The title menu's 32-step fade-out rises 8 per step and then stays black.
    gameState.FadeOut(0, 0, 0, 32);
    EXPECT_EQ(FadeNode().visible, 1);
    for (int i = 1; i <= 32; ++i) {
        game.Step();
        ASSERT_EQ(FadeNode().alpha, std::min(8 * i, 255)) << i;
    }
    // The fade is over by now, but the node must remain visible at 255, or the old picture would
    // show again.
    game.Steps(10);
    EXPECT_EQ(gameState.FadeState(), 0);
    EXPECT_EQ(FadeNode().visible, 1);
    EXPECT_EQ(FadeNode().alpha, 255);
}

TEST_F(GameStateScenes, FadeOfNoStepsCompletesInOneStep) {
    GameHarness game;
    game.RunFrame();
    // A length of 0 is allowed and means the full change on the next step. Unlike the 16-step
    // fade, the state is already back to 0 after that step.
    gameState.FadeOut(10, 20, 30, 0);
    game.Step();
    EXPECT_EQ(FadeNode().alpha, 255);
    EXPECT_EQ(gameState.FadeState(), 0);
    gameState.FadeIn(0, 0, 0, 0);
    game.Step();
    EXPECT_EQ(gameState.FadeState(), 0);
    EXPECT_EQ(FadeNode().visible, 0);
}

TEST_F(GameStateScenes, SceneNumbersOutsideTheTableAreRejected) {
    SceneStartsReset reset;
    GameHarness game;
    game.RunFrame();
    // Gives the test a known current scene, since gameState may still hold one from an earlier
    // test.
    gameState.EnterScene(SceneNone);
    const std::int16_t before = gameState.CurrentScene();
    scenesStarted = 0;
    for (std::int16_t bad : {std::int16_t{-1}, std::int16_t{20}, std::int16_t{300}}) {
        SCOPED_TRACE(bad);
        gameState.SetSceneStart(bad, &StartCountingScene);
        gameState.RequestScene(bad, 0);
        EXPECT_EQ(gameState.FadeState(), 0);
        gameState.EnterScene(bad);
    }
    // An accepted request with count 0 switches on step 17, so 20 steps are enough to expose one
    // that was wrongly taken.
    game.Steps(20);
    EXPECT_EQ(gameState.CurrentScene(), before);
    EXPECT_EQ(scenesStarted, 0);
    EXPECT_EQ(FadeNode().visible, 0);
}

TEST_F(GameStateScenes, SecondRequestReplacesTheSceneAndRestartsTheCount) {
    SceneStartsReset reset;
    GameHarness game;
    game.RunFrame();
    gameState.EnterScene(SceneNone);
    gameState.SetSceneStart(SceneLogo, &StartCountingScene);
    scenesStarted = 0;
    gameState.RequestScene(SceneStrategyMap, 0);
    // Ten steps leave the first request short of its switch. If the second request carried on the
    // old count, the switch would come 7 steps later; a restarted count needs the full 17.
    game.Steps(10);
    gameState.RequestScene(SceneLogo, 0);
    game.Steps(16);
    EXPECT_EQ(gameState.CurrentScene(), SceneNone);
    EXPECT_EQ(FadeNode().alpha, 255);
    game.Step();
    EXPECT_EQ(gameState.CurrentScene(), SceneLogo);
    // Still SceneNone, which shows that the strategy map was never entered on the way.
    EXPECT_EQ(gameState.PreviousScene(), SceneNone);
    EXPECT_EQ(scenesStarted, 1);
}

TEST_F(GameStateScenes, EnteringASceneRebuildsTheTaskTree) {
    SceneStartsReset reset;
    GameHarness game;
    game.RunFrame();
    oldSceneRuns = newSceneRuns = 0;
    taskScheduler.Create(&OldSceneTask, 0);
    taskScheduler.Create(&OldSceneTask, 0);
    gameState.SetSceneStart(SceneLogo, &StartCountingScene);
    gameState.EnterScene(SceneLogo);
    // Both old tasks are gone and the single node is the one the scene's start function created.
    EXPECT_EQ(taskScheduler.NodeCount(), 1);
    game.Step();  // the step after a switch runs the tasks but does not render
    EXPECT_EQ(oldSceneRuns, 0);
    EXPECT_EQ(newSceneRuns, 1);
    EXPECT_FALSE(game.Rendered());
    game.Step();
    EXPECT_TRUE(game.Rendered());
}
