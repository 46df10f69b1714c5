// Every map mode 1..25 has a handler that ends: it hands over to another mode (or leaves the
// map) or waits for the player, and none says in the debug trace that it has no handler.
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
#include "ui/ConfirmDialog.h"

namespace {

// Modes that wait for the player: the result screen and the event picture until a click, the
// save prompt until its question is answered.
constexpr int WaitingModes[] = {MAP_MODE_PICTURE, MAP_MODE_RESULT, MAP_MODE_SAVE_PROMPT};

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
        confirmDialog.Reset();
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
        map_->SkipLeadIn();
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
        if (m == MAP_MODE_PHASE_BANNER) p1 = 6;
        if (m == MAP_MODE_INFO_POPUP) p1 = 2, p2 = 1, p3 = 1, p4 = 1;
        if (m == MAP_MODE_PICTURE) p1 = 0;
        TakeDebugTrace();
        map_->RequestMode(m, p1, p2, p3, p4);
        int frames = 0;
        while (frames < 800 && map_->CurrentMode() == m && gameState.PendingScene() < 0) {
            taskScheduler.RunFrame();
            ++frames;
        }
        const bool waits = std::find(std::begin(WaitingModes), std::end(WaitingModes), m) !=
                           std::end(WaitingModes);
        if (waits) {
            EXPECT_GT(map_->ModeFrame(), 0);
        } else {
            EXPECT_TRUE(map_->CurrentMode() != m || gameState.PendingScene() >= 0)
                << "still in the mode after " << frames << " frames";
        }
        const std::vector<std::string> trace = TakeDebugTrace();
        const std::string line = "map mode " + std::to_string(m) + " has no handler";
        int said = 0;
        for (const std::string& t : trace) said += t.find(line) != std::string::npos;
        EXPECT_EQ(said, 0);
        EXPECT_TRUE(StrategyMap::ModeHasHandler(m));
    }
}

TEST_F(StrategyMapModesTest, FlashMaskPartsNameTheirSquads) {
    map_->SkipLeadIn();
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
            EXPECT_EQ(modelLayer.NodeFromId(map_->View().flashSprites[n])->visible != 0,
                      n == c.squad)
                << n;
        for (int i = 0; i < 40; ++i) taskScheduler.RunFrame();
        EXPECT_EQ(modelLayer.NodeFromId(map_->View().flashSprites[c.squad])->visible, 0);
    }
}

}  // namespace
