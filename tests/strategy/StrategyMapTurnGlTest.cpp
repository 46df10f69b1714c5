// The turn on a drawn map with the game's own input: a click on a player squad and then on a
// linked place walks it there in 54 frames and writes it back to the game; a click on a place
// that is not linked does nothing, one behind a blocked road is refused; when every squad has acted
// the enemy's phase comes and goes and the turn is counted; the edge scrolling stops at the map's
// edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MapGl.h"
#include "engine/platform/Platform.h"
#include "game/InterfaceSound.h"
#include "game/RecordingSoundManager.h"
#include "screens/MapCommandMenu.h"
#include "support/GameHarness.h"

namespace {

constexpr std::int16_t Unlinked = 25;  // a village a row above the town, not on its roads
constexpr std::int16_t EnemyNode = 60;

class StrategyMapTurnGlTest : public MapGlTest {
  protected:
    void SetUp() override {
        gameState.EnterScene(19);
        gameState.ResetSquads();
        for (std::int16_t c : {3, 5, 7}) gameState.JoinArmy(c);
        Squad& player = gameState.Squads().squads[0];
        player.exists = player.deployed = 1;
        gameState.AssignToSquad(0, 0, 3);
        gameState.AssignToSquad(0, 1, 5);
        gameState.AssignToSquad(0, 2, 7);
        gameState.SetSquadNode(0, Town);
        gameState.SetCharacterInPlay(100, 100);
        Squad& enemy = gameState.Squads().squads[6];
        enemy.exists = enemy.deployed = 1;
        gameState.AssignToSquad(6, 0, 100);
        gameState.SetSquadNode(6, EnemyNode);
        gameState.SetCurrentSide(0);
        gameState.ClearPhaseStart();
        soundManager = &sound_;
        MapGlTest::SetUp();
        // The player's orders go through the scene's command menu.
        map_->SetCommandMenu(MapCommandMenu::FromTask(MapCommandMenu::CreateTask(map_)));
        ASSERT_NE(map_->CommandMenu(), nullptr);
        game.SetPointer(320, 240);
    }
    void TearDown() override {
        MapGlTest::TearDown();
        soundManager = nullptr;
        gameState.SetNodeValue(Neighbour, 0);
        gameState.ResetSquads();
        gameState.SetCharacterInPlay(100, 0);
        for (std::int16_t c : {3, 5, 7}) gameState.LeaveArmy(c);
    }
    // One game step, then a drawn frame so that the projection follows the camera.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game.Step();
            modelLayer.RenderFrame();
        }
    }
    // Steps until the player's turn takes input.
    bool WaitForPlayerTurn() {
        for (int i = 0; i < 400; ++i) {
            if (map_->CurrentMode() == MAP_MODE_TURN && map_->PendingRequest() == 0 &&
                map_->Phase() == 0 && map_->ModeFrame() > 20 && map_->MovePending() == 0)
                return true;
            Step();
        }
        return false;
    }
    void ClickNode(std::int16_t node) {
        std::int32_t p[2];
        gameState.MapNodePosition(node, p);
        int x = 0, y = 0;
        ScreenOf(p[0], p[1], x, y);
        Click(x, y);
    }
    // The first click opens the squad's menu over it, the second on the squad gives the order.
    void ClickSquad(std::int16_t squad) {
        int x = 0, y = 0;
        ScreenOf(map_->Squad(squad).x, map_->Squad(squad).y - 10, x, y);
        Click(x, y);
        Step(3);
        Click(x, y);
    }
    void Click(int x, int y) {
        game.SetPointer(x, y);
        Step(2);
        game.HoldMouseButton(0, true);
        Step();
        game.HoldMouseButton(0, false);
        Step();
    }

    GameHarness game;
    soundtest::RecordingSoundManager sound_;
};

TEST_F(StrategyMapTurnGlTest, ASquadWalksToALinkedPlaceAndThePhasesGoRound) {
    ASSERT_TRUE(WaitForPlayerTurn());
    ASSERT_EQ(map_->Squad(0).exists, 1);
    const std::int32_t turns = gameState.StageTurns();

    ClickSquad(0);
    ASSERT_EQ(map_->MoveMode(), 1) << "the squad is selected";
    EXPECT_EQ(map_->SelectedSquad(), 0);
    Step(20);  // the pan and the zoom
    Render("turn-order");

    ClickNode(Unlinked);
    Step(3);
    EXPECT_EQ(map_->MovePending(), 0) << "a place off the squad's roads takes no order";
    EXPECT_EQ(map_->MoveMode(), 1);
    EXPECT_EQ(map_->Squad(0).node, Town);

    // A linked place behind a blocked road is refused with its sound; the order stays open.
    gameState.SetNodeValue(Neighbour, 1);
    sound_.TakeEffects();
    ClickNode(Neighbour);
    Step(3);
    EXPECT_EQ(map_->MovePending(), 0);
    EXPECT_EQ(map_->MoveMode(), 1);
    const std::vector<int> played = sound_.TakeEffects();
    EXPECT_NE(std::find(played.begin(), played.end(), SeUnavailable), played.end());
    gameState.SetNodeValue(Neighbour, 0);

    ClickNode(Neighbour);
    int walk = 0;
    while (map_->MovePending() == 1 && walk < 100) {
        Step();
        ++walk;
    }
    EXPECT_EQ(walk, 55) << "frames 0 to 54 of the walk";
    EXPECT_EQ(map_->Squad(0).node, Neighbour);
    EXPECT_EQ(gameState.SquadNode(0), Neighbour) << "written back to the game";
    EXPECT_EQ(gameState.SquadActed(0), 1);

    // The only squad has acted: the enemy's phase, its one squad shown for 60 frames, then back.
    bool enemyPhase = false;
    for (int i = 0; i < 3000 && !(enemyPhase && map_->Phase() == 0); ++i) {
        Step();
        if (map_->Phase() == 1) enemyPhase = true;
    }
    EXPECT_TRUE(enemyPhase);
    EXPECT_EQ(map_->Phase(), 0);
    EXPECT_EQ(gameState.SquadNode(6), EnemyNode) << "the enemy squad holds its place";
    ASSERT_TRUE(WaitForPlayerTurn());
    EXPECT_EQ(gameState.StageTurns(), turns + 1);
    EXPECT_EQ(gameState.SquadActed(0), 0) << "ready again in the new turn";
}

TEST_F(StrategyMapTurnGlTest, EdgeScrollingStopsAtTheMapsEdge) {
    ASSERT_TRUE(WaitForPlayerTurn());
    game.SetPointer(4, 4);
    Step(400);
    std::int32_t camera[2];
    map_->CameraPoint(camera);
    EXPECT_EQ(camera[0], 128);
    EXPECT_EQ(camera[1], 240);
    EXPECT_NE(modelLayer.NodeFromId(map_->EdgeArrow())->visible, 0);
    EXPECT_EQ(modelLayer.GetTexture(map_->EdgeArrow()), map_->EdgeArrowTexture(3)) << "up-left";
    Render("turn-edge");
    game.SetPointer(320, 240);
    Step();
    EXPECT_EQ(modelLayer.NodeFromId(map_->EdgeArrow())->visible, 0);
}

}  // namespace
