/*
 * Builds a battle stage's scenery from textured quads, scrolls it and fades it. Setup looks the
 * stage up in a constant table, creates the nodes and links them into the 3D layer; Update then
 * advances the speed, rewrites texture coordinates when something moved and places the far layers
 * and sky. Each fade is a separate task that finds the background again by its task id on every
 * run. It keeps its own running brightness and hands it back when it ends, while the background's
 * fading flag is shared by all its fades.
 */
#include "battle/BattleStageBackground.h"

#include <cmath>
#include <new>

#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/Geometry.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"

namespace {

// Strip, far layers, sky, layering mode and props of each stage, by stage number.
// clang-format off
constexpr StageScenery Sceneries[BattleStageBackground::StageCount] = {
    {294, {295, 296, 297}, 300, 1, 2, {298, 299}},
    {301, {302, 303, 303}, 304, 1, 0, {-1, -1}},
    {305, {306, 307, 308}, 310, 2, 1, {309, -1}},
    {311, {312, 313, 314}, 315, 2, 0, {-1, -1}},
    {316, {317, 318, 319}, 320, 2, 0, {-1, -1}},
    {321, {322, 323, 324}, 326, 2, 0, {-1, -1}},
    {327, {328, 329, 330}, 331, 2, 0, {-1, -1}},
    {332, {333, 334, 335}, 462, 2, 0, {-1, -1}},
    {336, {337, 338, 339}, 341, 2, 1, {340, -1}},
    {342, {343, 344, 345}, 346, 2, 0, {-1, -1}},
    {347, {348, 349, 349}, 350, 2, 0, {-1, -1}},
    {351, {352, 353, 354}, 462, 2, 0, {-1, -1}},
    {355, {356, 357, 358}, 462, 2, 0, {-1, -1}},
    {359, {360, 361, 362}, 462, 2, 0, {-1, -1}},
    {363, {364, 365, 366}, 462, 2, 1, {367, -1}},
    {368, {369, 370, 371}, 462, 2, 0, {-1, -1}},
    {372, {373, 374, 374}, 375, 2, 0, {-1, -1}},
    {376, {377, 378, 379}, 462, 2, 0, {-1, -1}},
    {380, {381, 382, 383}, 384, 2, 0, {-1, -1}},
    {385, {386, 387, 388}, 389, 2, 0, {-1, -1}},
    {390, {391, 392, 393}, 395, 2, 0, {-1, -1}},
    {396, {397, 398, 399}, 400, 2, 0, {-1, -1}},
    {401, {402, 403, 404}, 462, 2, 0, {-1, -1}},
    {405, {406, 407, 408}, 409, 2, 0, {-1, -1}},
    {410, {411, 412, 413}, 414, 2, 0, {-1, -1}},
    {415, {416, 417, 418}, 419, 2, 0, {-1, -1}},
    {420, {421, 422, 423}, 424, 2, 0, {-1, -1}},
    {425, {426, 427, 428}, 462, 2, 1, {429, -1}},
    {430, {431, 432, 433}, 435, 2, 0, {-1, -1}},
    {462, {462, 462, 462}, 462, 2, 0, {-1, -1}},
    {436, {437, 438, 439}, 442, 1, 2, {440, 441}},
    {443, {444, 445, 445}, 446, 2, 0, {-1, -1}},
    {447, {448, 449, 450}, 451, 2, 0, {-1, -1}},
    {452, {453, 454, 455}, 456, 2, 0, {-1, -1}},
    {457, {458, 459, 460}, 461, 2, 0, {-1, -1}},
};
// clang-format on

// The sky's vertex colour: opaque, without red.
constexpr std::uint32_t SkyColour = 0xFF00FFFFu;
// Whole strips and far layers span 1920 world units; the props wrap around that width.
constexpr float SceneryWidth = 1920.0f;
constexpr float SceneryHalfWidth = 960.0f;
// Strip 1 lies further back and scrolls slower.
constexpr float StripFactor[2] = {1.0f, 0.8f};
// Repeats are counted over the full 1920 units, so one copy of a far picture is about 137 units
// wide and one copy of the strip picture 960.
constexpr float FarLayerRepeats = 14.0f;
constexpr float StripRepeats = 2.0f;
constexpr int WorldVertexBytes = host::gpu::VertexStride(host::gpu::VertexWorld);

// The prop positions of a stage (only stages with props have any).
BattleStageBackground::PropPosition PropPositionOf(int stage, int prop) {
    // Stages 0 and 30 are the two entries in the table with two props; the second starts 700 units
    // to the left so that they don't overlap.
    if (stage == 0 || stage == 30)
        return prop == 0 ? BattleStageBackground::PropPosition{0, 0, -1}
                         : BattleStageBackground::PropPosition{-700, 0, -1};
    return {0, 0, -128};
}

// Rewrites the texture coordinates of a node's quad, vertices in the quad builders' order
// (left bottom, left top, right bottom, right top).
void WriteQuadUv(std::int16_t node, const float (&u)[4], const float (&v)[4]) {
    const std::int16_t buffer = modelLayer.GetVertexBuffer(node);
    // Four vertices are written below at the world vertex stride, so a buffer of another format or
    // with fewer vertices must be left alone.
    if (buffer < 0 || meshManager.Format(buffer) != host::gpu::VertexWorld ||
        meshManager.VertexCount(buffer) < 4)
        return;
    void* vertices = meshManager.Lock(buffer);
    if (!vertices) return;
    for (int i = 0; i < 4; ++i)
        MeshManager::SetWorldVertexUv(static_cast<char*>(vertices) + i * WorldVertexBytes, u[i],
                                      v[i]);
    meshManager.Unlock(buffer);
}

// Keeps a scroll position within one texture width, whichever way it scrolls.
float Wrapped(float position) {
    // Subtracting the floor works in both directions: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    // Exactly 1.0 is left as it is.
    if (position > 1.0f || position < 0.0f) position -= std::floor(position);
    return position;
}

// One textured world quad as a node of its own.
std::int16_t NewQuadNode(const FloatRect& rect, const FloatRect& uv, std::uint32_t colour,
                         std::int16_t picture) {
    const std::int16_t buffer = meshManager.NewWorldQuads(&rect, &uv, colour, 1);
    const std::int16_t texture = pictureCache.LoadPictureToVram(picture);
    return modelLayer.NewNodeWith(IndexBufferPool::QuadId, buffer, texture);
}

// The work block of a fade task.
struct BackgroundFade {
    // Only compared with the object found through backgroundTask, never followed, so a task id
    // that now belongs to another background is noticed.
    BattleStageBackground* background;
    std::int16_t backgroundTask;
    std::int16_t step;
    std::int16_t frames;
    std::int16_t counter;
    // The fade's running level; the background's own brightness is updated only when a fade ends.
    std::int16_t brightness;
    std::int16_t direction;  // 1 in, -1 out
};

}  // namespace

const StageScenery* BattleStageBackground::Scenery(int stage) {
    if (stage < 0 || stage >= StageCount) return nullptr;
    return &Sceneries[stage];
}

std::int16_t BattleStageBackground::CreateTask(std::int16_t stage) {
    const std::int16_t id =
        taskScheduler.CreateTask<BattleStageBackground>(BattleStageBackgroundTaskProc);
    if (id < 0) return -1;
    auto* background = taskScheduler.Data<BattleStageBackground>(id);
    // StartFade copies this id into each fade task, which finds the background through it, so it
    // has to be set before any fade starts.
    background->taskId = id;
    // The result is not passed on: a stage outside the table still gives a live task id, with
    // every node at -1.
    background->Setup(stage);
    return id;
}

BattleStageBackground* BattleStageBackground::FromTask(std::int16_t taskId) {
    // Checking the procedure first keeps another task's data block from being read as a
    // background.
    if (taskScheduler.ProcOf(taskId) != BattleStageBackgroundTaskProc) return nullptr;
    return taskScheduler.Data<BattleStageBackground>(taskId);
}

int BattleStageBackground::Setup(std::int16_t s) {
    stage = s;
    frameCounter = 0;
    fading = 0;
    brightness = 255;
    positionChanged = 0;
    for (std::int16_t& node : nodes) node = -1;
    for (PropPosition& p : propPositions) p = {0, 0, 0};

    const StageScenery* scenery = Scenery(s);
    if (!scenery) {
        DebugTrace("battle stage %d has no scenery\n", s);
    } else {
        for (int i = 0; i < 3; ++i) {
            // The three far layers are bands 160 deep that meet without a gap: 480 to 320, 320 to
            // 160 and 160 to 0. The 90 degree turn of the first one further down lays them flat.
            const float top = 480.0f - 160.0f * i;
            const std::int16_t node =
                NewQuadNode({-960, top, 960, top - 160}, {0, 0, FarLayerRepeats, 1},
                            host::gpu::OpaqueWhite, scenery->farLayers[i]);
            modelLayer.SetBackground(node, 0);
            nodes[FirstFarNode + i] = node;
        }
        nodes[SkyNode] =
            NewQuadNode({-961, 961, 960, 0}, {0.01f, 0.5f, 0.99f, 0.99f}, SkyColour, scenery->sky);
        for (int b = 0; b < 2; ++b) {
            // Strip 0 samples v from 0.001 to 0.499 and strip 1 from 0.501 to 0.999, so each stays
            // just inside its half of the shared picture. Strip 1 is 16 units lower at the top,
            // 318 against 334.
            nodes[b] = NewQuadNode({-960, 334.0f - 16.0f * b, 960, 0},
                                   {0, 0.001f + 0.5f * b, StripRepeats, 0.499f + 0.5f * b},
                                   host::gpu::OpaqueWhite, scenery->strip);
        }
        // The table holds at most two props per stage, so of the four prop slots the last two keep
        // node -1.
        for (int i = 0; i < scenery->propCount && i < 2; ++i) {
            const std::int16_t node = NewQuadNode({-128, 280, 128, 0}, {0, 0, 1, 1},
                                                  host::gpu::OpaqueWhite, scenery->props[i]);
            propPositions[i] = PropPositionOf(s, i);
            modelLayer.SetPosition(node, propPositions[i].x, propPositions[i].y,
                                   propPositions[i].z);
            nodes[FirstPropNode + i] = node;
        }

        // The far layers are one chain on the ground, drawn with the first one's matrix.
        const std::int16_t far0 = nodes[FirstFarNode], far1 = nodes[FirstFarNode + 1],
                           far2 = nodes[FirstFarNode + 2];
        modelLayer.Attach(ModelLayer::Root3D, far0);
        modelLayer.Attach(far0, far1);
        modelLayer.Attach(far1, far2);
        modelLayer.SetMatrixMode(far1, 2);
        modelLayer.SetMatrixMode(far2, 2);
        modelLayer.SetPosition(far0, 0, -124, 160);
        modelLayer.SetRotation(far0, 90, 0, 0);
        const std::int16_t sky = nodes[SkyNode], strip0 = nodes[0], strip1 = nodes[1];
        modelLayer.Attach(ModelLayer::Root3D, sky);
        modelLayer.Attach(sky, strip1);
        // Mode 2 gives the chain sky, strip 1, strip 0, props. Otherwise the props are attached to
        // strip 1 ahead of strip 0 and become its siblings.
        if (scenery->mode == 2) {
            modelLayer.Attach(strip1, strip0);
            for (int i = 0; i < PropSlots; ++i) modelLayer.Attach(strip0, nodes[FirstPropNode + i]);
        } else {
            for (int i = 0; i < PropSlots; ++i) modelLayer.Attach(strip1, nodes[FirstPropNode + i]);
            modelLayer.Attach(strip1, strip0);
        }
        modelLayer.SetPosition(sky, 0, -126, 256);
        modelLayer.SetRotation(sky, 0, 0, 0);
        // On these two stages strip 1 and its child strip 0 get equal and opposite vertical
        // offsets, so the two values belong together.
        if (s == 3 || s == 6) {
            modelLayer.SetPosition(strip1, 0, 200, -2);
            modelLayer.SetPosition(strip0, 0, -200, -2);
        } else {
            modelLayer.SetPosition(strip1, 0, 0, -2);
            modelLayer.SetPosition(strip0, 0, 0, -2);
        }
        for (int i = 0; i < PropSlots; ++i)
            modelLayer.SetBlendMode(nodes[FirstPropNode + i], host::gpu::BlendAlpha);
        modelLayer.SetBlendMode(strip0, host::gpu::BlendAlpha);
        modelLayer.SetBlendMode(strip1, host::gpu::BlendAlpha);
    }

    accelerationX = accelerationY = 0;
    speedX = speedY = 0;
    strips[0] = strips[1] = {0, 0};
    SetScrollSpeed(0, 0);
    SetScrollAcceleration(0, 0);
    // Marks the position changed, so the first update writes the texture coordinates.
    SetScrollPosition(0, 0);

    // Update writes these transforms to the nodes each frame, so they replace the positions set
    // above: from the first update the far layers' z is -224 instead of 160 and the sky's 258
    // instead of 256.
    farTransform = {0, -124, -224, 90, 0, 0};
    skyTransform = {0, -126, 258, 0, 0, 0};
    return scenery ? 0 : -1;
}

void BattleStageBackground::Update() {
    // Acceleration is added before the speed is used, so it acts in the same frame. Set to 2
    // thousandths from rest, it brings the speed to 0.01 after five updates.
    speedX += accelerationX;
    speedY += accelerationY;
    // Vertex buffers are rewritten only when needed; positionChanged covers a jump to a new
    // position while the speed is zero.
    if (speedX != 0 || speedY != 0 || positionChanged) {
        positionChanged = 0;
        WriteScrollCoordinates();
    }
    ++frameCounter;
    const std::int16_t far0 = nodes[FirstFarNode], sky = nodes[SkyNode];
    modelLayer.SetPosition(far0, farTransform.x, farTransform.y, farTransform.z);
    modelLayer.SetRotation(far0, farTransform.rotX, farTransform.rotY, farTransform.rotZ);
    modelLayer.SetPosition(sky, skyTransform.x, skyTransform.y, skyTransform.z);
    modelLayer.SetRotation(sky, skyTransform.rotX, skyTransform.rotY, skyTransform.rotZ);
}

void BattleStageBackground::WriteScrollCoordinates() {
    for (int b = 0; b < 2; ++b) {
        ScrollPosition& p = strips[b];
        p.u = Wrapped(p.u + StripFactor[b] * speedX);
        p.v = Wrapped(p.v + StripFactor[b] * speedY);
        // The offset is u times the repeat count, so when u wraps from 1 to 0 the coordinates jump
        // by whole repeats and the picture does not visibly shift. With u at 0.25 the strip runs
        // from 0.5 to 2.5, and the far layers below from 3.5 to 17.5 for the same strip 0
        // position.
        const float left = StripRepeats * p.u, right = left + StripRepeats;
        const float bottom = b == 0 ? 0.5f : 0.999f, top = b == 0 ? 0.001f : 0.501f;
        WriteQuadUv(nodes[b], {left, left, right, right}, {bottom, top, bottom, top});
    }
    const float left = FarLayerRepeats * strips[0].u, right = left + FarLayerRepeats;
    for (int i = 0; i < 3; ++i)
        WriteQuadUv(nodes[FirstFarNode + i], {left, left, right, right}, {1, 0, 1, 0});
    for (int i = 0; i < PropSlots; ++i) {
        const PropPosition& p = propPositions[i];
        // A change of 1 in u is 1920 world units, the distance strip 0 itself travels, so props
        // stay fixed to that ground. A prop at -700 with u at 0.25 lands at -1180, beyond the left
        // limit, and comes back in at 740. One addition is enough because u has just been wrapped
        // to 0..1.
        float x = p.x - SceneryWidth * strips[0].u;
        if (x < -SceneryHalfWidth) x += SceneryWidth;
        modelLayer.SetPosition(nodes[FirstPropNode + i], x, p.y, p.z);
    }
}

void BattleStageBackground::Show() {
    // Nodes 0 to 4 are the strips and far layers; the sky sits behind the prop slots at index 9
    // and needs its own call.
    for (int i = 0; i < FirstPropNode; ++i) modelLayer.Show(nodes[i]);
    modelLayer.Show(nodes[SkyNode]);
}

void BattleStageBackground::Hide() {
    for (int i = 0; i < FirstPropNode; ++i) modelLayer.Hide(nodes[i]);
    modelLayer.Hide(nodes[SkyNode]);
}

void BattleStageBackground::SetScrollSpeed(std::int16_t x, std::int16_t y) {
    speedX = x / 1000.0f;
    speedY = y / 1000.0f;
}

void BattleStageBackground::SetScrollAcceleration(std::int16_t x, std::int16_t y) {
    accelerationX = x / 1000.0f;
    accelerationY = y / 1000.0f;
}

void BattleStageBackground::SetScrollPosition(std::int16_t x, std::int16_t y) {
    strips[0] = {x / 1000.0f, y / 1000.0f};
    strips[1] = {0.8f * strips[0].u, 0.8f * strips[0].v};
    positionChanged = 1;
}

void BattleStageBackground::ApplyToFadeNodes(void (*apply)(std::int16_t node, int value),
                                             int value) const {
    // Strips, sky, far layers, then the props up to the first missing one.
    apply(nodes[0], value);
    apply(nodes[1], value);
    apply(nodes[SkyNode], value);
    for (int i = 0; i < 3; ++i) apply(nodes[FirstFarNode + i], value);
    // Setup fills prop slots from the first one up, so the first -1 marks the end of the list.
    for (int i = 0; i < PropSlots && nodes[FirstPropNode + i] >= 0; ++i)
        apply(nodes[FirstPropNode + i], value);
}

namespace {

// Equal red, green and blue scale the texture evenly, from black at 0 to its full colours at 255.
// The parameter types match the callback of ApplyToFadeNodes.
void SetGrey(std::int16_t node, int level) {
    modelLayer.SetColor(node, level, level, level);
}
void SetOp(std::int16_t node, int op) {
    modelLayer.SetColorOp(node, static_cast<std::int16_t>(op));
}

}  // namespace

void BattleStageBackground::FadeIn(std::int16_t step, std::int16_t frames) {
    // The colour operation is not touched here: FadeOut switches it to 3, and a fade-in that
    // reaches 255 sets it back to 1.
    StartFade(step, frames, 1);
}

void BattleStageBackground::FadeOut(std::int16_t step, std::int16_t frames) {
    // The node colour only darkens the texture once the stage modulates by it.
    ApplyToFadeNodes(SetOp, 3);
    StartFade(step, frames, -1);
}

void BattleStageBackground::StartFade(std::int16_t step, std::int16_t frames, int direction) {
    const std::int16_t id =
        taskScheduler.CreateTask<BackgroundFade>(BattleStageBackgroundFadeTaskProc);
    if (id < 0) return;
    fading = 1;
    auto* fade = taskScheduler.Data<BackgroundFade>(id);
    fade->background = this;
    fade->backgroundTask = taskId;
    fade->step = step;
    fade->frames = frames;
    fade->counter = 0;
    // Starts from the level the last ended fade stored. A fade begun while another still runs
    // therefore does not pick up that one's current level.
    fade->brightness = brightness;
    fade->direction = static_cast<std::int16_t>(direction);
}

void BattleStageBackgroundTaskProc() {
    if (auto* background = taskScheduler.CurrentData<BattleStageBackground>()) background->Update();
}

void BattleStageBackgroundFadeTaskProc() {
    auto* fade = taskScheduler.CurrentData<BackgroundFade>();
    if (!fade) return;
    BattleStageBackground* background = BattleStageBackground::FromTask(fade->backgroundTask);
    // The background went with its task: nothing is left to fade.
    if (!background || background != fade->background) {
        taskScheduler.KillCurrent();
        return;
    }
    // Another fade finished first.
    if (!background->fading) {
        // The flag is shared, so the first fade to end clears it and any other stops on its next
        // run, storing its own last level.
        background->brightness = fade->brightness;
        taskScheduler.KillCurrent();
        return;
    }
    int level = fade->brightness + fade->direction * fade->step;
    const int limit = fade->direction > 0 ? 255 : 0;
    // Fading in ends on reaching 255 exactly, but fading out ends only below 0. From 255 with step
    // 20, the twelfth frame shows 15 and the thirteenth, at -5, ends at 0; with step 51 the fifth
    // frame shows 0 and a sixth is needed to finish, unless the frame limit comes first.
    if ((fade->direction > 0 && level > 254) || (fade->direction < 0 && level < 0)) {
        fade->brightness = static_cast<std::int16_t>(limit);
        background->fading = 0;
        background->brightness = fade->brightness;
        // Faded in, the textures show plain again.
        if (fade->direction > 0) background->ApplyToFadeNodes(SetOp, 1);
        background->ApplyToFadeNodes(SetGrey, limit);
        taskScheduler.KillCurrent();
        return;
    }
    // A step against the fade's direction (from a script) stops at the other end.
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    fade->brightness = static_cast<std::int16_t>(level);
    background->ApplyToFadeNodes(SetGrey, level);
    // Running out of frames ends the fade wherever it stands: from 255, fading out by 10 for 5
    // frames stops at 205. The colour operation is left alone here, so a partly darkened stage
    // stays dark.
    if (++fade->counter >= fade->frames) {
        background->fading = 0;
        background->brightness = fade->brightness;
        taskScheduler.KillCurrent();
    }
}
