// The demo stage's rules from the demo data set, played on the map: the opening, the outpost
// reached, the question and the extra table it switches on, the rest and the save offered there,
// the enemy beaten (result screen, then the next story) and the home fort lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "DemoStageFixture.h"
#include "MapTask.h"
#include "devkit/lib/DemoMapNumbers.h"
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
#include "ui/UiServices.h"

namespace {

constexpr std::int16_t OpeningScript = 0, OutpostScript = 3, SuppliesScript = 4, NextStory = 14;
constexpr std::int32_t FlagYes = 314;
constexpr std::int16_t EnemyMember = 41;
// The flags of the rules that have fired once the enemy has come out of its fort: the opening,
// the outpost, the enemy out, the question, the fort shown, the pointer over the enemy.
constexpr std::int32_t EnemyOut[] = {310, 311, 312, 313, 362, 363};

// The pointer on the dialog's yes button with the left button clicked.
bool clickYes = false;

class DemoStageRulesTest : public DemoStageFixture {
  protected:
    DemoStageRulesTest() : DemoStageFixture(demo::HomeNode) {}
    void SetUp() override {
        DemoStageFixture::SetUp();
        clickYes = false;
        uiServices.getMousePosition = [](std::int32_t& x, std::int32_t& y) {
            x = 250;
            y = 290;
        };
        uiServices.isButtonClicked = [](std::uint8_t b) { return clickYes && b == 0 ? 1 : 0; };
    }
    void TearDown() override {
        uiServices = UiServices{};
        uiServices.UseGameInput();
        uiServices.UseGameSound();
        DemoStageFixture::TearDown();
    }
    // A squad's walk has ended on a base's node: what the walk leaves for the rules.
    void Arrive(std::int16_t squad, std::int16_t node, std::int16_t base, std::int16_t mark) {
        map_->SetSquadsNode(squad, node);
        map_->SetArrivalMark(base, mark);
        gameState.SetActiveSquad(squad);
        map_->RequestMode(MAP_MODE_EVALUATE_RULES);
    }
};

TEST_F(DemoStageRulesTest, TheOutpostReachedPlaysItsScriptBringsTheEnemyAndAsks) {
    StartMap();
    ASSERT_EQ(map_->RuleCount(0), 19) << "the demo stage's rules";
    ASSERT_TRUE(RunUntil(MAP_MODE_RUN_SCRIPT));
    EXPECT_EQ(map_->ModeParam(0), OpeningScript);
    // The rules that fire at once give the player two build crews and mana to build with.
    EXPECT_EQ(gameState.IsBuildCrewUnlocked(1), 1);
    EXPECT_EQ(gameState.IsBuildCrewUnlocked(2), 1);
    EXPECT_EQ(gameState.IsBuildCrewUnlocked(3), 0);
    map_->ClearEventQueue();

    Arrive(0, demo::OutpostNode, demo::Outpost, 1);
    ASSERT_TRUE(RunUntil(MAP_MODE_RUN_SCRIPT));
    EXPECT_EQ(map_->ModeParam(0), OutpostScript);
    EXPECT_EQ(Waiting(), (std::vector<Event>{{MAP_MODE_SQUAD_APPEARS, -1, demo::EnemyDefinition,
                                              demo::EnemyFortNode},
                                             {MAP_MODE_CAMERA, 2, 0, 1},
                                             {MAP_MODE_CAMERA, 0, demo::EnemyFortNode, 1},
                                             {MAP_MODE_HIGHLIGHT_NODE, demo::EnemyFortNode, -1, -1},
                                             {MAP_MODE_CAMERA, 3, 0, 1},
                                             {MAP_MODE_CHOICE, 0, 0, FlagYes},
                                             {MAP_MODE_REST, 0, demo::RestValue, -1},
                                             {MAP_MODE_SAVE_PROMPT, -1, -1, -1},
                                             {MAP_MODE_TURN, -1, -1, -1}}));

    // The script ends and the enemy comes out (as the squad's arrival does), the fort is shown,
    // then the question.
    map_->RunNextEvent();
    const std::int16_t enemy = map_->PlaceEnemySquad(demo::EnemyDefinition, demo::EnemyFortNode, 1);
    ASSERT_GE(enemy, 6);
    // (the fixture reads no enemy records: a member of its own)
    gameState.SetCharacterInPlay(EnemyMember, EnemyMember);
    gameState.AssignToSquad(enemy, 0, EnemyMember);
    map_->RunNextEvent();
    ASSERT_TRUE(RunUntil(MAP_MODE_CHOICE, 400));
    EXPECT_EQ(gameState.TestFlag(FlagYes), 0);
    for (int i = 0; i < 20; ++i) taskScheduler.RunFrame();
    clickYes = true;
    // Yes, then the rules again: the pointer over the squad out of its fort, then the supplies.
    ASSERT_TRUE(RunUntil(MAP_MODE_SQUAD_MARKER));
    EXPECT_EQ(map_->PointerSquad(), gameState.FindEnemySquad(demo::EnemyDefinition));
    clickYes = false;
    ASSERT_TRUE(RunUntil(MAP_MODE_RUN_SCRIPT, 200));
    EXPECT_EQ(map_->IsPointerActive(), 0) << "the pointer is gone with its mode";
    EXPECT_EQ(gameState.TestFlag(FlagYes), 1);
    EXPECT_EQ(gameState.IsRuleTableEnabled(2), 1);
    EXPECT_EQ(map_->ModeParam(0), SuppliesScript) << "extra table 2 runs in the same evaluation";
    EXPECT_EQ(map_->RuleCount(2), 2);
    gameState.SetCharacterInPlay(EnemyMember, 0);
}

TEST_F(DemoStageRulesTest, TheEnemyBeatenShowsTheResultAndClearsToTheNextStory) {
    // The enemy brought out earlier attacked by squad 0 from the outpost and wiped out.
    for (std::int32_t flag : EnemyOut) gameState.SetFlag(flag);
    gameState.SetSquadNode(0, demo::OutpostNode);
    const std::int16_t enemy = gameState.CreateEnemySquad(demo::EnemyDefinition);
    ASSERT_GE(enemy, 6);
    for (std::int16_t k = 0; k < 3; ++k) gameState.AssignToSquad(enemy, k, 0);
    BattleRequest& r = *gameState.GetBattleRequest();
    r.playerSquad = 0;
    r.enemySquad = enemy;
    r.playerNode = demo::OutpostNode;
    r.enemyNode = demo::EnemyFortNode;
    r.enemyAttacks = 0;
    r.enemyWiped = 1;
    r.ended = 1;
    StartMap();
    // The fort taken on the way: its banner and the members' condition popups come first.
    ASSERT_TRUE(RunUntil(MAP_MODE_RESULT, 1200));
    ASSERT_GE(Waiting().size(), 2u);
    // Flames over the beaten enemy's fort, then the stage is cleared.
    EXPECT_EQ(Waiting()[0], (Event{MAP_MODE_EFFECT, 1, demo::EnemyFortNode, -1}));
    EXPECT_EQ(Waiting()[1], (Event{MAP_MODE_CLEARED, NextStory, -1, -1}));
    EXPECT_EQ(map_->SquadWiped(), 0) << "the battle is seen by one evaluation";
}

TEST_F(DemoStageRulesTest, TheEnemyAtTheHomeFortEndsTheGame) {
    for (std::int32_t flag : EnemyOut) gameState.SetFlag(flag);
    const std::int16_t enemy = gameState.CreateEnemySquad(demo::EnemyDefinition);
    ASSERT_GE(enemy, 6);
    StartMap();
    ASSERT_TRUE(RunUntil(MAP_MODE_TURN));
    Arrive(enemy, demo::HomeNode, demo::HomeBase, 2);
    ASSERT_TRUE(RunUntil(MAP_MODE_PICTURE));
    EXPECT_EQ(map_->ModeParam(0), 1000);
}

}  // namespace
