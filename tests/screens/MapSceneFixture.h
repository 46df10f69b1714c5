#pragma once
// The strategy map scene as the program starts it, on the demo record tables and a picture set
// of plain pictures for the command menu and its panels, waiting in the player's phase.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/DemoData.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "screens/MapCommandMenu.h"
#include "screens/StrategyMapScene.h"
#include "strategy/StrategyMap.h"
#include "support/DemoGame.h"
#include "support/TestData.h"
#include "ui/PanelManager.h"

class MapSceneFixture : public DemoGameTest {
  protected:
    // A node without a base in the map's first view.
    static constexpr std::int16_t FirstViewNode = 42;
    // Player squad 0 meeting enemy squad 6 on the first node in view, the enemy attacking or
    // not: the map's battle set-up mode asked for, to open on the next steps.
    void RequestBattleSetup(std::int16_t enemyAttacks = 0) {
        BattleRequest* r = gameState.GetBattleRequest();
        ASSERT_NE(r, nullptr);
        r->playerSquad = 0;
        r->enemySquad = 6;
        r->enemyAttacks = enemyAttacks;
        r->playerNode = r->enemyNode = FirstViewNode;
        map->RequestMode(MAP_MODE_BATTLE_SETUP);
    }
    // Plain pictures for the panels' sheets and plates; with `drawn`, the demo set's own.
    static void SetUpData(bool drawn) {
        host::RecordMessageBoxes(true);
        std::map<int, TestData::Solid> solid{{8979, {256, 256, 0xFF406080u}},
                                             {23261, {128, 128, 0xFF806040u}}};
        std::map<int, std::vector<std::uint8_t>> pictures;
        if (drawn) {
            std::string error;
            pictures = devkit::DemoMapPanelPictures(&error);
            ASSERT_FALSE(pictures.empty()) << error;
        } else {
            for (int n : {9187, 9188, 9189, 23263, 23300, 23276, 23278, 23279})
                solid[n] = {256, 256, 0xC0304050u};
            for (int n = 0; n < 64; ++n) {
                solid[3114 + n] = {71, 25, 0xFF80A040u};
                solid[3265 + n] = {70, 16, 0xFFA04080u};
                solid[22658 + n] = {128, 20, 0xFFE0E0E0u};
            }
        }
        data_ = std::make_unique<TestData>(solid, pictures);
    }
    static void SetUpTestSuite() { SetUpData(false); }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        DemoGameOptions options;
        options.glCaption = UsesGl() ? "map panels" : nullptr;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(data_->Folder(), options));
        gameState.FreeAllSe();
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        StartStrategyMapScene();
        ASSERT_NO_FATAL_FAILURE(WaitInTheMap());
    }
    // The map left and entered again as the program does, on what the game's data holds now,
    // and brought to the same wait as at the start.
    void ReenterMap() {
        map->LeaveMap(SceneStrategyMap, 0);
        for (int i = 0; i < 60 && gameState.PendingScene() >= 0; ++i) game().Step();
        ASSERT_EQ(gameState.PendingScene(), -1);
        ASSERT_NO_FATAL_FAILURE(WaitInTheMap());
    }
    void WaitInTheMap() {
        map = StrategyMap::FromTask(0);
        ASSERT_NE(map, nullptr);
        menu = static_cast<MapCommandMenu*>(map->CommandMenu());
        ASSERT_NE(menu, nullptr);
        game().Steps(12);  // past the lead-in
        // The first player squad stands in the first view, beside two bases.
        map->MoveSquadToNode(0, FirstViewNode);
        map->LayoutSquadMarkers();
        // The player's phase waits for input: the phase start has been taken already.
        gameState.ClearPhaseStart();
        map->RequestMode(MAP_MODE_TURN);
        game().Step();
        sound.TakeEffects();
        host::TakeRecordedBoxes();
    }
    // A real GL device in a headless window in place of the recording one, for read-backs.
    virtual bool UsesGl() const { return false; }
    // Draws a frame and writes it as <name>.png in the test's picture folder.
    std::vector<std::uint32_t> Render(const char* name) {
        return RenderFrame(std::string(name) + ".png", false);
    }

    enum class Under { Nothing, Squad, Base, Location };
    // Puts the pointer over what is asked for, as the map's hover sees it after a frame: the
    // screen points of the nodes (or a coarse grid for empty ground) are tried in turn.
    bool FindPointer(Under under, int& outX, int& outY) {
        auto fits = [&] {
            const std::int16_t squad = map->HoveredSquad(), node = map->HoveredLocation();
            switch (under) {
                case Under::Nothing:
                    return squad == -1 && node == 0;
                case Under::Squad:
                    return squad >= 0 && squad < MapSquad::PlayerCount;
                case Under::Base:
                    return squad == -1 && gameState.BaseAtNode(node) > 0;
                case Under::Location:
                    return squad == -1 && node > 0 && gameState.BaseAtNode(node) <= 0;
            }
            return false;
        };
        auto tryAt = [&](int x, int y) {
            if (x < 40 || x > 600 || y < 40 || y > 440) return false;
            game().SetPointer(x, y);
            game().Step();
            if (!fits()) return false;
            outX = x;
            outY = y;
            return true;
        };
        if (under == Under::Nothing) {
            for (int y = 60; y < 440; y += 40)
                for (int x = 60; x < 600; x += 40)
                    if (tryAt(x, y)) return true;
            return false;
        }
        for (std::int16_t n = 1; n < MapNodeCount; ++n) {
            std::int32_t target[2];
            if (under == Under::Squad) {
                if (n > MapSquad::PlayerCount) break;
                const MapSquad& squad = map->Squad(n - 1);
                if (!squad.exists || !squad.deployed) continue;
                // The marker's box stands above its foot.
                map->MarkerPagePosition(static_cast<std::int16_t>(n - 1), target);
                target[1] -= 10;
            } else {
                if (map->NodeType(n) == 0 || map->PlayerSquadAtNode(n) >= 0 ||
                    map->EnemySquadAtNode(n) >= 0 ||
                    (under == Under::Base) != (gameState.BaseAtNode(n) > 0))
                    continue;
                map->NodePagePosition(n, target);
            }
            int x = 0, y = 0;
            if (PointAt(target[0], target[1], x, y) && tryAt(x, y)) return true;
        }
        return false;
    }
    // Moves the pointer until the map's cursor point stands on the point of the backdrop page;
    // false when the point cannot be reached in the current view.
    bool PointAt(std::int32_t mapX, std::int32_t mapY, int& outX, int& outY) {
        int x = 320, y = 240;
        for (int i = 0; i < 8; ++i) {
            game().SetPointer(x, y);
            game().Step();
            float p[2] = {};
            map->CursorMapPoint(p);
            const int dx = mapX - static_cast<int>(p[0]), dy = mapY - static_cast<int>(p[1]);
            if (dx * dx + dy * dy <= 4) {
                outX = x;
                outY = y;
                return true;
            }
            x += dx;
            y += dy;
            if (x < 40 || x > 600 || y < 40 || y > 440) return false;
        }
        return false;
    }
    bool Shown(std::int16_t panel) const {
        const Panel* p = panelManager.PanelAt(panel);
        return p != nullptr && p->visible != 0;
    }

    static inline std::unique_ptr<TestData> data_;
    soundtest::RecordingSoundManager& sound = sound_;
    StrategyMap* map = nullptr;
    MapCommandMenu* menu = nullptr;
};
