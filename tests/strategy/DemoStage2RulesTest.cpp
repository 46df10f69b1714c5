// The demo's second stage from the demo data set, played on the map: its own rule table taken by
// the stage number, what is left of stage 1's enemy sent off, its opening script and its two
// squads; the captain beaten shows the result, sends the guard off and clears the stage to the
// last story.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DemoStageFixture.h"
#include "MapTask.h"
#include "devkit/lib/DemoRecordTables.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/Process.h"
#include "support/ProcessState.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"

namespace {

// The first squad at the bridge's end, where the story puts it; stage 1's guard squad still on
// its node; stage 2's opening script and the story after it.
constexpr std::int16_t BridgeEndNode = 26, Stage1GuardDefinition = 6, Stage1GuardNode = 42;
constexpr std::int16_t OpeningScript = 14, LastStory = 16;
// The flags of stage 2's rules that have fired once the captain and his guard are on the map.
constexpr std::int32_t Stage2Started[] = {340, 341, 342, 343, 346, 350};
// The music of the captain's land, which the stage's opening makes the map's.
constexpr std::int16_t CampMusic = 7;
// Stage 1's rules that have fired by the time its story is over (the stage cleared among them),
// and the number of stage 2's rules.
constexpr std::int32_t Stage1Done[] = {310, 311, 312, 313, 318, 319, 322, 323,
                                       324, 325, 326, 360, 361, 362, 363, 364};
constexpr std::int16_t Stage2Rules = 13;
// The stage's orders picture, and the light over the bridge's end.
constexpr std::int16_t OrdersPicture = 2;

class DemoStage2RulesTest : public DemoStageFixture {
  protected:
    DemoStage2RulesTest() : DemoStageFixture(BridgeEndNode) {}
    void SetUp() override {
        DemoStageFixture::SetUp();
        gameState.SetStageNumber(2);  // as stage 1's switch rule leaves it
    }
    void TearDown() override {
        for (std::int16_t c : enemies_) gameState.SetCharacterInPlay(c, 0);
        DemoStageFixture::TearDown();
    }
    // An enemy squad of the definition on a node, with members (the fixture reads no enemy
    // records).
    std::int16_t EnemyOnNode(int definition, int node, std::int16_t firstMember) {
        const std::int16_t squad =
            gameState.CreateEnemySquad(static_cast<std::int16_t>(definition));
        if (squad < 0) return squad;
        for (std::int16_t k = 0; k < 3; ++k) {
            const auto member = static_cast<std::int16_t>(firstMember + k);
            gameState.SetCharacterInPlay(member, member);
            enemies_.push_back(member);
            gameState.AssignToSquad(squad, k, member);
        }
        gameState.SetSquadNode(squad, static_cast<std::int16_t>(node));
        gameState.SetSquadDeployed(squad, 1);
        return squad;
    }
    static const devkit::DemoEnemySquad& Captain() { return devkit::DemoStage2EnemySquads()[0]; }
    static const devkit::DemoEnemySquad& Guard() { return devkit::DemoStage2EnemySquads()[1]; }

    std::vector<std::int16_t> enemies_;  // the enemy members put in play
};

TEST_F(DemoStage2RulesTest, TheStageSendsStage1sEnemyOffAndBringsItsOwn) {
    ASSERT_GE(EnemyOnNode(Stage1GuardDefinition, Stage1GuardNode, 41), 6);
    StartMap();
    // The map's first look at the rules, after its lead-in: the first event runs, the rest wait.
    for (int i = 0; i < 60 && map_->CurrentMode() == MAP_MODE_EVALUATE_RULES; ++i)
        taskScheduler.RunFrame();
    ASSERT_EQ(map_->CurrentMode(), MAP_MODE_SQUAD_LEAVES);
    EXPECT_EQ(map_->ModeParam(1), Stage1GuardDefinition) << "stage 1's squad leaves first";
    EXPECT_EQ(Waiting(), (std::vector<Event>{
                             {MAP_MODE_RUN_SCRIPT, OpeningScript, 0, -1},
                             {MAP_MODE_SQUAD_APPEARS, -1, Captain().definition, Captain().node},
                             {MAP_MODE_SQUAD_APPEARS, -1, Guard().definition, Guard().node},
                             {MAP_MODE_PICTURE, OrdersPicture, -1, -1},
                             {MAP_MODE_EFFECT, 0, BridgeEndNode, -1},
                             {MAP_MODE_TURN, -1, -1, -1},
                         }));
    EXPECT_EQ(gameState.MapBgm(), CampMusic);
}

TEST_F(DemoStage2RulesTest, TheMapOpenedAfterStage1IsClearedSwitchesToStage2) {
    gameState.SetStageNumber(1);
    for (std::int32_t flag : Stage1Done) gameState.SetFlag(flag);
    StartMap();
    ASSERT_TRUE(RunUntil(MAP_MODE_SWITCH_STAGE, 60));
    EXPECT_EQ(map_->ModeParam(0), 2);
    ASSERT_TRUE(RunUntil(MAP_MODE_TURN, 5));
    EXPECT_EQ(gameState.StageNumber(), 1) << "stage 2, counted from 0";
    EXPECT_EQ(map_->RuleCount(0), Stage2Rules);
}

TEST_F(DemoStage2RulesTest, TheCaptainBeatenShowsTheResultSendsTheGuardOffAndClears) {
    for (std::int32_t flag : Stage2Started) gameState.SetFlag(flag);
    // (the guard first: the captain's squad, emptied, frees its place)
    ASSERT_GE(EnemyOnNode(Guard().definition, Guard().node, 72), 6);
    const std::int16_t captain = EnemyOnNode(Captain().definition, Captain().node, 48);
    ASSERT_GE(captain, 6);
    // The captain's squad attacked from the node beside his camp and wiped out.
    for (std::int16_t k = 0; k < 3; ++k) gameState.AssignToSquad(captain, k, 0);
    BattleRequest& r = *gameState.GetBattleRequest();
    r.playerSquad = 0;
    r.enemySquad = captain;
    r.playerNode = BridgeEndNode;
    r.enemyNode = static_cast<std::int16_t>(Captain().node);
    r.enemyAttacks = 0;
    r.enemyWiped = 1;
    r.ended = 1;
    StartMap();
    ASSERT_TRUE(RunUntil(MAP_MODE_RESULT, 1200));
    EXPECT_EQ(Waiting(), (std::vector<Event>{
                             {MAP_MODE_SQUAD_LEAVES, -1, Guard().definition, -1},
                             {MAP_MODE_CLEARED, LastStory, -1, -1},
                             {MAP_MODE_TURN, -1, -1, -1},
                         }))
        << "the result sends the guard off, then the stage is cleared";
}

}  // namespace
