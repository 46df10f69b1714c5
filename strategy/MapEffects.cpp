// The map's effects: per-kind meshes, textures and picture cycling, the effects' own motion,
// and map mode 22 that plays them at a node.
#include "strategy/MapEffects.h"

#include "engine/Random.h"
#include "engine/TaskScheduler.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

// State shared by the effects and the picture cycling: for each kind the mesh, the texture, the
// number of running effects and the id of the cycling task.
MapEffectRegistry mapEffectRegistry;

namespace {

// The fixed data of a kind. Its pictures are numbered on from firstPicture and each shows for
// period frames; duration is in frames. Kind 0 has 20 pictures of 8 frames, so one pass fills its
// 160 frames exactly, while kind 1 needs 64 frames a pass and repeats.
struct EffectKind {
    float x1, y1, x2, y2;  // the world quad
    std::int16_t textureSide;
    std::int16_t firstPicture, pictures, period, duration;
};
constexpr EffectKind Kinds[MapEffectKindCount] = {
    {-64, 128, 64, 0, 128, 9073, 20, 8, 160},   // rises and grows
    {-64, -64, 64, 64, 128, 9057, 16, 4, 160},  // flat on the map, shakes and grows
    {-64, 0, 64, 128, 128, 9093, 7, 4, 160},    // stretches upwards
    {-16, 0, 16, 32, 32, 9100, 6, 4, 24},       // jitters
};
// These values index Kinds and the registry arrays, so they must follow the order of the table.
constexpr std::int16_t KindRise = 0, KindGround = 1, KindPillar = 2, KindSpark = 3;

constexpr std::int16_t PillarAlpha = 200;
// Kind 2 ends this many frames before its duration.
constexpr std::int16_t PillarEarlyEnd = 2;
// Kind 2 restarts its pictures this often, so only the first few show.
constexpr std::int16_t PillarRestartFrames = 16;
constexpr std::int16_t GroundSound = 25, PillarSound = 305;
// Map mode 22 ends after this many frames.
constexpr std::int32_t EffectModeFrames = 160;

bool IsKind(std::int16_t kind) {
    return kind >= 0 && kind < MapEffectKindCount;
}

// The kind's picture-cycling task, or none when the registry names no such task of that kind.
MapEffectAnimation* AnimationOf(std::int16_t kind) {
    const std::int16_t task = mapEffectRegistry.animationTask[kind];
    // The task's function is compared before its data is read as a MapEffectAnimation, since the
    // id may by now belong to a task with another data type. The kind indexes the registry
    // unchecked, so callers pass a valid one.
    if (taskScheduler.ProcOf(task) != MapEffectAnimationTaskProc) return nullptr;
    auto* animation = taskScheduler.Data<MapEffectAnimation>(task);
    return animation && animation->kind == kind ? animation : nullptr;
}

}  // namespace

// Must run before an effect is spawned, because MapEffect::Init takes its mesh and texture from
// the registry. The reset also clears the running counts and the cycling task ids.
void InitMapEffects() {
    mapEffectRegistry = MapEffectRegistry{};
    for (std::int16_t k = 0; k < MapEffectKindCount; ++k) {
        const EffectKind& e = Kinds[k];
        mapEffectRegistry.mesh[k] = meshManager.NewWorldRectQuad(e.x1, e.y1, e.x2, e.y2);
        mapEffectRegistry.texture[k] =
            pictureCache.CreateBlankVram(e.textureSide, e.textureSide, -1);
    }
}

// ---- the effect ----

bool MapEffect::Init(StrategyMap* owner, std::int16_t k, float px, float py) {
    kind = k;
    map = owner;
    x = px;
    y = py;
    age = 0;
    duration = Kinds[k].duration;
    node = modelLayer.NewNodeWith(IndexBufferPool::QuadId, mapEffectRegistry.mesh[k],
                                  mapEffectRegistry.texture[k]);
    // SpawnEffect does not look at this result. The negative node itself makes the first Step call
    // End, which takes the effect out of the running count again.
    if (node < 0) return false;
    PlaceOnPage(0, 0);
    modelLayer.Show(node);
    modelLayer.SetScale(node, 1, 1, 1);
    modelLayer.SetAlpha(node, 255);
    modelLayer.SetBlendMode(node, host::gpu::BlendAdditive);
    modelLayer.SetColorOp(node, host::gpu::ColorOpModulate);
    // The ground effect lies flat on the map; the other kinds are turned to the camera.
    modelLayer.SetBillboard(node, k == KindGround ? 0 : 1);
    modelLayer.SetBackground(node, 0);
    if (map) modelLayer.Attach(map->View().markerLayer, node);
    if (k == KindPillar) modelLayer.SetAlpha(node, PillarAlpha);
    return true;
}

// Turns map coordinates into display coordinates: the origin of the current backdrop page is
// subtracted, x is stretched and y negated. Step calls this every frame, so the effect keeps its
// place on the map when the page changes, and an offset never adds up over frames.
void MapEffect::PlaceOnPage(float dx, float dy) {
    std::int16_t page[2] = {0, 0};
    if (map) map->BackdropPage(page);
    modelLayer.SetPosition(node,
                           StretchX * (x + dx - static_cast<float>(MapView::TileWidth * page[0])),
                           -(y + dy - static_cast<float>(MapView::TileHeight * page[1])), 0);
}

void MapEffect::Step() {
    const std::int16_t a = age;
    // The frame within the current run, 0 to duration - 1. At age 160 a kind of 160 frames is back
    // at 0, so its start branch runs once more just before End frees the node.
    const std::int16_t h = duration > 0 ? static_cast<std::int16_t>(a % duration) : 0;
    if (node < 0) {
        End();
        return;
    }
    switch (kind) {
        case KindRise:
            PlaceOnPage(0, 0);
            if (h == 0) {
                modelLayer.Hide(node);
                modelLayer.SetScale(node, 0.01f, 0.01f, 0);
                modelLayer.SetOrigin(node, 0, -64);
                modelLayer.MoveBy(node, 0, -96, 0);
                modelLayer.SetAlpha(node, 0);
            }
            if (h >= 30) {
                modelLayer.Show(node);
                // Ten frames of +25 bring alpha to 250. The shift counts from the spot PlaceOnPage
                // has just set, from -96 at frame 30 to -87 at frame 39. From frame 141 on, 19
                // steps of -13 fade the picture to 3.
                if (h < 40) {
                    modelLayer.AddAlpha(node, 25);
                    modelLayer.MoveBy(node, 0, static_cast<float>(h - 126), 0);
                }
                if (h > 140) modelLayer.AddAlpha(node, -13);
                modelLayer.ScaleBy(node, 0.05f, 0.05f, 0);
            }
            break;
        case KindGround: {
            float dx = 0, dy = 0;
            if (h >= 30) {
                // With a non-negative random number the shake is -4 to 4 map units on each axis,
                // measured from the effect's own spot.
                dx = static_cast<float>(4 - GameRand() % 9);
                dy = static_cast<float>(4 - GameRand() % 9);
            }
            PlaceOnPage(dx, dy);
            if (h == 0) {
                modelLayer.SetScale(node, 0.3f, 0.3f, 0);
                modelLayer.SetAlpha(node, 255);
            } else {
                // The quad first shrinks from 0.3 by 29 steps of 0.01 to 0.01, then grows by 0.05
                // a frame from frame 30, when the shaking and the sound start too.
                if (h < 30)
                    modelLayer.ScaleBy(node, -0.01f, -0.01f, 0);
                else
                    modelLayer.ScaleBy(node, 0.05f, 0.05f, 0);
                if (h > 140) modelLayer.AddAlpha(node, -13);
            }
            if (h == 30) gameState.PlaySe(GroundSound);
            break;
        }
        case KindPillar:
            PlaceOnPage(0, 0);
            if (h == 0) {
                modelLayer.SetScale(node, 1, 1, 1);
                gameState.PlaySe(PillarSound);
            }
            // With a period of 4 frames, a restart every 16 shows pictures 0 to 3 of the 7. The
            // counter belongs to the kind, so other running effects of this kind restart as well.
            if (a % PillarRestartFrames == 0) {
                if (MapEffectAnimation* animation = AnimationOf(kind)) animation->counter = 0;
            }
            modelLayer.ScaleBy(node, 0, 0.1f, 0);
            break;
        case KindSpark: {
            const float dx = static_cast<float>(1 - GameRand() % 3);
            const float dy = static_cast<float>(1 - GameRand() % 3);
            PlaceOnPage(dx, dy);
            break;
        }
        default:
            break;
    }
    // The rising and ground kinds end at age 160 and the pillar at 158. The spark has no end by
    // age.
    const bool ends = (kind == KindRise || kind == KindGround) ? a >= duration
                      : kind == KindPillar                     ? a >= duration - PillarEarlyEnd
                                                               : false;
    if (ends) {
        End();
        return;
    }
    ++age;
}

// Runs inside the effect's own task, because KillCurrent removes the task being executed. That
// call comes last, and Step returns right after End without touching the effect again.
void MapEffect::End() {
    if (node >= 0) {
        modelLayer.Detach(node);
        modelLayer.FreeNode(node);
        node = -1;
    }
    // The kind's picture cycling ends with the last of its effects; a task id that no longer
    // holds the kind's cycling (reused by another task) is never removed.
    if (mapEffectRegistry.running[kind] > 0) --mapEffectRegistry.running[kind];
    if (mapEffectRegistry.running[kind] == 0) {
        if (AnimationOf(kind)) taskScheduler.RemoveAt(mapEffectRegistry.animationTask[kind]);
        mapEffectRegistry.animationTask[kind] = -1;
    }
    taskScheduler.KillCurrent();
}

void MapEffectTaskProc() {
    if (auto* effect = taskScheduler.CurrentData<MapEffect>()) effect->Step();
}

// ---- the kind's picture cycling ----

void MapEffectAnimation::Init(StrategyMap* owner, std::int16_t k) {
    kind = k;
    counter = 0;
    map = owner;
    const EffectKind& e = Kinds[k];
    count = e.pictures;
    period = e.period;
    // Slots past the kind's picture count stay at -1; Step never reaches them, as its index is
    // taken modulo count.
    for (std::int16_t& texture : frameTextures) texture = -1;
    for (std::int16_t i = 0; i < count; ++i)
        frameTextures[i] =
            pictureCache.LoadPicture(static_cast<std::int16_t>(e.firstPicture + i), -1);
}

// Copies the current picture into the kind's one texture, so all effects of a kind show the same
// picture. For kind 0, counter 17 gives 17 / 8 = 2, the third picture, and counter 160 wraps to
// the first.
void MapEffectAnimation::Step() {
    if (count > 0 && period > 0)
        pictureCache.CopyTexture(mapEffectRegistry.texture[kind],
                                 frameTextures[(counter / period) % count]);
    ++counter;
}

void MapEffectAnimationTaskProc() {
    if (auto* animation = taskScheduler.CurrentData<MapEffectAnimation>()) animation->Step();
}

// ---- the map's side ----

std::int16_t StrategyMap::SpawnEffect(std::int16_t kind, float x, float y) {
    if (!IsKind(kind)) return -1;
    const std::int16_t task = taskScheduler.CreateTask<MapEffect>(MapEffectTaskProc);
    if (task < 0) return -1;
    auto* effect = taskScheduler.Data<MapEffect>(task);
    // Counted before its first step, which ends an effect that has no display node.
    ++mapEffectRegistry.running[kind];
    effect->Init(this, kind, x, y);
    // One cycling task serves all effects of a kind. If it is already running it starts over from
    // the first picture, also for the effects already on the map; otherwise a new one is created
    // and its id recorded.
    if (MapEffectAnimation* animation = AnimationOf(kind)) {
        animation->counter = 0;
    } else {
        const std::int16_t animationTask =
            taskScheduler.CreateTask<MapEffectAnimation>(MapEffectAnimationTaskProc);
        mapEffectRegistry.animationTask[kind] = animationTask;
        if (animationTask >= 0)
            taskScheduler.Data<MapEffectAnimation>(animationTask)->Init(this, kind);
    }
    return task;
}

std::int16_t StrategyMap::SpawnEffectAtNode(std::int16_t kind, std::int16_t node) {
    std::int32_t position[2] = {0, 0};
    NodePosition(node, position);
    return SpawnEffect(kind, static_cast<float>(position[0]), static_cast<float>(position[1]));
}

// Spawns on frame 0 only, at the node in params[1]: 0 in params[0] gives the pillar, 1 the rising
// and ground effects together. Another value spawns nothing, but the mode still waits its 160
// frames before the next event.
void StrategyMap::EffectStep() {
    if (modeFrame == 0) {
        if (params[0] == 0) {
            SpawnEffectAtNode(KindPillar, params[1]);
        } else if (params[0] == 1) {
            SpawnEffectAtNode(KindRise, params[1]);
            SpawnEffectAtNode(KindGround, params[1]);
        }
    }
    if (modeFrame == EffectModeFrames) RunNextEvent();
}
