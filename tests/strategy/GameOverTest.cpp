// The game lost on the demo map through the program's own scenes: back from a battle in which
// the enemy wiped out the player's last squad at the home fort, the map lets the enemy take the
// fort, and the game-over picture is shown until a click leads to the title.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "devkit/lib/DemoMapNumbers.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "strategy/StrategyMap.h"
#include "support/DemoGame.h"
#include "support/TestData.h"

namespace {

// The demo stage; the opening's rule has run.
constexpr std::int16_t DemoStage = 1;
constexpr std::int32_t FlagOpening = 310;

StrategyMap* Map() {
    for (int id = 0; id < TaskScheduler::Capacity; ++id)
        if (StrategyMap* map = StrategyMap::FromTask(static_cast<std::int16_t>(id))) return map;
    return nullptr;
}

class GameOverTest : public DemoGameTest {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        data_ = std::make_unique<TestData>(std::map<int, TestData::Solid>{});
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        DemoGameOptions options;
        options.newGame = true;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(data_->Folder(), options));
    }

    static inline std::unique_ptr<TestData> data_;
};

TEST_F(GameOverTest, LosingTheLastSquadShowsTheGameOverPictureAndLeadsToTheTitle) {
    // The demo's first squad held the home fort alone; the enemy squad attacked it from its
    // own fort and wiped it out: the battle leaves its result words and an empty squad.
    gameState.SetStageNumber(DemoStage);
    gameState.SetFlag(FlagOpening);
    for (std::int16_t n = 1; n < MapSquad::PlayerCount; ++n)
        for (std::int16_t slot = 0; slot < 3; ++slot) gameState.AssignToSquad(n, slot, 0);
    gameState.SetSquadNode(0, demo::HomeNode);
    gameState.SetSquadDeployed(0, 1);
    const std::int16_t enemy = gameState.CreateEnemySquad(demo::EnemyDefinition);
    ASSERT_GE(enemy, MapSquad::PlayerCount);
    gameState.SetSquadNode(enemy, demo::EnemyFortNode);
    gameState.SetSquadDeployed(enemy, 1);
    gameState.SetBattleRequest(enemy, 0, 1);
    BattleRequest* r = gameState.GetBattleRequest();
    r->playerNode = demo::HomeNode;
    r->enemyNode = demo::EnemyFortNode;
    for (std::int16_t slot = 0; slot < 3; ++slot) gameState.AssignToSquad(0, slot, 0);
    r->playerWiped = 1;
    r->ended = 1;
    game_->SetPointer(320, 240);
    gameState.RequestScene(SceneStrategyMap, 0);
    ASSERT_TRUE(StepUntilScene(SceneStrategyMap));
    StrategyMap* map = Map();
    ASSERT_NE(map, nullptr);

    // The enemy takes the fort, the stage is lost, and the game-over picture comes up.
    bool picture = false;
    for (int n = 0; n < 3000 && !picture; ++n) {
        game_->Step();
        picture = map->CurrentMode() == MAP_MODE_PICTURE && map->ModeParam(0) == 1000 &&
                  map->ModeFrame() == 60;
    }
    ASSERT_TRUE(picture);
    EXPECT_EQ(gameState.SquadNode(enemy), demo::HomeNode);
    EXPECT_EQ(modelLayer.NodeFromId(map->PictureNode())->visible, 1);
    EXPECT_EQ(gameState.CurrentBgmTrack(), 22);
    game_->Steps(100);
    EXPECT_EQ(gameState.CurrentScene(), SceneStrategyMap) << "the picture waits for a click";
    game_->Click(320, 240);
    EXPECT_TRUE(StepUntilScene(SceneTitle, 200));
}

}  // namespace
