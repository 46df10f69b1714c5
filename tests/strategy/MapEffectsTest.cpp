// The map's effects: placement at a point and at a node against the backdrop page, each kind's
// lifetime and motion, the shared picture cycling of a kind, and map mode 22.
#include <gtest/gtest.h>

#include <vector>

#include "MapTask.h"
#include "engine/Random.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/RecordingDevice.h"
#include "strategy/MapEffects.h"
#include "strategy/MapNodeView.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"

namespace {

// Drives map effects through a live map task on a recording device, counting scheduler frames to
// check placement, motion and lifetime. An effect is a task with a model node, started by the map
// or by its effect mode; a registry holds a mesh, a texture and the id of one shared cycling task
// per kind. The fixture finds these tasks by their procs and reads their data directly. A step
// with age n is the frame that begins at that age, so 30 frames after a spawn cover ages 0 to 29.
constexpr std::int16_t Node = 7;
constexpr std::int32_t NodeX = 700, NodeY = 500;

class MapEffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The game state, scheduler and sound pointer are globals shared between tests, so queues,
        // flags and sounds are reset before the map is made.
        StartDrawingLayer(&device_);
        soundManager = &sound_;
        gameState.FreeAllSe();
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        gameState.SetResumeBattleSetup(0);
        MapNode record;
        record.words[MapNodeView::TypeWord] = 1;
        record.words[MapNodeView::XWord] = NodeX;
        record.words[MapNodeView::YWord] = NodeY;
        gameState.Tables().SetNode(Node, record);
        // The view is put on the node before the map task is made, so the map can take it up as it
        // starts.
        gameState.SetMapViewPosition(NodeX, NodeY);
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
        // A fixed seed makes the random shaking repeat from run to run.
        SeedGameRand(5);
        // Past the lead-in, so the modes run.
        Frames(StrategyMap::LeadInFrames + 1);
        // Drops the sounds recorded during the lead-in, so later checks see just what the effects
        // play.
        sound_.Take();
    }
    void TearDown() override {
        StopDrawingLayer();
        gameState.FreeAllSe();
        // The global must not keep pointing at sound_, which dies with the fixture.
        soundManager = nullptr;
        gameState.ClearEventQueue();
        gameState.EnterScene(19);  // no scene pending for the next test
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) taskScheduler.RunFrame();
    }
    // Ids come back in ascending order, and Effects() keeps that order, so tests that index the
    // result rely on which task got the lower id.
    static std::vector<std::int16_t> TasksOf(TaskProc proc) {
        std::vector<std::int16_t> ids;
        for (std::int16_t id = 0; id < TaskScheduler::Capacity; ++id)
            if (taskScheduler.ProcOf(id) == proc) ids.push_back(id);
        return ids;
    }
    static std::vector<MapEffect*> Effects() {
        std::vector<MapEffect*> effects;
        for (std::int16_t id : TasksOf(MapEffectTaskProc))
            effects.push_back(taskScheduler.Data<MapEffect>(id));
        return effects;
    }
    // The registry's id is believed only while that task still runs the cycling proc; an ended or
    // reused id gives null.
    static MapEffectAnimation* Animation(std::int16_t kind) {
        const std::int16_t id = mapEffectRegistry.animationTask[kind];
        if (taskScheduler.ProcOf(id) != MapEffectAnimationTaskProc) return nullptr;
        return taskScheduler.Data<MapEffectAnimation>(id);
    }
    // Where a map point stands in the marker layer for the current page.
    void Expected(float x, float y, float out[2]) const {
        // The page is read at the time of the call, so call this after a page change, not before.
        // A page covers 256 by 240 map units, x is stretched by 1.25 and y is flipped. With page
        // {3, 2}, the point (900, 610) gives 1.25 * (900 - 768) = 165 and -(610 - 480) = -130.
        std::int16_t page[2];
        map_->BackdropPage(page);
        out[0] = 1.25f * (x - 256.0f * page[0]);
        out[1] = -(y - 240.0f * page[1]);
    }
    static void Position(std::int16_t node, float out[3]) { modelLayer.GetPosition(out, node); }

    host::gpu::RecordingDevice device_;
    soundtest::RecordingSoundManager sound_;
    StrategyMap* map_ = nullptr;
};

TEST_F(MapEffectsTest, MapStartBuildsEveryKindWithoutPictureCycling) {
    for (int k = 0; k < MapEffectKindCount; ++k) {
        EXPECT_GE(mapEffectRegistry.mesh[k], 0) << k;
        EXPECT_GE(mapEffectRegistry.texture[k], 0) << k;
        // -1 stands for no cycling task; meshes and textures exist before the first effect.
        EXPECT_EQ(mapEffectRegistry.animationTask[k], -1) << k;
    }
    EXPECT_TRUE(Effects().empty());
}

TEST_F(MapEffectsTest, AnEffectStandsOnItsMapPointInTheMarkerLayerAsABlendedSprite) {
    const std::int16_t task = map_->SpawnEffect(2, 900, 610);
    ASSERT_GE(task, 0);
    auto* effect = taskScheduler.Data<MapEffect>(task);
    EXPECT_EQ(effect->kind, 2);
    EXPECT_EQ(effect->age, 0);
    EXPECT_EQ(effect->duration, 160);
    EXPECT_FLOAT_EQ(effect->x, 900);
    EXPECT_FLOAT_EQ(effect->y, 610);
    EXPECT_EQ(modelLayer.GetTexture(effect->node), mapEffectRegistry.texture[2]);
    EXPECT_EQ(modelLayer.GetVertexBuffer(effect->node), mapEffectRegistry.mesh[2]);
    EXPECT_EQ(modelLayer.GetAlpha(effect->node), 200);
    float at[3], want[2];
    Position(effect->node, at);
    Expected(900, 610, want);
    EXPECT_FLOAT_EQ(at[0], want[0]);
    EXPECT_FLOAT_EQ(at[1], want[1]);
    EXPECT_FLOAT_EQ(at[2], 0);
    // Detaching it from the marker layer shows it was attached there.
    EXPECT_EQ(modelLayer.Detach(effect->node), 0);

    // Kinds just outside 0 to 3 are refused with -1 instead of a task id.
    EXPECT_EQ(map_->SpawnEffect(4, 0, 0), -1);
    EXPECT_EQ(map_->SpawnEffect(-1, 0, 0), -1);
}

TEST_F(MapEffectsTest, AnEffectAtANodeStandsOnTheNodeAndStaysThereWhenThePageChanges) {
    const std::int16_t task = map_->SpawnEffectAtNode(2, Node);
    auto* effect = taskScheduler.Data<MapEffect>(task);
    EXPECT_FLOAT_EQ(effect->x, NodeX);
    EXPECT_FLOAT_EQ(effect->y, NodeY);
    std::int16_t page[2];
    map_->BackdropPage(page);
    // Picks a page that differs from the current one in both directions: {2, 0} becomes {0, 1}. An
    // unchanged coordinate would hide a position that was not updated.
    map_->SetBackdropPage(static_cast<std::int16_t>(page[0] == 0 ? 1 : 0),
                          static_cast<std::int16_t>(page[1] == 0 ? 1 : 0));
    // One step lets the effect take its place relative to the new page.
    Frames();
    float at[3], want[2];
    Position(effect->node, at);
    Expected(NodeX, NodeY, want);
    EXPECT_FLOAT_EQ(at[0], want[0]);
    EXPECT_FLOAT_EQ(at[1], want[1]);
}

TEST_F(MapEffectsTest, ModeWithSetOneShowsTheRisingAndTheGroundEffectAndEndsAtFrame160) {
    map_->PushEvent(MAP_MODE_EFFECT, 1, Node);
    // The second event waits in the queue, which shows when the effect mode gives way.
    map_->PushEvent(MAP_MODE_SQUAD_VALUE, 4);
    map_->RunNextEvent();
    Frames();
    ASSERT_EQ(map_->CurrentMode(), MAP_MODE_EFFECT);
    std::vector<MapEffect*> effects = Effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->kind, 0);
    EXPECT_EQ(effects[1]->kind, 1);
    for (MapEffect* e : effects) {
        EXPECT_FLOAT_EQ(e->x, NodeX);
        EXPECT_FLOAT_EQ(e->y, NodeY);
    }
    EXPECT_NE(Animation(0), nullptr);
    EXPECT_NE(Animation(1), nullptr);
    // The ground effect's sound comes 30 frames in, and only then.
    Frames(29);
    EXPECT_TRUE(sound_.TakeEffects().empty());
    Frames();
    EXPECT_EQ(sound_.TakeEffects(), std::vector<int>{25});
    // Both have run their 160 frames at mode frame 160, when the next event takes over.
    Frames(129);
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_EFFECT);
    EXPECT_EQ(map_->ModeFrame(), 160);
    EXPECT_EQ(Effects().size(), 2u);
    Frames();
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_SQUAD_VALUE);
    EXPECT_EQ(map_->ModeParam(0), 4);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(mapEffectRegistry.animationTask[0], -1);
    EXPECT_EQ(mapEffectRegistry.animationTask[1], -1);
    EXPECT_TRUE(TasksOf(MapEffectAnimationTaskProc).empty());
}

TEST_F(MapEffectsTest, ModeWithSetZeroShowsThePillarWhichEndsTwoFramesEarly) {
    map_->RequestMode(MAP_MODE_EFFECT, 0, Node);
    Frames();  // mode frame 0
    std::vector<MapEffect*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->kind, 2);
    EXPECT_EQ(sound_.TakeEffects(), std::vector<int>{305});
    // It stretches upwards only.
    Frames(9);
    float scale[3];
    modelLayer.GetScale(scale, effects[0]->node);
    EXPECT_FLOAT_EQ(scale[0], 1);
    EXPECT_NEAR(scale[1], 2.0f, 1e-4);
    // Steps with ages 0..157 leave it; the step with age 158 ends it.
    Frames(148);
    ASSERT_EQ(Effects().size(), 1u);
    // The list is fetched again because pointers from an earlier call are no good once a task has
    // ended.
    EXPECT_EQ(Effects()[0]->age, 158);
    Frames();
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Animation(2), nullptr);
    // The mode outlasts its effect: 159 frames have run and it still holds.
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_EFFECT);
    EXPECT_EQ(map_->ModeFrame(), 159);
}

TEST_F(MapEffectsTest, OtherSetsStartNothingButTheModeStillEnds) {
    for (std::int16_t set : {-1, 2, 99}) {
        map_->PushEvent(MAP_MODE_SQUAD_VALUE);
        map_->RequestMode(MAP_MODE_EFFECT, set, Node);
        // The mode gives way in its 161st frame, so 162 leaves one to spare.
        Frames(162);
        EXPECT_TRUE(Effects().empty()) << set;
        EXPECT_EQ(map_->CurrentMode(), MAP_MODE_SQUAD_VALUE) << set;
    }
}

TEST_F(MapEffectsTest, TheRisingEffectWaitsHiddenThenFadesInAndGrows) {
    const std::int16_t task = map_->SpawnEffect(0, 600, 400);
    auto* effect = taskScheduler.Data<MapEffect>(task);
    const std::int16_t node = effect->node;
    Frames();
    EXPECT_EQ(modelLayer.GetAlpha(node), 0);
    float origin[3], at[3], want[2], scale[3];
    modelLayer.GetOrigin(origin, node);
    EXPECT_FLOAT_EQ(origin[1], -64);
    Position(node, at);
    Expected(600, 400, want);
    // It waits 96 below its point.
    EXPECT_FLOAT_EQ(at[1], want[1] - 96);
    Frames(30);  // ages 1..30
    // Age 30 is the first step of the fade-in, 25 per step; ages 30 to 39 make ten steps, hence
    // 250 below.
    EXPECT_EQ(modelLayer.GetAlpha(node), 25);
    Position(node, at);
    // 30 - 126 = -96, the same offset as at age 0, so it has not yet begun to rise.
    EXPECT_FLOAT_EQ(at[1], want[1] + (30 - 126));
    Frames(9);  // ages 31..39
    EXPECT_EQ(modelLayer.GetAlpha(node), 250);
    modelLayer.GetScale(scale, node);
    EXPECT_NEAR(scale[0], 0.01f + 10 * 0.05f, 1e-4);
    Frames();  // age 40: on its point, no longer fading in
    Position(node, at);
    EXPECT_FLOAT_EQ(at[1], want[1]);
    EXPECT_EQ(modelLayer.GetAlpha(node), 250);
    Frames(101);  // ages 41..141: the fade-out begins
    // 1 + 30 + 9 + 1 + 101 = 142 steps, the last with age 141; alpha has dropped by 13 from 250.
    EXPECT_EQ(modelLayer.GetAlpha(node), 237);
}

TEST_F(MapEffectsTest, TheGroundEffectShrinksThenShakesAroundItsPointWhileItGrows) {
    const std::int16_t task = map_->SpawnEffect(1, 600, 400);
    auto* effect = taskScheduler.Data<MapEffect>(task);
    const std::int16_t node = effect->node;
    float at[3], want[2], scale[3];
    Expected(600, 400, want);
    Frames(30);  // ages 0..29: still
    modelLayer.GetScale(scale, node);
    // 0.3 - 0.29 leaves 0.01, the size from which the growth below starts.
    EXPECT_NEAR(scale[0], 0.3f - 29 * 0.01f, 1e-4);
    Position(node, at);
    EXPECT_FLOAT_EQ(at[0], want[0]);
    EXPECT_FLOAT_EQ(at[1], want[1]);
    bool moved = false;
    for (int i = 0; i < 40; ++i) {
        Frames();
        Position(node, at);
        // The shake reaches at most 4 map units either way; across, the 1.25 stretch makes that 5.
        // The small extra allows for float rounding.
        EXPECT_LE(std::abs(at[0] - want[0]), 1.25f * 4 + 1e-3);
        EXPECT_LE(std::abs(at[1] - want[1]), 4 + 1e-3);
        moved = moved || at[0] != want[0] || at[1] != want[1];
    }
    // Standing still would also meet the bounds above, so some movement is required.
    EXPECT_TRUE(moved);
    modelLayer.GetScale(scale, node);
    // Forty steps of 0.05 on top of 0.01 give 2.01.
    EXPECT_NEAR(scale[0], 0.01f + 40 * 0.05f, 1e-3);
}

TEST_F(MapEffectsTest, TheSparkJittersByAPixelAndNeverEndsByItself) {
    const std::int16_t task = map_->SpawnEffect(3, 300, 300);
    auto* effect = taskScheduler.Data<MapEffect>(task);
    // The duration is 24, yet the effect is still there after the 100 frames below.
    EXPECT_EQ(effect->duration, 24);
    float at[3], want[2];
    Expected(300, 300, want);
    for (int i = 0; i < 100; ++i) {
        Frames();
        Position(effect->node, at);
        EXPECT_LE(std::abs(at[0] - want[0]), 1.25f + 1e-3);
        EXPECT_LE(std::abs(at[1] - want[1]), 1 + 1e-3);
    }
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_NE(Animation(3), nullptr);
}

TEST_F(MapEffectsTest, EffectsOfAKindShareOnePictureCyclingThatASecondEffectRestarts) {
    map_->SpawnEffect(0, 100, 100);
    MapEffectAnimation* animation = Animation(0);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->count, 20);
    EXPECT_EQ(animation->period, 8);
    Frames(20);
    EXPECT_EQ(animation->counter, 20);
    map_->SpawnEffect(0, 200, 100);
    EXPECT_EQ(TasksOf(MapEffectAnimationTaskProc).size(), 1u);
    EXPECT_EQ(Animation(0), animation);
    // The second spawn keeps the same task and sets its counter back to 0, so both effects cycle
    // from the start again.
    EXPECT_EQ(animation->counter, 0);
    // The first to end leaves the cycling to the one still running; the last ends it.
    Frames(141);
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Animation(0), animation);
    Frames(20);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(mapEffectRegistry.animationTask[0], -1);
    EXPECT_TRUE(TasksOf(MapEffectAnimationTaskProc).empty());
}

TEST_F(MapEffectsTest, AnEndingEffectNeverRemovesATaskThatIsNotItsKindsCycling) {
    map_->SpawnEffect(1, 100, 100);
    // The id now names another task, as when a freed id has been taken again.
    taskScheduler.RemoveAt(mapEffectRegistry.animationTask[1]);
    const std::vector<std::int16_t> maps = TasksOf(StrategyMapTaskProc);
    ASSERT_EQ(maps.size(), 1u);
    mapEffectRegistry.animationTask[1] = maps[0];
    Frames(161);
    EXPECT_TRUE(Effects().empty());
    // The map task survives although the registry named it, because the ending effect checks what
    // the task is; the entry is still reset to -1.
    EXPECT_TRUE(taskScheduler.InUse(maps[0]));
    EXPECT_EQ(mapEffectRegistry.animationTask[1], -1);
}

TEST_F(MapEffectsTest, ThePictureCyclingCopiesTheKindsFrameByItsPeriod) {
    map_->SpawnEffect(1, 100, 100);
    MapEffectAnimation* animation = Animation(1);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->count, 16);
    EXPECT_EQ(animation->period, 4);
    // Pictures absent from the set load as nothing; every frame still counts on.
    Frames(9);
    // The counter counts frames, not pictures: with a period of 4, nine frames span two whole
    // periods and it still reads 9.
    EXPECT_EQ(animation->counter, 9);
}

}  // namespace
