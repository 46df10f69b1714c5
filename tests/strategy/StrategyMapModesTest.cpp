// Every map mode 1..25 has a handler that ends: it hands over to another mode (or leaves the
// map), and a mode whose handler is not in this build says so once in the debug trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "MapTask.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"

namespace {

// Modes whose handlers come with other parts of the map: they trace and hand over.
constexpr int TracedModes[] = {3, 11, 14, 15, 21, 25};

class StrategyMapModesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        StartDrawingLayer(&device_);
        gameState.ResetSquads();
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        gameState.SetResumeBattleSetup(1);  // no lead-in
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
        TakeDebugTrace();
    }
    void TearDown() override {
        StopDrawingLayer();
        gameState.ClearEventQueue();
        gameState.ClearBattleRequest();
        gameState.SetBattlePending(0);
        gameState.EnterScene(19);
        host::TakeRecordedBoxes();
    }
    host::gpu::RecordingDevice device_;
    StrategyMap* map_ = nullptr;
};

TEST_F(StrategyMapModesTest, EveryModeHasAHandlerThatEnds) {
    for (std::int16_t m = 1; m <= 25; ++m) {
        SCOPED_TRACE(m);
        gameState.EnterScene(19);
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
        map_->leadIn = StrategyMap::LeadInFrames + 1;
        map_->ClearEventQueue();
        // What follows every mode: the turn (or, after the turn, a camera step that changes
        // nothing).
        if (m == MAP_MODE_TURN)
            map_->PushEvent(MAP_MODE_CAMERA, 2);
        else
            map_->PushEvent(MAP_MODE_TURN);
        // Parameters that each mode can work with on an empty map.
        std::int16_t p1 = -1, p2 = -1, p3 = -1, p4 = -1;
        if (m == MAP_MODE_LEAVE) p1 = 4;
        if (m == MAP_MODE_HIGHLIGHT_NODE || m == MAP_MODE_EFFECT) p1 = 0, p2 = 1;
        if (m == MAP_MODE_FLASH_SQUADS) p1 = 1;
        if (m == MAP_MODE_CAMERA) p1 = 2;
        if (m == MAP_MODE_BRIGHTNESS) p1 = 1, p2 = 4;
        if (m == MAP_MODE_SQUAD_VALUE) p1 = -1, p2 = 0;
        if (m == MAP_MODE_BATTLE_REQUEST) p1 = 1, p2 = 0;
        if (m == MAP_MODE_SWITCH_STAGE) p1 = 1;
        TakeDebugTrace();
        map_->RequestMode(m, p1, p2, p3, p4);
        int frames = 0;
        while (frames < 800 && map_->mode == m && gameState.PendingScene() < 0) {
            taskScheduler.RunFrame();
            ++frames;
        }
        if (m == MAP_MODE_RESULT) {
            // The result screen holds its statistics until the player clicks.
            EXPECT_GT(map_->ModeFrame(), 0);
        } else {
            EXPECT_TRUE(map_->mode != m || gameState.PendingScene() >= 0)
                << "still in the mode after " << frames << " frames";
        }
        const std::vector<std::string> trace = TakeDebugTrace();
        const std::string line = "map mode " + std::to_string(m) + " has no handler";
        int said = 0;
        for (const std::string& t : trace) said += t.find(line) != std::string::npos;
        const bool traced =
            std::find(std::begin(TracedModes), std::end(TracedModes), m) != std::end(TracedModes);
        EXPECT_EQ(said, traced ? 1 : 0);
    }
}

TEST_F(StrategyMapModesTest, AModeWithoutHandlerFallsBackToTheTurnOnAnEmptyQueue) {
    map_->leadIn = StrategyMap::LeadInFrames + 1;
    map_->ClearEventQueue();
    map_->RequestMode(MAP_MODE_INFO_POPUP, 1);
    taskScheduler.RunFrame();
    EXPECT_EQ(map_->mode, MAP_MODE_TURN);
    EXPECT_EQ(map_->pending, 1);
}

TEST_F(StrategyMapModesTest, FlashMaskPartsNameTheirSquads) {
    map_->leadIn = StrategyMap::LeadInFrames + 1;
    struct Case {
        std::int16_t p1, p3;
        int squad;
    } cases[] = {{static_cast<std::int16_t>(0x8000), 0, 15}, {0, 1, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squad);
        map_->RequestMode(MAP_MODE_FLASH_SQUADS, c.p1, 0, c.p3, 0);
        taskScheduler.RunFrame();
        taskScheduler.RunFrame();
        for (int n = 0; n < MapSquad::Count; ++n)
            EXPECT_EQ(modelLayer.NodeFromId(map_->mapView.flashSprites[n])->visible != 0,
                      n == c.squad)
                << n;
        for (int i = 0; i < 40; ++i) taskScheduler.RunFrame();
        EXPECT_EQ(modelLayer.NodeFromId(map_->mapView.flashSprites[c.squad])->visible, 0);
    }
}

}  // namespace
