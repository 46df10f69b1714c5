// The map modes a player of the demo campaign meets, watched frame by frame on the program's own
// scene table while the campaign plays from the title through both stages: each mode runs and
// ends, the pointer a rule puts over a squad goes by itself, the effects' quads are drawn, walks
// keep to the bends of their roads, and the stage switches by the map's rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "DemoCampaign.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/RecordingDevice.h"
#include "strategy/MapEffects.h"
#include "strategy/RoadTable.h"
#include "strategy/StrategyMap.h"

namespace {

constexpr std::int16_t BridgeEnd = demo::BridgeEndNode;
using demo::AmbushEast;
using demo::AmbushWest;
// Stage 2 and its ambushers' definition.
using demo::AmbushDefinition;
using demo::Stage2Number;
// The map music stage 2's rules put on.
using demo::CampMusic;
// A frame counts the pointer as gone once this many frames after its mode have passed.
constexpr int PointerWatch = 200;

// What the player saw of the map, frame by frame.
struct MapWatch {
    std::set<int> modesRun, modesEnded;
    int mode = 0;
    // The pointer a rule put up: frames shown during its mode, and frames it still showed
    // (unheld) after the mode.
    int pointerShownInMode = 0, pointerAfterMode = 0, framesSinceMode = -1;
    std::int16_t pointedSquad = -1;
    // Effect kinds whose quads were drawn, visible, with their kind's texture.
    std::set<int> effectKindsDrawn;
    // Walks: the largest distance of a walking squad from the straight line between its two
    // nodes, and from the road it walks on.
    double widestBend = 0, farthestOffRoad = 0;
    int walkFrames = 0;
    // The nodes of the battles the map's rules called.
    std::set<int> battleRequestNodes;
    // The stage number while the switch mode ran and after it.
    std::int16_t stageAfterSwitch = -1;

    void Observe();
    void ObserveWalk(const StrategyMap& map);
    void ObserveEffects();
};

MapWatch* watch = nullptr;
void (*harnessRender)() = nullptr;

void OnRender() {
    if (harnessRender) harnessRender();
    if (watch) watch->Observe();
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

void MapWatch::ObserveWalk(const StrategyMap& map) {
    // A player's walk, or an enemy's, along a road whose points the walk took.
    const std::int16_t squad =
        map.Phase() == 0 ? map.MovingSquad() : static_cast<std::int16_t>(map.MovingSquad() + 6);
    if (map.CurrentMode() != MAP_MODE_TURN || map.MovePending() == 0 || map.MoveKind() != 0 ||
        map.RoadSegments() <= 0 || squad < 0 || squad >= MapSquad::Count || map.ModeFrame() < 1 ||
        map.ModeFrame() >= 54)
        return;
    const MapSquad& s = map.Squad(squad);
    const auto& p = map.RoadPoints();
    const int last = map.RoadSegments();
    double offRoad = 1e9;
    for (int i = 0; i < last; ++i)
        offRoad = std::min(offRoad,
                           DistanceToSegment(s.x, s.y, p[i][0], p[i][1], p[i + 1][0], p[i + 1][1]));
    const double offLine = DistanceToSegment(s.x, s.y, p[0][0], p[0][1], p[last][0], p[last][1]);
    farthestOffRoad = std::max(farthestOffRoad, offRoad);
    widestBend = std::max(widestBend, offLine);
    ++walkFrames;
}

void MapWatch::ObserveEffects() {
    auto* device = dynamic_cast<host::gpu::RecordingDevice*>(renderDevice);
    if (!device) return;
    for (int kind = 0; kind < MapEffectKindCount; ++kind) {
        const host::gpu::TextureHandle texture =
            pictureCache.TextureOf(mapEffectRegistry.texture[kind]);
        bool visible = false;
        for (int id = 0; id < TaskScheduler::Capacity && !visible; ++id) {
            if (!taskScheduler.InUse(id) || taskScheduler.ProcOf(id) != MapEffectTaskProc) continue;
            const MapEffect* e = taskScheduler.Data<MapEffect>(id);
            const DisplayNode* node = e ? modelLayer.NodeFromId(e->node) : nullptr;
            visible = e && e->kind == kind && node && node->visible && node->alpha > 0;
        }
        if (!visible || texture == 0) continue;
        for (const host::gpu::RecordedDraw& d : device->Draws())
            if (d.drawn && d.state.texture == texture) effectKindsDrawn.insert(kind);
    }
}

void MapWatch::Observe() {
    const StrategyMap* map =
        gameState.CurrentScene() == SceneStrategyMap ? DemoCampaign::Map() : nullptr;
    if (map) {
        if (map->CurrentMode() != mode) {
            modesEnded.insert(mode);
            if (mode == MAP_MODE_SQUAD_MARKER) framesSinceMode = 0;
            mode = map->CurrentMode();
        }
        if (map->ModeFrame() >= 0) modesRun.insert(mode);
        const DisplayNode* pointer = modelLayer.NodeFromId(map->View().squadPointerSprite);
        const bool pointerUp = pointer && pointer->visible;
        if (mode == MAP_MODE_SQUAD_MARKER) {
            pointerShownInMode += pointerUp;
            pointedSquad = map->PointerSquad();
        } else if (framesSinceMode >= 0 && framesSinceMode < PointerWatch) {
            // (a player's order puts up a pointer of its own, started at once)
            if (pointerUp && map->PointerStartMode() == 1) ++pointerAfterMode;
            ++framesSinceMode;
        }
        if (mode == MAP_MODE_SWITCH_STAGE || stageAfterSwitch >= 0)
            stageAfterSwitch = gameState.StageNumber();
        if (mode == MAP_MODE_EFFECT) ObserveEffects();
        if (mode == MAP_MODE_BATTLE_REQUEST) battleRequestNodes.insert(map->ModeParam(0));
        ObserveWalk(*map);
    } else if (mode != 0) {
        modesEnded.insert(mode);
        mode = 0;
    }
    if (auto* device = dynamic_cast<host::gpu::RecordingDevice*>(renderDevice))
        device->ClearRecord();
}

class DemoMapModesTest : public ::testing::Test {
  protected:
    void SetUp() override { watch = &watch_; }
    void TearDown() override {
        if (harnessRender) gameState.renderHook = harnessRender;
        harnessRender = nullptr;
        watch = nullptr;
    }
    // The watch goes in behind the harness's own look at each render.
    void StartWatching() {
        harnessRender = gameState.renderHook;
        gameState.renderHook = &OnRender;
    }
    MapWatch watch_;
};

TEST_F(DemoMapModesTest, ThePlayerMeetsEveryMapModeAndSeesWhatTheRulesDo) {
    DemoCampaign play("VICTORY");
    ASSERT_TRUE(play.Ready()) << play.Error();
    StartWatching();
    ASSERT_TRUE(play.PlayToTheMap());
    bool hpWrittenBack = false;
    ASSERT_TRUE(play.PlayStage1(hpWrittenBack));
    ASSERT_TRUE(play.StageClearedToTheStory());
    ASSERT_TRUE(play.PlayBridgeToStage2());
    EXPECT_EQ(watch_.stageAfterSwitch, Stage2Number) << "the map's rule switched the stage";
    EXPECT_EQ(gameState.CurrentBgmTrack(), CampMusic) << "the music of the captain's land";

    // Off the bridge's end to the east: the ambushers enter and the battle is called at the
    // node; beaten, they leave the squad free to march on in the same turn.
    ASSERT_TRUE(play.OrderSquadToward(0, AmbushEast));
    ASSERT_TRUE(play.PlayMapToPlayerTurn("the ambush in the east", 12000));
    EXPECT_EQ(gameState.SquadNode(0), AmbushEast);
    const std::int16_t ambushers = gameState.FindEnemySquad(AmbushDefinition);
    EXPECT_TRUE(ambushers < 0 || gameState.SquadExists(ambushers) == 0) << "the ambush beaten";
    EXPECT_EQ(gameState.SquadActed(0), 0) << "the squad may march on";
    // Back past the bridge's end to the west, where the next ambush enters and fights at once.
    for (const std::int16_t node : {BridgeEnd, AmbushWest}) {
        if (gameState.SquadActed(0) != 0) {
            ASSERT_TRUE(play.EndPlayerPhase());
            ASSERT_TRUE(play.PlayMapToPlayerTurn("the next turn", 12000));
        }
        ASSERT_TRUE(play.OrderSquadToward(0, node));
        ASSERT_TRUE(play.PlayMapToPlayerTurn("the walk west", 12000));
    }
    ASSERT_TRUE(play.PlayStage2());

    // (nothing a player meets queues the map's end by mode 4)
    std::set<int> missing;
    for (int m = 1; m <= 25; ++m)
        if (m != MAP_MODE_END_MAP && !watch_.modesRun.count(m)) missing.insert(m);
    EXPECT_TRUE(missing.empty()) << "modes never met: " << ::testing::PrintToString(missing);
    // (but the one the map stands in as the campaign stops)
    for (int m = 1; m <= 25; ++m) {
        if (watch_.modesRun.count(m) && m != watch_.mode) {
            EXPECT_TRUE(watch_.modesEnded.count(m)) << "mode " << m << " never ended";
        }
    }

    // Both ambushes: the battle called at the node, and the ambushers that fight at once.
    EXPECT_EQ(watch_.battleRequestNodes, (std::set<int>{AmbushWest, AmbushEast}));
    // The pointer over the squad that left the enemy's fort spun through its mode and went.
    EXPECT_GE(watch_.pointerShownInMode, 100);
    EXPECT_GE(watch_.pointedSquad, 6) << "an enemy squad";
    EXPECT_EQ(watch_.pointerAfterMode, 0) << "frames the pointer stayed after its mode";
    // Flames over the beaten fort (a rising and a flat effect), light over the bridge's end.
    EXPECT_EQ(watch_.effectKindsDrawn, (std::set<int>{0, 1, 2}));
    // Walks follow their roads' bends.
    EXPECT_GT(watch_.walkFrames, 0);
    EXPECT_GT(watch_.widestBend, 6) << "no walk left the straight line";
    EXPECT_LT(watch_.farthestOffRoad, 3) << "a walk left its road";
}

}  // namespace
