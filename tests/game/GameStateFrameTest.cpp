#include <gtest/gtest.h>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "host/os/Clock.h"
#include "support/GameHarness.h"

namespace {

int taskRuns = 0;
void CountingTask() {
    ++taskRuns;
}

}  // namespace

class GameStateFrame : public ::testing::Test {};

TEST_F(GameStateFrame, PacesToOneStepEvery16Ms) {
    GameHarness game;
    taskRuns = 0;
    taskScheduler.Create(&CountingTask, 0);

    game.RunFrame();  // the first step after the engine set-up
    EXPECT_TRUE(game.Stepped());
    EXPECT_TRUE(game.Rendered());
    for (int ms = 1; ms < 16; ++ms) {
        game.Step(1);
        ASSERT_FALSE(game.Stepped()) << "after " << ms << " ms";
    }
    game.Step(1);
    EXPECT_TRUE(game.Stepped());
    EXPECT_TRUE(game.Rendered());
    EXPECT_EQ(taskRuns, 2);
}

TEST_F(GameStateFrame, SlowRenderSkipsRendersForItsWholeSteps) {
    struct Case {
        std::uint32_t renderMs;
        int unpacedStepsWithoutRender;
    };
    for (const Case c : {Case{40, 2}, Case{16, 0}, Case{17, 1}, Case{100, 6}}) {
        SCOPED_TRACE(c.renderMs);
        GameHarness game;
        game.RunFrame();
        game.SetRenderTime(c.renderMs);
        game.Step();
        ASSERT_TRUE(game.Rendered());
        game.SetRenderTime(0);
        // The steps that follow a slow render neither wait for the 16 ms nor render.
        for (int i = 0; i < c.unpacedStepsWithoutRender; ++i) {
            game.RunFrame();
            ASSERT_TRUE(game.Stepped()) << i;
            ASSERT_FALSE(game.Rendered()) << i;
        }
        if (c.unpacedStepsWithoutRender > 0) {
            // Then pacing is back, counted from the last of them.
            game.Step(15);
            EXPECT_FALSE(game.Stepped());
            game.Step(1);
        } else {
            // The render's 16 ms were the step's 16 ms: the next step is due at once.
            game.RunFrame();
        }
        EXPECT_TRUE(game.Stepped());
        EXPECT_TRUE(game.Rendered());
    }
}

TEST_F(GameStateFrame, CtrlRunsStepsUnpacedAndRendersOneIn21) {
    GameHarness game;
    game.RunFrame();
    const int rendersBefore = game.Renders();
    game.HoldKey(KeyCtrl, true);
    game.Step();
    EXPECT_EQ(gameState.SkipFlag(), 1);
    for (int i = 1; i < 42; ++i) {
        game.RunFrame();  // no time passes: skip mode is not paced
        ASSERT_TRUE(game.Stepped()) << i;
        ASSERT_EQ(game.Rendered(), i == 20 || i == 41) << i;
    }
    EXPECT_EQ(game.Renders() - rendersBefore, 2);

    // Released: the next step renders at once and pacing returns.
    game.HoldKey(KeyCtrl, false);
    game.RunFrame();
    EXPECT_TRUE(game.Stepped());
    EXPECT_TRUE(game.Rendered());
    EXPECT_EQ(gameState.SkipFlag(), 0);
    game.RunFrame();
    EXPECT_FALSE(game.Stepped());
}

TEST_F(GameStateFrame, ReadSkipRunsStepsBackToBackWithoutRendering) {
    GameHarness game;
    game.RunFrame();
    gameState.SetReadSkip(1);
    game.Step();
    const int renders = game.Renders();
    for (int i = 0; i < 50; ++i) {
        game.RunFrame();
        ASSERT_TRUE(game.Stepped()) << i;
    }
    EXPECT_EQ(game.Renders(), renders);

    gameState.SetReadSkip(0);
    game.RunFrame();
    EXPECT_TRUE(game.Rendered());
    game.RunFrame();
    EXPECT_FALSE(game.Stepped());
}

TEST_F(GameStateFrame, PlayTimeSkipsTheStepAfterAnEngineSetUpAndCarriesMinutes) {
    GameHarness game;
    game.RunFrame();
    const std::uint32_t ms = gameState.PlayMilliseconds();
    game.Step(50);
    EXPECT_EQ(gameState.PlayMilliseconds(), ms + 50);

    // A scene change that took long counts nothing.
    gameState.ReleaseEngine();
    gameState.InitEngine();
    game.Step(5000);
    EXPECT_EQ(gameState.PlayMilliseconds(), ms + 50);

    game.Step(60000);
    EXPECT_EQ(gameState.PlayMinutes(), 1u);
    EXPECT_EQ(gameState.PlayMilliseconds(), ms + 50);
}

TEST_F(GameStateFrame, StandsStillWhileInactiveAndCountsThatTimeAfterwards) {
    GameHarness game;
    game.RunFrame();
    const std::uint32_t ms = gameState.PlayMilliseconds();
    host::WindowEvent lost, gained;
    lost.type = host::WindowEventType::ActivationLost;
    gained.type = host::WindowEventType::ActivationGained;
    gameWindow.QueueTestEvent(lost);
    gameWindow.PumpMessages();
    ASSERT_FALSE(gameWindow.IsActive());

    gameWindow.QueueTestEvent(gained);
    game.Step(3000);  // waits for the window, then steps
    EXPECT_TRUE(gameWindow.IsActive());
    EXPECT_TRUE(game.Stepped());
    EXPECT_EQ(gameState.PlayMilliseconds(), (ms + 3000) % 60000);
}

// The wait for an active window must not outlast the window: a close from outside while the
// game is inactive ends the wait, and the pump reports the end.
TEST_F(GameStateFrame, AWindowClosedWhileInactiveEndsTheWait) {
    GameHarness game;
    game.RunFrame();
    host::WindowEvent lost, close;
    lost.type = host::WindowEventType::ActivationLost;
    close.type = host::WindowEventType::OutsideClose;
    gameWindow.QueueTestEvent(lost);
    gameWindow.PumpMessages();
    gameWindow.QueueTestEvent(close);
    game.Step();
    EXPECT_TRUE(gameWindow.IsClosed());
    EXPECT_EQ(gameWindow.PumpMessages(), 0);
}

TEST_F(GameStateFrame, ScriptedButtonsReachTheInputOfTheNextStep) {
    GameHarness game;
    game.RunFrame();
    game.HoldMouseButton(0, true);
    EXPECT_EQ(inputManager->TestMouseButton(0, 3), 0);  // nothing before the step reads it
    game.Step();
    EXPECT_NE(inputManager->TestMouseButton(0, 2), 0);
    game.HoldMouseButton(0, false);
    game.Step();
    EXPECT_NE(inputManager->TestMouseButton(0, 1), 0);  // a click is a release
    EXPECT_EQ(inputManager->TestMouseButton(0, 3), 0);
}

TEST_F(GameStateFrame, TheTimeToTheNextStepSaysWhenRunFrameSteps) {
    // Paced steps, a slow render's unpaced ones, and Ctrl's skip mode: before every call the
    // main loop's wait sees whether the call will step.
    GameHarness game;
    game.RunFrame();
    int calls = 0;
    auto check = [&](std::uint32_t advanceMs) {
        game.Advance(advanceMs);
        const std::uint32_t wait = gameState.MsToNextStep();
        game.RunFrame();
        ++calls;
        ASSERT_EQ(wait == 0, game.Stepped()) << "call " << calls << ", wait " << wait;
    };
    for (int ms = 0; ms < 40; ++ms) check(1);
    // Stepped 8 ms ago.
    EXPECT_EQ(gameState.MsToNextStep(), 8u);
    game.SetRenderTime(50);
    check(8);
    game.SetRenderTime(0);
    for (int i = 0; i < 6; ++i) check(0);
    game.HoldKey(KeyCtrl, true);
    for (int i = 0; i < 20; ++i) check(i % 3);
    game.HoldKey(KeyCtrl, false);
    for (int i = 0; i < 40; ++i) check(1);
}

TEST_F(GameStateFrame, TheMainLoopSleepsUntilEachStepIsDue) {
    GameHarness game;
    host::UseRealClock();
    // Without events the wait ends only when the step is due, so every call after it steps;
    // steps come one every 16 ms or more.
    std::uint32_t last = host::NowMs();
    game.RunFrame();
    ASSERT_TRUE(game.Stepped());
    for (int i = 0; i < 5; ++i) {
        gameState.WaitForNextStep();
        EXPECT_EQ(gameState.MsToNextStep(), 0u);
        const std::uint32_t now = host::NowMs();
        game.RunFrame();
        ASSERT_TRUE(game.Stepped()) << i;
        EXPECT_GE(now - last, 16u);
        last = now;
    }
    // A queued event ends the wait at once for the pump to take it.
    host::WindowEvent key;
    key.type = host::WindowEventType::KeyDown;
    gameWindow.QueueTestEvent(key);
    gameState.WaitForNextStep();
    EXPECT_EQ(gameWindow.QueuedTestEvents(), 1);
    gameWindow.PumpMessages();
    EXPECT_EQ(gameWindow.QueuedTestEvents(), 0);
}
