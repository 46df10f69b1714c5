// The map script runner played frame by frame over a bare strategy map, with the scripts served
// from memory.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ScriptArchives.h"
#include "ScriptBytes.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/ScriptAssembler.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "scenario/MapScriptHost.h"
#include "scenario/MapScriptRunner.h"
#include "scenario/MessageWindow.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/TestData.h"

namespace {

class MapScriptRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The runner finds the map through the program's wiring.
        mapScriptHostOf = [](std::int16_t task) -> MapScriptHost* {
            return StrategyMap::FromTask(task);
        };
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
        StartDrawingLayer(&device_);
        messageWindow.Init();
        savedArchive_ = archiveManager;
        archiveManager = &archive_;
        gameState.SetSkipFlag(0);
        gameState.ClearFlags();
        gameState.MapScriptsRead().ClearAll();

        mapTask_ = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
        ASSERT_GE(mapTask_, 0);
        map_ = taskScheduler.Data<StrategyMap>(mapTask_);
        map_->Init();
        map_->PlaceMessageFrame(0, 512);  // below the screen until a script slides it in
        for (std::int16_t& node : nodes_) {
            node = modelLayer.NewNode();
            modelLayer.Show(node);
        }
        runnerTask_ = MapScriptRunner::CreateTask(mapTask_, nodes_[0], nodes_[1]);
        runner_ = MapScriptRunner::FromTask(runnerTask_);
        ASSERT_NE(runner_, nullptr);
    }
    void TearDown() override {
        mapScriptHostOf = nullptr;
        StopDrawingLayer();
        archiveManager = savedArchive_;
        gameState.SetSkipFlag(0);
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) taskScheduler.RunFrame();
    }
    // Frames until the runner reports the end (at most `limit`); the frames taken, or -1.
    int RunToDone(int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            Frames();
            if (runner_->TakeDone()) return i;
        }
        return -1;
    }
    void Script(int n, const ScriptBytes& bytes) { archive_.scripts[n] = bytes.bytes; }
    DisplayNode* Node(int i) { return modelLayer.NodeFromId(nodes_[i]); }

    host::gpu::RecordingDevice device_;
    MapScriptArchive archive_;
    ArchiveManager* savedArchive_ = nullptr;
    std::int16_t mapTask_ = -1, runnerTask_ = -1;
    std::int16_t nodes_[2] = {-1, -1};
    StrategyMap* map_ = nullptr;
    MapScriptRunner* runner_ = nullptr;
};

TEST_F(MapScriptRunnerTest, PlaysAScriptAfterDimmingSlidesTheFrameInAndReportsTheEndOnce) {
    Script(4, ScriptBytes{}.Rec(0).Raw(SjA).Rec(1).Rec(46, {500, 0}).Rec(43, {5}));
    Script(5, ScriptBytes{}.Rec(33));
    ASSERT_EQ(runner_->Start(4, 0), 0);

    // The first update loads the script and dims the map over 12 frames.
    Frames();
    EXPECT_EQ(runner_->State(), MapRunnerTimedWait);
    EXPECT_EQ(map_->CurrentScript(), 4);
    EXPECT_EQ(runner_->Start(9, 0), 1) << "refused while a script runs";
    Frames(11);
    EXPECT_EQ(map_->Tint(0), 128);
    EXPECT_EQ(runner_->State(), MapRunnerTimedWait);
    Frames();  // the wait is over
    EXPECT_EQ(runner_->State(), MapRunnerRun);

    // The message finds the frame hidden: it slides up 120 pixels in 15 frames, then types.
    Frames();
    EXPECT_EQ(runner_->State(), MapRunnerWindowSlide);
    Frames(14);
    EXPECT_EQ(map_->IsMessageFrameShown(), 1);
    float x = 0, y = 0;
    map_->MessageFramePosition(x, y);
    EXPECT_EQ(y, 392);
    Frames();
    EXPECT_EQ(runner_->State(), MapRunnerTyping);
    // No window task: the text counts as shown at once; the click wait holds until a click.
    Frames(5);
    EXPECT_EQ(runner_->State(), MapRunnerClickWait);
    EXPECT_EQ(runner_->Waiting().clickArmed, 1);
    EXPECT_EQ(gameState.TestFlag(500), 0);

    gameState.SetSkipFlag(1);  // skip mode advances like a click
    const int frames = RunToDone();
    ASSERT_GT(frames, 0);
    EXPECT_EQ(gameState.TestFlag(500), 1) << "SET_FLAG sets whatever its second operand";
    EXPECT_EQ(gameState.MapScriptRead(4), 1) << "left by the jump";
    EXPECT_EQ(gameState.MapScriptRead(5), 1) << "ended";
    EXPECT_EQ(runner_->TakeDone(), 0) << "taken once";
    EXPECT_EQ(runner_->State(), MapRunnerStopped);
    EXPECT_EQ(map_->IsMessageFrameShown(), 0);
    EXPECT_EQ(Node(0)->visible, 0);
    EXPECT_EQ(Node(1)->visible, 0);
    EXPECT_EQ(runner_->Start(6, 3), 0) << "stopped again";
    EXPECT_EQ(runner_->Request().endMode, 1);
    EXPECT_EQ(runner_->Request().noDim, 2);
}

TEST_F(MapScriptRunnerTest, WithoutDimmingTheScriptLoadsAtTheNextUpdateAndRunsOneLater) {
    Script(7, ScriptBytes{}.Rec(46, {600, 0}).Rec(43, {-1}));
    runner_->Start(7, 2);
    EXPECT_EQ(runner_->State(), MapRunnerStopped);
    Frames();
    EXPECT_EQ(runner_->State(), MapRunnerRun);
    EXPECT_EQ(gameState.TestFlag(600), 0);
    Frames();
    EXPECT_EQ(gameState.TestFlag(600), 1);
    EXPECT_EQ(runner_->State(), MapRunnerEnding) << "JUMP -1 ends the script";
    EXPECT_EQ(gameState.MapScriptRead(7), 1);
    Frames();
    EXPECT_EQ(runner_->TakeDone(), 1);
    EXPECT_EQ(map_->Tint(0), 255) << "never dimmed";
}

TEST_F(MapScriptRunnerTest, UnimplementedOpcodesAreSkippedWithTheirOperands) {
    // CAMERA_TO_PORTRAIT (3 operands), a choice row's code as a record, MAP_BATTLE (9) and
    // SET_SQUAD_NODE (2) have no meaning on the map.
    Script(1, ScriptBytes{}
                  .Rec(4, {1, 2, 3})
                  .Rec(2)
                  .Rec(119, {0, 1, 2, 3, 4, 5, 6, 7, 8})
                  .Rec(130, {-1, 40})
                  .Rec(46, {700, 1})
                  .Rec(33));
    runner_->Start(1, 2);
    EXPECT_EQ(RunToDone(), 3);
    EXPECT_EQ(gameState.TestFlag(700), 1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

// Broken scripts: a clear error, and the script ends so that the map goes on.
TEST_F(MapScriptRunnerTest, BrokenScriptsAreReportedAndEnd) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;  // empty: no such script
        const char* reason;
    };
    const Case cases[] = {
        {"missing script", {}, ScriptErrorText(ScriptError::LoadFailed)},
        {"no marker", ScriptBytes{}.Raw("xy").Rec(33).bytes,
         ScriptErrorText(ScriptError::MissingMarker)},
        {"opcode of the story only", ScriptBytes{}.Rec(140, {1}).bytes,
         ScriptErrorText(ScriptError::UnknownOpcode)},
        {"operands cut off", ScriptBytes{}.Rec(46, {500}).bytes,
         ScriptErrorText(ScriptError::Truncated)},
        {"runs off the end", ScriptBytes{}.Rec(46, {500, 1}).bytes,
         ScriptErrorText(ScriptError::Truncated)},
        {"message without its end", ScriptBytes{}.Rec(0).Raw(SjA).Rec(2).bytes,
         ScriptErrorText(ScriptError::Truncated)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive_.scripts.clear();
        if (!c.bytes.empty()) archive_.scripts[3] = c.bytes;
        host::TakeRecordedBoxes();
        ASSERT_EQ(runner_->Start(3, 2), 0);
        EXPECT_GT(RunToDone(10), 0);
        auto boxes = host::TakeRecordedBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(c.reason), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("マップスクリプト 3"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(runner_->State(), MapRunnerStopped);
    }
}

TEST_F(MapScriptRunnerTest, PortraitsFadeAndTheScriptWaitsForTheFade) {
    Script(2, ScriptBytes{}
                  .Rec(11, {1, 0})  // FADE_OUT_PORTRAIT 1, 0: one frame
                  .Rec(10, {2, 4})  // FADE_IN_PORTRAIT 2, 4
                  .Rec(17, {2, 96, 80})
                  .Rec(74, {1, 0x1C0})  // SET_PORTRAIT_ALPHA takes the low byte
                  .Rec(8, {3})          // no portrait 3: nothing
                  .Rec(33));
    runner_->Start(2, 2);
    Frames(2);  // load; the fade-out starts and takes its one frame
    EXPECT_EQ(modelLayer.GetAlpha(nodes_[0]), 0);
    EXPECT_EQ(runner_->State(), MapRunnerTimedWait);
    Frames(2);  // back to run, then the fade-in starts
    EXPECT_EQ(Node(1)->colorOp, 3);
    EXPECT_EQ(modelLayer.GetAlpha(nodes_[1]), 63);
    Frames(3);
    EXPECT_EQ(modelLayer.GetAlpha(nodes_[1]), 255);
    EXPECT_EQ(runner_->State(), MapRunnerTimedWait);
    Frames();
    EXPECT_EQ(runner_->State(), MapRunnerRun);
    EXPECT_GT(RunToDone(3), 0);
    EXPECT_EQ(modelLayer.GetAlpha(nodes_[0]), 0xC0);
    float position[3] = {};
    modelLayer.GetPosition(position, nodes_[1]);
    EXPECT_EQ(position[0], 96);
    EXPECT_EQ(position[1], 80);
}

TEST_F(MapScriptRunnerTest, WindowBrightnessAndReplayCommandsWorkOnTheMap) {
    map_->SetReplay(0);
    Script(1, ScriptBytes{}
                  .Rec(92)          // END_REPLAY outside a replay: nothing
                  .Rec(93, {2})     // WINDOW 2 while hidden: nothing, no wait
                  .Rec(93, {1})     // slides in and waits
                  .Rec(94, {1, 4})  // brightens over 4 frames and waits
                  .Rec(131, {20})   // camera at distance 600
                  .Rec(92)
                  .Rec(33));
    runner_->Start(1, 2);
    Frames(2);
    EXPECT_EQ(runner_->State(), MapRunnerTimedWait);
    Frames(14);
    EXPECT_EQ(map_->IsMessageFrameShown(), 1);
    Frames();  // the record after WINDOW runs
    EXPECT_EQ(runner_->State(), MapRunnerTimedWait);
    EXPECT_EQ(map_->Tint(0), 159);  // 1 × 127 / 4 + 128
    Frames(3);
    EXPECT_EQ(map_->Tint(0), 255);
    camera.SetDistance(400);
    map_->SetReplay(1);
    Frames(2);
    EXPECT_EQ(camera.distance, 600);
    EXPECT_EQ(runner_->State(), MapRunnerEnding) << "END_REPLAY in a replay ends the script";
    EXPECT_EQ(map_->IsReplay(), 0);
    EXPECT_EQ(gameState.MapScriptRead(1), 0) << "a replay's end marks nothing";
}

TEST_F(MapScriptRunnerTest, AWaitEndsAfterItsFrames) {
    Script(1, ScriptBytes{}.Rec(30, {3}).Rec(46, {800, 0}).Rec(33));
    runner_->Start(1, 2);
    Frames(2);
    EXPECT_EQ(runner_->State(), MapRunnerTimedWait);
    Frames(2);
    EXPECT_EQ(gameState.TestFlag(800), 0);
    Frames(2);
    EXPECT_EQ(gameState.TestFlag(800), 1);
}

TEST_F(MapScriptRunnerTest, AStepOfAlphaDoesNotCutAWaitShort) {
    Script(1, ScriptBytes{}.Rec(75, {1, 10, 1}).Rec(30, {5}).Rec(46, {801, 0}).Rec(33));
    runner_->Start(1, 2);
    Frames(4);
    EXPECT_EQ(gameState.TestFlag(801), 0);
    Frames(4);
    EXPECT_EQ(gameState.TestFlag(801), 1);
}

TEST_F(MapScriptRunnerTest, TheDemoMapScriptsPlayToTheirEnd) {
    std::vector<devkit::AssembledScript> scripts;
    std::string error;
    ASSERT_TRUE(devkit::ScriptAssembler(devkit::ScriptKind::Map)
                    .AssembleFile(devkit::DemoScriptSource("demo_map.zs"), scripts, &error))
        << error;
    for (const auto& script : scripts) archive_.scripts[script.number] = script.bytes;
    gameState.SetSkipFlag(1);
    runner_->Start(0, 0);
    EXPECT_GT(RunToDone(400), 0);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    EXPECT_EQ(gameState.MapScriptRead(0), 1);
    EXPECT_EQ(gameState.MapScriptRead(1), 1);
    EXPECT_EQ(map_->IsMessageFrameShown(), 0);
}

TEST_F(MapScriptRunnerTest, ExpressionsLoadTheCharactersListedPicture) {
    // Character 2's second expression is the story scene's picture 4077.
    TestData data({{4077, {4, 4, 0xFF112233}}});
    ASSERT_TRUE(data.Ok()) << data.Error();
    // The portrait quad's own texture, which the runner takes at its start.
    modelLayer.SetTexture(nodes_[0], pictureCache.CreateTextureDefault(4, 4, host::gpu::PoolVideo));
    runner_->Init();
    const MapPortrait& portrait = *runner_->PortraitAt(1);
    ASSERT_GE(portrait.texture, 0);
    auto run = [&](int opcode, std::int16_t a, std::int16_t b) {
        const std::int16_t op[2] = {a, b};
        MapOpcodeHandlers[opcode](*runner_, op);
    };

    run(6, 1, 1);  // no character yet: nothing
    EXPECT_EQ(portrait.expression, 0);
    EXPECT_EQ(portrait.picture, -1);

    run(5, 1, 2);
    run(6, 1, 1);
    EXPECT_EQ(portrait.character, 2);
    EXPECT_EQ(portrait.expression, 1);
    const std::int16_t loaded = portrait.picture;
    EXPECT_GE(loaded, 0);

    // Past the end of the list, and a character without a list, keep the picture shown.
    run(6, 1, 224);
    EXPECT_EQ(portrait.expression, 224);
    EXPECT_EQ(portrait.picture, loaded);
    run(5, 1, 59);
    run(6, 1, 0);
    EXPECT_EQ(portrait.picture, loaded);
    // Slot operands are 1-based; 0 and 3 name no portrait.
    run(5, 0, 7);
    run(5, 3, 7);
    EXPECT_EQ(runner_->PortraitAt(1)->character, 59);
    EXPECT_EQ(runner_->PortraitAt(2)->character, 0);
}

}  // namespace
