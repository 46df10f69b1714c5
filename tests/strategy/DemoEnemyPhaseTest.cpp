// The demo game's enemy on the map, from a new game through the program's scene table: the
// stage's enemy squads enter after the opening, each takes its turn one after another with the
// camera on it and steps one node toward its target, the phase returns to the player; the guard
// that reached its post strikes at the player's squad beside it, the battle set-up opens, the
// battle is fought and its result comes back to the map.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleScene.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoMapNumbers.h"
#include "devkit/lib/DemoRecordTables.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "screens/MapCommandMenu.h"
#include "strategy/StrategyMap.h"
#include "support/DemoGame.h"
#include "support/TestData.h"
#include "ui/PanelManager.h"

namespace {

constexpr std::int16_t Members[] = {3, 7, 5};

class DemoEnemyPhaseTest : public DemoGameTest {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        std::string error;
        std::map<int, std::vector<std::uint8_t>> pictures = devkit::DemoMapPanelPictures(&error);
        for (auto& [number, png] : devkit::DemoMapPictures()) pictures[number] = std::move(png);
        data_ = std::make_unique<TestData>(std::map<int, TestData::Solid>{}, pictures);
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        DemoGameOptions options;
        options.glCaption = "demo enemy";
        options.newGame = true;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(data_->Folder(), options));
        // The squad lines of the demo story's end.
        for (std::int16_t c : Members) gameState.AddCharacterToSquad(c, -1);
        gameState.SetSquadNode(0, demo::CastleNode);
        std::int32_t castle[2];
        gameState.MapNodePosition(demo::CastleNode, castle);
        gameState.SetMapViewPosition(static_cast<std::int16_t>(castle[0]),
                                     static_cast<std::int16_t>(castle[1]));
        host::TakeRecordedBoxes();
        gameState.RequestScene(SceneStrategyMap, 0);
    }

    static StrategyMap* Map() {
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (StrategyMap* m = StrategyMap::FromTask(static_cast<std::int16_t>(id))) return m;
        return nullptr;
    }
    static BattleScene* Battle() {
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (BattleScene* b = BattleScene::FromTask(static_cast<std::int16_t>(id))) return b;
        return nullptr;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) game_->Step();
    }
    bool StepUntilScene(std::int16_t scene, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (gameState.CurrentScene() == scene && gameState.PendingScene() == -1 &&
                Map() != nullptr)
                return true;
            Step();
        }
        return false;
    }
    static bool PlayerTurnWaits() {
        const StrategyMap* m = Map();
        return m && m->CurrentMode() == MAP_MODE_TURN && m->PendingRequest() == 0 &&
               m->Phase() == 0 && m->ModeFrame() > 20 && m->MovePending() == 0;
    }
    // The map in the player's phase, waiting for input.
    bool WaitForPlayerTurn(int limit = 1500) {
        for (int i = 0; i < limit; ++i) {
            StrategyMap* m = Map();
            if (m && m->CurrentMode() == MAP_MODE_TURN && m->PendingRequest() == 0 &&
                m->Phase() == 0 && m->ModeFrame() > 20 && m->MovePending() == 0)
                return true;
            Step();
        }
        return false;
    }
    // The map scene started from a new game, the opening script skipped through, the stage's
    // enemies on the map and the player's phase waiting.
    void StartDemoMap() {
        ASSERT_TRUE(StepUntilScene(SceneStrategyMap));
        // The opening's messages are clicked through.
        for (int i = 0; i < 1500 && !PlayerTurnWaits(); ++i) {
            const bool script = Map()->CurrentMode() == MAP_MODE_RUN_SCRIPT;
            game_->HoldMouseButton(0, script && i % 8 == 0);
            Step();
        }
        game_->HoldMouseButton(0, false);
        ASSERT_TRUE(WaitForPlayerTurn());
        map_ = Map();
        for (const devkit::DemoEnemySquad& e : devkit::DemoMapEnemySquads()) {
            const std::int16_t s =
                gameState.FindEnemySquad(static_cast<std::int16_t>(e.definition));
            ASSERT_GE(s, MapSquad::PlayerCount) << "definition " << e.definition << " entered";
            EXPECT_EQ(gameState.SquadNode(s), e.node);
            EXPECT_EQ(map_->Squad(s).deployed, 1);
            enemies_.push_back(s);
        }
    }
    void Render(const char* png) { RenderFrame(std::string(png) + ".png", false); }
    // A step with a frame drawn, so that the pointer is read through the view now shown.
    void StepDrawn(int n = 1) {
        for (int i = 0; i < n; ++i) {
            game_->Step();
            modelLayer.RenderFrame();
        }
    }
    // Moves the pointer until the map's cursor point stands on the point (relative to the
    // backdrop page); false when it cannot be reached in the current view.
    bool PointAt(std::int32_t pageX, std::int32_t pageY, int& outX, int& outY) {
        int x = 320, y = 240;
        for (int i = 0; i < 10; ++i) {
            game_->SetPointer(x, y);
            StepDrawn();
            float p[2] = {};
            map_->CursorMapPoint(p);
            const int dx = pageX - static_cast<int>(p[0]), dy = pageY - static_cast<int>(p[1]);
            if (dx * dx + dy * dy <= 4) {
                outX = x;
                outY = y;
                return true;
            }
            x += dx;
            y += dy;
            if (x < 8 || x > 632 || y < 8 || y > 472) return false;
        }
        return false;
    }
    void Click(int x, int y, int button = 0) {
        game_->SetPointer(x, y);
        StepDrawn(2);
        game_->HoldMouseButton(button, true);
        StepDrawn();
        game_->HoldMouseButton(button, false);
        StepDrawn();
    }
    // The next node of the squad's road to its target, as its decision takes it.
    static std::int16_t NextStepToTarget(std::int16_t squad) {
        StrategyMap* m = Map();
        std::int16_t path[StrategyMap::PathCapacity];
        const std::int16_t length =
            m->FindPath(gameState.SquadNode(squad), gameState.SquadTarget(squad), path);
        return length > 1 ? path[1] : gameState.SquadNode(squad);
    }

    static inline std::unique_ptr<TestData> data_;
    StrategyMap* map_ = nullptr;
    std::vector<std::int16_t> enemies_;
};

TEST_F(DemoEnemyPhaseTest, EachEnemySquadStepsTowardItsTargetInTurnAndThePhaseReturns) {
    StartDemoMap();
    ASSERT_EQ(enemies_.size(), 2u);
    EXPECT_NE(gameState.SquadBehaviour(enemies_[0]), gameState.SquadBehaviour(enemies_[1]))
        << "two kinds of behaviour";
    int members = 0;
    for (std::int16_t slot = 0; slot < 3; ++slot) members += gameState.SquadMember(0, slot) > 0;
    EXPECT_EQ(members, 3) << "the story's squad lines keep the squad whole";
    std::vector<std::int16_t> expected;
    for (std::int16_t s : enemies_) expected.push_back(NextStepToTarget(s));
    const std::int32_t turns = gameState.StageTurns();
    Render("enemy-before");

    // A facility ordered now is finished at the next turn's start and reported.
    constexpr std::int16_t Kind = 4, Level = 1, Crew = 1;
    gameState.QueueConstruction(demo::HillFortBase, Kind, Level, 1, Crew);

    map_->EndPhaseByPlayer();
    std::vector<std::int16_t> walked;
    bool reported = false;
    bool enemyPhase = false;
    for (int i = 0; i < 2000 && !(enemyPhase && map_->Phase() == 0); ++i) {
        Step();
        if (map_->Phase() == 1) enemyPhase = true;
        if (map_->Phase() == 1 && map_->MovePending() && map_->ModeFrame() == 27) {
            // Halfway along its road the camera is on the walking squad.
            const std::int16_t s = static_cast<std::int16_t>(map_->MovingSquad() + 6);
            walked.push_back(s);
            std::int32_t camera[2];
            map_->CameraPoint(camera);
            // (held inside the map's edges)
            EXPECT_NEAR(camera[0], std::clamp(map_->Squad(s).x, 128, 1407), 2) << s;
            if (walked.size() == 1) Render("enemy-walk");
        }
    }
    ASSERT_TRUE(enemyPhase);
    EXPECT_EQ(walked, enemies_) << "one after another, in squad order";
    for (std::size_t i = 0; i < enemies_.size(); ++i) {
        SCOPED_TRACE(enemies_[i]);
        EXPECT_EQ(gameState.SquadNode(enemies_[i]), expected[i]) << "one node toward its target";
        EXPECT_EQ(map_->Squad(enemies_[i]).node, expected[i]);
    }
    for (int i = 0; i < 1500 && !PlayerTurnWaits(); ++i) {
        Step();
        if (map_->CurrentMode() == MAP_MODE_INFO_POPUP && map_->ModeParam(0) == 2)
            reported = map_->ModeParam(1) == Kind && map_->ModeParam(2) == Level &&
                       map_->ModeParam(3) == demo::HillFortBase && map_->ModeParam(4) == Crew;
    }
    ASSERT_TRUE(PlayerTurnWaits());
    EXPECT_EQ(gameState.StageTurns(), turns + 1);
    EXPECT_TRUE(reported) << "the finished facility's popup";
    EXPECT_EQ(gameState.SquadNode(0), demo::CastleNode);
    Render("enemy-after");
}

TEST_F(DemoEnemyPhaseTest, TheGuardStrikesTheBattleIsFoughtAndTheMapGoesOn) {
    StartDemoMap();
    const std::int16_t guard = enemies_[0];
    ASSERT_EQ(gameState.SquadBehaviour(guard), 3) << "holds its post and strikes beside it";
    // The first enemy phase takes the guard to its post beside the castle.
    map_->EndPhaseByPlayer();
    ASSERT_TRUE(WaitForPlayerTurn());
    ASSERT_EQ(gameState.SquadNode(guard), gameState.SquadTarget(guard));
    ASSERT_EQ(gameState.SquadPrefersAltTarget(guard), 0) << "its skills let it strike";

    // In the next it strikes at the squad in the castle: the set-up opens for the player.
    map_->EndPhaseByPlayer();
    for (int i = 0; i < 1000 && map_->CurrentMode() != MAP_MODE_BATTLE_SETUP; ++i) Step();
    ASSERT_EQ(map_->CurrentMode(), MAP_MODE_BATTLE_SETUP);
    const BattleRequest request = *gameState.GetBattleRequest();
    EXPECT_EQ(request.enemyAttacks, 1);
    EXPECT_EQ(request.enemySquad, guard);
    EXPECT_EQ(request.playerSquad, 0);
    EXPECT_EQ(request.playerNode, demo::CastleNode);
    Step(3);
    auto* menu = static_cast<MapCommandMenu*>(map_->CommandMenu());
    ASSERT_TRUE(menu->Setup().IsOpen());
    Render("enemy-setup");

    // The start button leaves the map for the battle of the two squads.
    float x = 0, y = 0, w = 0, h = 0;
    panelManager.GetImageScreenPosition(menu->Setup().Side(0).panel, menu->Setup().StartButton(), x,
                                        y);
    panelManager.GetImageSize(menu->Setup().Side(0).panel, menu->Setup().StartButton(), w, h);
    game_->SetPointer(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
    Step(2);
    game_->Click(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
    BattleScene* battle = nullptr;
    for (int i = 0; i < 600 && battle == nullptr; ++i) {
        Step();
        if (gameState.CurrentScene() == SceneBattle) battle = Battle();
    }
    ASSERT_NE(battle, nullptr) << "the battle scene starts";
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(battle->Rules().unitCharacter[slot], gameState.SquadMember(0, slot));
        EXPECT_EQ(battle->Rules().unitCharacter[3 + slot], gameState.SquadMember(guard, slot));
    }
    std::int32_t hp[3];
    for (int u = 0; u < 3; ++u) hp[u] = battle->Rules().hp[u];

    // Ended at once by the L key; the map comes back with the hit points written back.
    Step(40);
    game_->HoldKey(KeyL, true);
    Step();
    game_->HoldKey(KeyL, false);
    ASSERT_TRUE(StepUntilScene(SceneStrategyMap, 2000));
    for (int u = 0; u < 3; ++u) {
        const std::int16_t c = Members[u];
        if (battle != nullptr) {
            EXPECT_EQ(gameState.CharacterRecord(c)->hp, hp[u]) << c;
        }
    }
    ASSERT_TRUE(WaitForPlayerTurn(3000)) << "the map goes on to the player's phase";
}

TEST_F(DemoEnemyPhaseTest, AnOrderOntoTheGuardOpensTheSetUpAndACancelStaysHome) {
    StartDemoMap();
    const std::int16_t guard = enemies_[0];
    map_->EndPhaseByPlayer();
    ASSERT_TRUE(WaitForPlayerTurn());
    const std::int16_t post = gameState.SquadNode(guard);
    std::int16_t links[5];
    const std::int16_t count = map_->NodeLinks(demo::CastleNode, links);
    ASSERT_NE(std::find(links, links + count, post), links + count) << "the guard stands beside";

    // The squad's menu by a click on it, the order by a second click, then the guard's node.
    std::int32_t marker[2];
    map_->MarkerPagePosition(0, marker);
    int x = 0, y = 0;
    ASSERT_TRUE(PointAt(marker[0], marker[1] - 10, x, y));
    Click(x, y);
    StepDrawn(3);
    Click(x, y);
    ASSERT_EQ(map_->MoveMode(), 1) << "the squad takes an order";
    StepDrawn(20);
    std::int32_t target[2];
    map_->NodePagePosition(post, target);
    ASSERT_TRUE(PointAt(target[0], target[1], x, y));
    Click(x, y);
    for (int i = 0; i < 300 && map_->CurrentMode() != MAP_MODE_BATTLE_SETUP; ++i) StepDrawn();
    ASSERT_EQ(map_->CurrentMode(), MAP_MODE_BATTLE_SETUP);
    const BattleRequest request = *gameState.GetBattleRequest();
    EXPECT_EQ(request.enemyAttacks, 0);
    EXPECT_EQ(request.playerSquad, 0);
    EXPECT_EQ(request.enemySquad, guard);
    StepDrawn(10);
    Render("player-attack-setup");

    // A right click backs out: the squad stays in the castle and the turn goes on.
    Click(600, 20, 1);
    for (int i = 0; i < 100 && map_->CurrentMode() == MAP_MODE_BATTLE_SETUP; ++i) StepDrawn();
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_TURN);
    EXPECT_EQ(gameState.SquadNode(0), demo::CastleNode);
    EXPECT_EQ(gameState.SquadNode(guard), post);
}

}  // namespace
