// The animation commands on one of a player's 20 objects: showing, placing, moving, turning,
// scaling and fading its sprite, its pictures and drawing modes, and its ground shadow. Unless
// a command says otherwise it acts on the sprite and, while the shadow is on, on the shadow.
#include <cmath>
#include <numbers>

#include "battle/AnimCommandTasks.h"
#include "battle/AnimCommands.h"
#include "battle/AnimPlayer.h"
#include "battle/AnimationManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"

namespace {

// Scale operands are whole numbers of thousandths: 1500 means a factor of 1.5.
constexpr float Thousandth = 1.0f / 1000.0f;
// The shadow lies flat below the parent: turned over about x and lowered to the ground.
constexpr float ShadowGroundY = -128.0f;
// Degrees about x; 270 is a quarter turn backwards, which lays an upright quad flat.
constexpr float ShadowTiltX = 270.0f;
constexpr std::uint32_t ShadowVertexColour = 0x80000000u;
constexpr std::int16_t ShadowAlpha = 128;

// Applies an operation to the sprite, and to the shadow while it is on.
template <typename Op>
void OnSpriteAndShadow(const AnimObject& object, Op op) {
    // Only the shadow is conditional; the sprite's node number is passed on as it stands.
    op(object.sprite);
    if (object.shadowOn) op(object.shadow);
}

// Shows system texture `source` on the object's sprite. A picture of the size already shown is
// copied into the sprite's own video texture (a shadow made from it shows it too); another
// size takes a video texture of its own from the manager and the quad is rebuilt to its size.
void ShowPicture(AnimObject& object, std::int16_t source) {
    // No texture for the wanted picture, or no sprite: what is shown now stays.
    if (source < 0 || object.sprite < 0) return;
    const std::int16_t current = modelLayer.GetTexture(object.sprite);
    // The test for -1 comes first, so the sizes are not asked of a missing texture.
    if (current != -1 && pictureCache.Height(current) == pictureCache.Height(source) &&
        pictureCache.Width(current) == pictureCache.Width(source)) {
        // The texture number stays the same and only its content changes, so the nodes using it
        // need no update.
        pictureCache.CopyTexture(current, source);
        return;
    }
    // The sprite gives its old texture back before it takes another, so it holds one at a time.
    if (current != -1) animationManager.ReleaseTexture(current);
    const std::int16_t vram = animationManager.AcquireTexture(source);
    modelLayer.SetTexture(object.sprite, vram);
    // The quad keeps its buffer; its corners are rewritten from the size of `source`.
    meshManager.RefillCenteredQuad(modelLayer.GetVertexBuffer(object.sprite), source);
    // The rebuilt quad's vertices are white and opaque: the sprite's own alpha goes back on.
    modelLayer.SetAlpha(object.sprite, modelLayer.GetAlpha(object.sprite));
}

// The task keeps the object's address, so the object must outlive it. Steps run n + 1 times: x = 3
// with n = 9 adds 30 over ten frames.
AnimVectorStepTask* StartVectorStep(TaskProc proc, AnimObject& object, float x, float y, float z,
                                    std::int16_t n) {
    auto* task = StartAnimTask<AnimVectorStepTask>(proc);
    // With no task left the command is dropped and the script carries on.
    if (!task) return nullptr;
    *task = AnimVectorStepTask{&object, x, y, z, AnimStepCount(n), 0};
    return task;
}

// A picture cycle: shown once, or round `repeats` times for TEXTURE_CHANGE_REPEAT.
void StartTextureTask(bool repeat, AnimPlayer& player, std::int16_t object, const AnimCommand& c,
                      std::int16_t repeats) {
    // Both procs run on the same AnimTextureTask block; they differ in how the step number wraps.
    const TaskProc proc = repeat ? AnimTextureRepeatTaskProc : AnimTextureCycleTaskProc;
    // The preload turned w3 into the list entry of the first picture.
    const std::int16_t first = player.PictureAt(c.w3);
    if (first < 0) return;
    auto* task = StartAnimTask<AnimTextureTask>(proc);
    if (!task) return;
    // Counts below one picture, one frame a picture and one round are played as one.
    const std::int32_t count = c.w4 < 1 ? 1 : c.w4;
    // The arithmetic is done in 32 bits, as a product of these 16-bit operands can pass 32767; the
    // result is capped when stored.
    const std::int32_t framesPer = c.w5 < 1 ? 1 : c.w5;
    const std::int32_t rounds = repeats < 1 ? 1 : repeats;
    // The frame on which the last picture appears. With 3 pictures of 4 frames, one pass gives (3
    // - 1) * 4 = 8; two rounds give 3 * 4 * 2 - 4 = 20, the start of the sixth showing.
    const std::int32_t last =
        repeat ? count * framesPer * rounds - framesPer : (count - 1) * framesPer;
    *task = AnimTextureTask{&player,
                            object,
                            first,
                            static_cast<std::int16_t>(count),
                            static_cast<std::int16_t>(framesPer),
                            static_cast<std::int16_t>(rounds),
                            static_cast<std::int16_t>(last < INT16_MAX ? last : INT16_MAX),
                            0,
                            0,
                            0,
                            1};
}

// One frame of a picture task.
void StepTextureTask(bool repeat) {
    auto* t = taskScheduler.CurrentData<AnimTextureTask>();
    if (!t) return;
    bool done = false;
    // The end is tested before the phase, because on the last frame both can be due and the step
    // must advance once.
    if (t->frame >= t->last) {
        ++t->step;
        t->pending = 1;
        done = true;
    } else if (t->phase >= t->framesPer) {
        ++t->step;
        t->pending = 1;
        t->phase = 0;
    }
    if (repeat) {
        // Wraps to the first picture. For 3 pictures of 4 frames in 2 rounds the steps at frames
        // 0, 4, 8, 12, 16 and 20 are 0, 1, 2, 0, 1, 2.
        if (t->step >= t->count) t->step = 0;
    } else if (t->step >= t->count) {
        // One picture only: the last step stays on it.
        t->step = static_cast<std::int16_t>(t->count - 1);
    }
    // Pending starts at 1, so the first run shows the first picture; later runs touch the texture
    // just when the step has changed.
    if (t->pending) {
        ShowPicture(t->player->Object(t->object), t->player->TextureOfPicture(t->first + t->step));
        t->pending = 0;
    }
    ++t->frame;
    ++t->phase;
    // The kill waits until the last picture has been shown. The picture stays on the sprite after
    // the task has gone.
    if (done) taskScheduler.KillCurrent();
}

}  // namespace

namespace animcmd {

void DrawOn(AnimPlayer& p, std::int16_t o, const AnimCommand&) {
    OnSpriteAndShadow(p.Object(o), [](std::int16_t node) { modelLayer.Show(node); });
}

void DrawOff(AnimPlayer& p, std::int16_t o, const AnimCommand&) {
    OnSpriteAndShadow(p.Object(o), [](std::int16_t node) { modelLayer.Hide(node); });
}

// The shadow gets the sprite's own coordinates; the tilt node above it turns them into the ground
// plane.
void Pos(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    OnSpriteAndShadow(p.Object(o),
                      [&](std::int16_t node) { modelLayer.SetPosition(node, c.w3, c.w4, c.w5); });
}

// w6 is the n of the step rule, so w6 = 0 still moves the object once.
void Ido(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    StartVectorStep(AnimMoveTaskProc, p.Object(o), c.w3, c.w4, c.w5, c.w6);
}

void TextureChange(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    // The shadow keeps the texture it was made with.
    ShowPicture(p.Object(o), p.TextureAt(c.w3));
}

// This sets absolute angles, so the shadow needs its tilt added again: w3 = 10 gives it 280 about
// x.
void Rotate(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    const AnimObject& object = p.Object(o);
    modelLayer.SetRotation(object.sprite, c.w3, c.w4, c.w5);
    if (object.shadowOn) modelLayer.SetRotation(object.shadow, c.w3 + ShadowTiltX, c.w4, c.w5);
}

// Steps are relative, so the shadow takes the same ones and keeps its tilt.
void RotateKeizoku(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    StartVectorStep(AnimRotateTaskProc, p.Object(o), c.w3, c.w4, c.w5, c.w6);
}

void Scale(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    OnSpriteAndShadow(p.Object(o), [&](std::int16_t node) {
        modelLayer.SetScale(node, c.w3 * Thousandth, c.w4 * Thousandth, c.w5 * Thousandth);
    });
}

// w3 = 10 with w6 = 9 adds 0.01 ten times, 0.1 in all.
void ScaleKeizoku(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    StartVectorStep(AnimScaleTaskProc, p.Object(o), c.w3 * Thousandth, c.w4 * Thousandth,
                    c.w5 * Thousandth, c.w6);
}

// The shadow gets half the alpha in whole numbers: 255 gives 127.
void Toumeido(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    const AnimObject& object = p.Object(o);
    modelLayer.SetAlpha(object.sprite, c.w3);
    if (object.shadowOn) modelLayer.SetAlpha(object.shadow, c.w3 / 2);
}

void ToumeidoKeizoku(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    auto* task = StartAnimTask<AnimAlphaTask>(AnimAlphaTaskProc);
    if (task) *task = AnimAlphaTask{&p.Object(o), c.w3, AnimStepCount(c.w4), 0};
}

// Acts on the sprite alone; the shadow keeps the blend mode KageOn gave it. ColorMode and
// FilterMode do likewise.
void DrawMode(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    modelLayer.SetBlendMode(p.Object(o).sprite, c.w3);
}

void ColorMode(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    modelLayer.SetColorOp(p.Object(o).sprite, c.w3);
}

void FilterMode(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    modelLayer.SetFilter(p.Object(o).sprite, c.w3);
}

// Hangs a chain of three nodes under the object's parent: tilt lays the shadow down, offset shifts
// it by half its height, and the last carries the quad. Does nothing if a shadow is already on,
// which would otherwise lose its nodes, or if there is no sprite.
void KageOn(AnimPlayer& p, std::int16_t o, const AnimCommand&) {
    AnimObject& object = p.Object(o);
    if (object.shadowOn || object.sprite < 0) return;
    const std::int16_t texture = modelLayer.GetTexture(object.sprite);
    // Half the picture's height in whole numbers: 101 gives 50. Without a texture the quad shrinks
    // to a point.
    const int h = texture >= 0 ? pictureCache.Height(texture) / 2 : 0;

    // Each request is made only if the one before succeeded, so a negative buffer stands for a
    // failure at any of the four.
    const std::int16_t tilt = modelLayer.NewNode();
    const std::int16_t offset = tilt < 0 ? -1 : modelLayer.NewNode();
    const std::int16_t shadow = offset < 0 ? -1 : modelLayer.NewNode();
    const std::int16_t buffer = shadow < 0 ? -1 : meshManager.NewBuffer(4, host::gpu::VertexWorld);
    if (buffer < 0) {
        // A pool ran out (the node pool has shown its box): no shadow.
        if (shadow >= 0) AnimationManager::ShowCheckBox("アニメで頂点バッファ確保失敗！");
        // Nothing is attached yet and the object is unchanged, so freeing the nodes undoes it all.
        for (std::int16_t node : {shadow, offset, tilt}) modelLayer.FreeNode(node);
        return;
    }
    modelLayer.Attach(object.parent, tilt);
    modelLayer.Attach(tilt, offset);
    modelLayer.Attach(offset, shadow);

    const float fh = static_cast<float>(h);
    // Four corners of 24 bytes: three position floats, a colour and two texture coordinates.
    unsigned char vertices[4 * 24];
    // The quad is square: a picture 128 high gives corners at -64 and 64 both ways. Texture
    // coordinates stay just inside the edges.
    MeshManager::WriteWorldVertex(vertices + 0, -fh, fh, 1.0f, ShadowVertexColour, 0.001f, 0.001f);
    MeshManager::WriteWorldVertex(vertices + 24, -fh, -fh, 1.0f, ShadowVertexColour, 0.001f,
                                  0.999f);
    MeshManager::WriteWorldVertex(vertices + 48, fh, fh, 1.0f, ShadowVertexColour, 0.999f, 0.001f);
    MeshManager::WriteWorldVertex(vertices + 72, fh, -fh, 1.0f, ShadowVertexColour, 0.999f, 0.999f);
    meshManager.Fill(buffer, vertices, host::gpu::VertexWorld, sizeof vertices);
    modelLayer.SetMesh(shadow, buffer);
    modelLayer.SetIndexBuffer(shadow, IndexBufferPool::QuadId);
    modelLayer.SetColor(shadow, 0, 0, 0);
    // A fresh shadow starts at this alpha whatever the sprite's is; a later TOUMEIDO sets it to
    // half the sprite's.
    modelLayer.SetAlpha(shadow, ShadowAlpha);
    modelLayer.SetBlendMode(shadow, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(shadow, host::gpu::ColorOpModulate);
    modelLayer.SetFilter(shadow, host::gpu::FilterLinear);
    modelLayer.SetTexture(shadow, texture);

    modelLayer.SetPosition(tilt, 0, ShadowGroundY, 0);
    modelLayer.SetRotation(tilt, ShadowTiltX, 0, 0);
    // Moves the quad's lower edge onto the tilt node's origin: corners from -64 to 64 become 0 to
    // 128.
    modelLayer.SetPosition(offset, 0, fh, 0);
    // Starting from the sprite's present position lets later relative moves keep the two together.
    float position[3] = {0, 0, 0};
    modelLayer.GetPosition(position, object.sprite);
    modelLayer.SetPosition(shadow, position[0], position[1], position[2]);

    // The object learns of the nodes only now that all are made; shadowOn is what the other
    // commands test before using them.
    object.shadowTilt = tilt;
    object.shadowOffset = offset;
    object.shadow = shadow;
    object.shadowOn = 1;
    modelLayer.Show(shadow);
}

void KageOff(AnimPlayer& p, std::int16_t o, const AnimCommand&) {
    AnimObject& object = p.Object(o);
    if (!object.shadowOn) return;
    // The buffer's number is read from the node, so this must come before SetMesh clears it. The
    // texture is not released, as it is the sprite's.
    meshManager.Release(modelLayer.GetVertexBuffer(object.shadow));
    modelLayer.SetMesh(object.shadow, -1);
    modelLayer.Hide(object.shadow);
    // Pointers to the fields let the loop reset them as well; each node is detached before it is
    // freed.
    for (std::int16_t* node : {&object.shadowTilt, &object.shadowOffset, &object.shadow}) {
        modelLayer.Detach(*node);
        modelLayer.FreeNode(*node);
        *node = -1;
    }
    // Lets a later KageOn build a new shadow.
    object.shadowOn = 0;
}

void TextureChangeKeizoku(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    StartTextureTask(false, p, o, c, 1);
}

void SoutaiTranslate(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    // Only w2 is forced into range before a handler runs, so an object number in w6 is checked
    // here.
    if (c.w6 < 0 || c.w6 >= AnimPlayer::ObjectCount) {
        DebugTrace("animation channel %d: SOUTAI_TRANSLATE names object %d\n", p.Channel(), c.w6);
        return;
    }
    // The position is read before anything moves, so an object may name itself: at x = 100, w3 =
    // -20 puts it at 80. The shadow is placed from the reference sprite too.
    float reference[3] = {0, 0, 0};
    modelLayer.GetPosition(reference, p.Object(c.w6).sprite);
    OnSpriteAndShadow(p.Object(o), [&](std::int16_t node) {
        modelLayer.SetPosition(node, reference[0] + c.w3, reference[1] + c.w4, reference[2] + c.w5);
    });
}

void TextureChangeRepeat(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    StartTextureTask(true, p, o, c, c.w6);
}

// The shadow's origin is mirrored on both axes: 10, 5 for the sprite is -10, -5 for the shadow.
void Center(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    const AnimObject& object = p.Object(o);
    modelLayer.SetOrigin(object.sprite, c.w3, c.w4);
    if (object.shadowOn) modelLayer.SetOrigin(object.shadow, -c.w3, -c.w4);
}

void ZbufferMode(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    modelLayer.SetBackground(p.Object(o).sprite, c.w3);
}

// w3 is the height of the wave, w4 its length in quarter waves, and w5 the whole distance along x,
// shared out over w6 frames: 100 over 20 frames is 5 a frame.
void Shinpuku(AnimPlayer& p, std::int16_t o, const AnimCommand& c) {
    auto* task = StartAnimTask<AnimSwayTask>(AnimSwayTaskProc);
    if (!task) return;
    // Zero or fewer frames would divide by zero and never end: one frame.
    const std::int16_t n = c.w6 < 1 ? std::int16_t{1} : c.w6;
    *task = AnimSwayTask{&p.Object(o),
                         static_cast<float>(c.w3),
                         static_cast<float>(c.w4),
                         static_cast<float>(c.w5) / n,
                         0.0f,
                         n,
                         0};
}

}  // namespace animcmd

// ---- the object commands' tasks ----

namespace {

// Applies one step, then counts it, so the frame on which the task ends still moves the object.
// The shadow flag is read anew on each frame, so a shadow switched on midway joins in from there.
template <typename Step>
void RunVectorStep(Step step) {
    auto* t = taskScheduler.CurrentData<AnimVectorStepTask>();
    if (!t) return;
    OnSpriteAndShadow(*t->object, [&](std::int16_t node) { step(node, *t); });
    if (CountedStepDone(t->counter, t->n)) taskScheduler.KillCurrent();
}

}  // namespace

void AnimMoveTaskProc() {
    RunVectorStep([](std::int16_t node, const AnimVectorStepTask& t) {
        modelLayer.MoveBy(node, t.x, t.y, t.z);
    });
}

void AnimRotateTaskProc() {
    RunVectorStep([](std::int16_t node, const AnimVectorStepTask& t) {
        modelLayer.RotateBy(node, t.x, t.y, t.z);
    });
}

void AnimScaleTaskProc() {
    RunVectorStep([](std::int16_t node, const AnimVectorStepTask& t) {
        modelLayer.ScaleBy(node, t.x, t.y, t.z);
    });
}

void AnimAlphaTaskProc() {
    auto* t = taskScheduler.CurrentData<AnimAlphaTask>();
    if (!t) return;
    modelLayer.AddAlpha(t->object->sprite, t->step);
    // Whole-number halving drops the remainder: a step of 5 takes 2 from or to the shadow's alpha,
    // and a step of 1 leaves it unchanged.
    if (t->object->shadowOn) modelLayer.AddAlpha(t->object->shadow, t->step / 2);
    if (CountedStepDone(t->counter, t->n)) taskScheduler.KillCurrent();
}

void AnimTextureCycleTaskProc() {
    StepTextureTask(false);
}

void AnimTextureRepeatTaskProc() {
    StepTextureTask(true);
}

void AnimSwayTaskProc() {
    auto* t = taskScheduler.CurrentData<AnimSwayTask>();
    if (!t) return;
    // Counter + 1 makes the first frame move already and the last reach the end of the wave.
    // Amplitude 40, 2 quarter waves and n = 20 give y = 40 on the tenth frame and about 0 on the
    // twentieth.
    const auto y = static_cast<float>(t->amplitude * std::sin(t->quarterWaves * std::numbers::pi *
                                                              0.5 * (t->counter + 1) / t->n));
    // MoveBy is relative, so the change in height since the last frame is passed, not the height
    // itself.
    const float dy = y - t->previousY;
    OnSpriteAndShadow(*t->object,
                      [&](std::int16_t node) { modelLayer.MoveBy(node, t->xStep, dy, 0); });
    t->previousY = y;
    // Unlike the counted tasks this one runs exactly n steps, which the division of the x distance
    // by n relies on.
    if (++t->counter >= t->n) taskScheduler.KillCurrent();
}
