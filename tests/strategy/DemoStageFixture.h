#pragma once
// A stage of the demo data set on the map: the demo archives, the first squad of three on a
// node, the map as the scene start makes it with the confirmation dialog beside it, and the
// events the map has waiting.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MapTask.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "strategy/StrategyMap.h"
#include "support/DemoGame.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"

class DemoStageFixture : public DemoGameTest {
  protected:
    static constexpr std::int16_t Members[] = {3, 7, 5};

    struct Event {
        int kind, p1, p2, p3;
        bool operator==(const Event&) const = default;
    };

    // The first squad starts on `node`.
    explicit DemoStageFixture(std::int16_t node) : startNode_(node) {}

    void SetUp() override {
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
        DemoGameOptions options;
        options.harness = false;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(BuildDataFolder(), options));
        ResetGame();
        gameState.BuildBases();
        for (std::int16_t slot = 0; slot < 3; ++slot) {
            gameState.JoinArmy(Members[slot]);
            gameState.AssignToSquad(0, slot, Members[slot]);
        }
        gameState.SetSquadNode(0, startNode_);
        gameState.SetSquadDeployed(0, 1);
    }
    void TearDown() override {
        confirmDialog.Reset();
        DemoGameTest::TearDown();
    }
    static void ResetGame() {
        ResetMapPlay();
        gameState.ResetStageStatistics();
        gameState.SetStageNumber(1);
        for (std::int16_t t = 0; t < 16; ++t) gameState.SetRuleTableEnabled(t, 0);
    }
    // The map as the scene start makes it, with the confirmation dialog beside it.
    void StartMap() {
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
        panelManager.Init();
        confirmDialog.Reset();
        confirmDialog.Start();
    }
    // Frames of the scene's tasks until the map stands in the mode or has it requested (at most
    // `limit`).
    bool RunUntil(std::int16_t mode, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            taskScheduler.RunFrame();
            if (map_->CurrentMode() == mode) return true;
        }
        return false;
    }
    std::vector<Event> Waiting() const {
        std::vector<Event> out;
        for (int i = map_->Events().ReadPosition(); i < map_->Events().Count(); ++i) {
            const EventQueueEntry& e = map_->Events().Entry(i);
            out.push_back({e.kind, e.params[0], e.params[1], e.params[2]});
        }
        return out;
    }

    StrategyMap* map_ = nullptr;

  private:
    std::int16_t startNode_;
};
