// The ending as a player reaches it in the demo set: the demo story's last choice asks for it
// through the program's scene table, it plays its timeline on the clock and hands over to the
// story's closing line, which returns to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderDevice.h"
#include "frontend/EndingSequence.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "scenario/AdvInterpreter.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "scenario/MessageWindowTask.h"
#include "support/DemoGame.h"
#include "support/Process.h"
#include "support/ProcessState.h"

namespace {

class EndingPlayTest : public DemoGameTest {
  protected:
    void SetUp() override {
        // The record tables are not needed here; the harness's folder has none.
        DemoGameOptions options;
        options.startOnData = false;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(BuildDataFolder(), options));
    }
    // Steps until the scene is entered, at most `limit` steps of `ms`.
    bool StepUntilScene(std::int16_t scene, int limit, std::uint32_t ms = 16) {
        for (int i = 0; i < limit && gameState.CurrentScene() != scene; ++i) game_->Step(ms);
        return gameState.CurrentScene() == scene;
    }
    int Opened(const std::string& what) {
        return static_cast<int>(
            std::count_if(sound_.calls.begin(), sound_.calls.end(),
                          [&what](const std::string& c) { return c.rfind(what, 0) == 0; }));
    }
};

TEST_F(EndingPlayTest, TheStorysLastChoiceShowsTheEndingWhichReturnsToTheStoryAndTheTitle) {
    // The story after the village's battle: its line, then the last choice, on to the map or
    // to the ending.
    gameState.SetAdvScript(9);
    gameState.RequestScene(SceneAdv, 0);
    ASSERT_TRUE(StepUntilScene(SceneAdv, 40));
    auto* story = taskScheduler.Data<AdvScene>(0);
    for (int i = 0; i < 600; ++i) {
        if (story->Interpreter().State() == AdvChoice &&
            messageWindow.Task()->choiceState == ChoiceInputting)
            break;
        if (story->Interpreter().State() == AdvClickWait)
            game_->Click(320, 240);
        else
            game_->Step();
    }
    ASSERT_EQ(story->Interpreter().State(), AdvChoice);
    // The pointer on the second row lights it; a click picks it.
    const MessageWindowTask& choice = *messageWindow.Task();
    const int x = choice.choiceX + 100, y = choice.rowY[1] + 10;
    game_->SetPointer(x, y);
    game_->Steps(30);
    game_->Click(x, y);
    ASSERT_TRUE(StepUntilScene(SceneEnding, 200));
    EXPECT_EQ(gameState.EndingNumber(), 13);
    EXPECT_EQ(Opened("OpenBgm 21"), 1) << "the ending's music";

    // The timeline runs on the clock, not on frames: steps a tenth of a second apart.
    auto* ending = taskScheduler.Data<EndingSequence>(0);
    ASSERT_EQ(taskScheduler.ProcOf(0), EndingSequenceTaskProc);
    std::vector<std::uint32_t> states;
    for (int i = 0; i < 4000; ++i) {
        game_->Step(100);
        // The hand-over ends the task with its object.
        if (gameState.PendingScene() != -1) break;
        if (states.empty() || states.back() != ending->State()) states.push_back(ending->State());
    }
    const std::vector<std::uint32_t> all = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(states, all);
    EXPECT_EQ(Opened("OpenSystemVoice 2071"), 1) << "the monologue's voice";
    ASSERT_TRUE(StepUntilScene(SceneAdv, 40));
    EXPECT_EQ(gameState.AdvScript(), 13);

    // The closing line, then the title.
    story = taskScheduler.Data<AdvScene>(0);
    for (int i = 0; i < 600 && gameState.PendingScene() == -1; ++i) {
        if (story->Interpreter().State() == AdvClickWait)
            game_->Click(320, 240);
        else
            game_->Step();
    }
    EXPECT_TRUE(StepUntilScene(SceneTitle, 40));
    for (const auto& box : host::TakeRecordedBoxes())
        ADD_FAILURE() << box.caption << ": " << box.text;
}

}  // namespace
