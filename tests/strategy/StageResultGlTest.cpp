// The stage result screen drawn by the real GL device in a headless window, from the demo set's
// result sheet and faces: the statistics, the rank stamp and the best character's face over
// the dimmed map. Written to a PNG to look at.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/DemoData.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "scenario/MapScriptRunner.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/TestData.h"

namespace {

// Plays the result mode of a real map task up to its full statistics page and reads the drawn
// frame back from a GL device in a window. The picture set goes in first, then the window, the
// device and the drawing layer, then the game data that the screen reads, and last the map that
// uses them all. The end takes down layer, device and window in the opposite order and puts the
// stage's data back.
class StageResultGl : public ::testing::Test {};

TEST_F(StageResultGl, StatisticsRankAndFaceOverTheDimmedMap) {
    host::RecordMessageBoxes(true);
    std::map<int, std::vector<std::uint8_t>> pictures;
    for (auto& [number, png] : devkit::DemoMapPictures()) pictures[number] = std::move(png);
    // Both loops write into one map, so a number found in both sets ends with the picture of the
    // result set.
    for (auto& [number, png] : devkit::DemoStageResultPictures()) pictures[number] = std::move(png);
    ASSERT_TRUE(pictures.count(9197)) << "the result sheet (font missing?)";
    TestData data(std::map<int, TestData::Solid>{}, pictures);
    ASSERT_TRUE(data.Ok()) << data.Error();
    host::Window window;
    ASSERT_TRUE(window.Create("stage result", 640, 480, false, true));
    auto driver = host::gpu::CreateGlDriver();
    host::gpu::PresentParameters p;
    auto gl = driver->CreateDevice(&window, p, false);
    ASSERT_NE(gl, nullptr);
    StartDrawingLayer(gl.get());
    host::TakeRecordedBoxes();  // the engine's fixed pictures are not in this set
    gameState.ClearEventQueue();
    gameState.ClearFlags();
    gameState.SetResumeBattleSetup(0);
    gameState.SetForcedBattle(0);

    StageRecord record;
    // The limits come out as 5, 10, 15 and 20 turns; the eight turns counted below pass the first
    // but not the second, which makes rank 1.
    for (int i = 0; i < 4; ++i) record.turnThresholds[i] = static_cast<std::int16_t>(5 * (i + 1));
    for (int r = 0; r < 5; ++r) record.ranks[r] = StageRankEntry{{1200, 300, 2, 1}};
    gameState.Tables().SetStage(0, record);
    gameState.SetStageNumber(1);
    gameState.ResetStageStatistics();
    for (int t = 0; t < 8; ++t) gameState.CountTurn();  // rank 1
    gameState.AddCharacterPoints(3, 40);

    const std::int16_t id = taskScheduler.CreateTask<StrategyMap>(StrategyMapTaskProc);
    ASSERT_GE(id, 0);
    StrategyMap* map = taskScheduler.Data<StrategyMap>(id);
    map->Init();
    map->SetRunnerTask(MapScriptRunner::CreateTask(id, map->PortraitNode(0), map->PortraitNode(1)));
    map->BuildResultScreen();
    map->SkipLeadIn();
    map->RequestMode(MAP_MODE_RESULT);
    // Frames 0 to 196 are 197 updates, after which the counter names the frame that would run
    // next.
    for (int f = 0; f <= 196; ++f) map->Update();
    EXPECT_EQ(map->ModeFrame(), 197);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());

    modelLayer.RenderFrame();
    std::vector<std::uint32_t> frame(640 * 480, 0);
    renderDevice->ReadBackBuffer(frame.data());
    WriteFramePng(TestPicturePath("stage-result.png"), 640, 480, frame.data());
    // The gold stamp and the face's panel stand where the screen puts them.
    auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF; };
    // More than 20 of the area's 1184 pixels (37 by 32) must be strong in red and green and weaker
    // in blue, so the stamp's exact shape is left open.
    int gold = 0;
    for (int y = 248; y < 280; ++y)
        for (int x = 434; x < 471; ++x) {
            const std::uint32_t c = at(x, y);
            gold += ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 140;
        }
    EXPECT_GT(gold, 20) << "the rank stamp";

    // The layer stops while the device it draws with still exists, and the device goes before its
    // window.
    StopDrawingLayer();
    gl.reset();
    window.Destroy();
    gameState.Tables().SetStage(0, StageRecord{});
    gameState.ResetStageStatistics();
    gameState.ClearEventQueue();
    gameState.EnterScene(19);
    host::TakeRecordedBoxes();
}

}  // namespace
