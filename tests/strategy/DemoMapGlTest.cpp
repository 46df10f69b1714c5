// The demo game's first map turn: a new game with the program's wiring, then the end of the demo
// story (its script joins the village's three defenders and sets their squad at the fort), and
// the map opened there. The player clicks the squad, gives the order from its menu by a
// second click on it, clicks a linked place and the squad walks there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MapGl.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoMapNumbers.h"
#include "devkit/lib/ScriptAssembler.h"
#include "screens/MapCommandMenu.h"
#include "support/GameHarness.h"

namespace {

class DemoMapGlTest : public MapGlTest {
  protected:
    void SetUp() override {
        ASSERT_NE(gameState.upperLayer.setStartingSquad, nullptr) << "the program's wiring";
        gameState.NewGame();
        PlayStorySquadLines();
        MapGlTest::SetUp();
        map_->SetCommandMenu(MapCommandMenu::FromTask(MapCommandMenu::CreateTask(map_)));
        ASSERT_NE(map_->CommandMenu(), nullptr);
        game.SetPointer(320, 240);
    }
    void TearDown() override {
        MapGlTest::TearDown();
        gameState.ResetSquads();
        for (std::int16_t c : {3, 5, 7}) gameState.LeaveArmy(c);
    }
    // The squad lines of the demo story's last script, as its interpreter carries them out:
    // the script is assembled from the demo set's source and its records read in order.
    void PlayStorySquadLines() {
        std::vector<devkit::AssembledScript> scripts;
        std::string error;
        ASSERT_TRUE(devkit::ScriptAssembler().AssembleFile(
            devkit::DemoScriptSource("demo_scenario.zs"), scripts, &error))
            << error;
        const devkit::AssembledScript* last = nullptr;
        for (const auto& s : scripts)
            if (s.number == 9) last = &s;
        ASSERT_NE(last, nullptr);
        std::ifstream file(devkit::DemoScriptSource("demo_scenario.zs"));
        const std::string source((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
        const std::size_t at = source.find("SCRIPT 9");
        ASSERT_NE(at, std::string::npos);
        // JOIN_OR_LEAVE c, 1 joins the army and the first squad with room; SET_SQUAD_NODE n, p.
        std::size_t line = at;
        while ((line = source.find('\n', line)) != std::string::npos) {
            ++line;
            int a = 0, b = 0;
            if (std::sscanf(source.c_str() + line, "JOIN_OR_LEAVE %d, %d", &a, &b) == 2 && b != 0)
                gameState.AddCharacterToSquad(static_cast<std::int16_t>(a), -1);
            else if (std::sscanf(source.c_str() + line, "SET_SQUAD_NODE %d, %d", &a, &b) == 2)
                gameState.SetSquadNode(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
            else if (std::sscanf(source.c_str() + line, "CENTRE_MAP_ON_NODE %d", &a) == 1)
                viewNode_ = static_cast<std::int16_t>(a);
            else if (source.compare(line, 6, "SCRIPT") == 0)
                break;
        }
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game.Step();
            modelLayer.RenderFrame();
        }
    }
    bool WaitForPlayerTurn() {
        for (int i = 0; i < 400; ++i) {
            if (map_->CurrentMode() == MAP_MODE_TURN && map_->PendingRequest() == 0 &&
                map_->Phase() == 0 && map_->ModeFrame() > 20 && map_->MovePending() == 0)
                return true;
            Step();
        }
        return false;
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
};

TEST_F(DemoMapGlTest, TheDemoSquadIsOnTheMapAndWalksByClicks) {
    ASSERT_EQ(gameState.SquadExists(0), 1);
    EXPECT_EQ(gameState.SquadDeployed(0), 1);
    EXPECT_EQ(gameState.SquadNode(0), demo::CastleNode);
    EXPECT_EQ(viewNode_, demo::CastleNode) << "the map opens on the squad";
    int members = 0;
    for (std::int16_t slot = 0; slot < 3; ++slot)
        if (gameState.Squads().squads[0].members[slot] > 0) ++members;
    EXPECT_GT(members, 0);

    ASSERT_TRUE(WaitForPlayerTurn());
    ASSERT_EQ(map_->Squad(0).exists, 1);
    int x = 0, y = 0;
    ScreenOf(map_->Squad(0).x, map_->Squad(0).y - 10, x, y);
    ASSERT_GT(x, 0) << "the squad is on the screen the map opens with";
    Click(x, y);
    Step(3);
    auto* menu = static_cast<MapCommandMenu*>(map_->CommandMenu());
    EXPECT_EQ(menu->GetMenuMode(), MapCommandMenu::MenuSquad) << "the squad's own menu";
    Click(x, y);
    ASSERT_EQ(map_->MoveMode(), 1) << "the order is given";
    Step(20);

    std::int16_t links[5] = {};
    const std::int16_t count = map_->NodeLinks(demo::CastleNode, links);
    ASSERT_NE(std::find(links, links + count, Neighbour), links + count)
        << "a road to the crossing";
    std::int32_t p[2];
    gameState.MapNodePosition(Neighbour, p);
    ScreenOf(p[0], p[1], x, y);
    Click(x, y);
    for (int i = 0; i < 100 && map_->MovePending() == 1; ++i) Step();
    EXPECT_EQ(gameState.SquadNode(0), Neighbour);
    EXPECT_EQ(gameState.SquadActed(0), 1);
}

}  // namespace
