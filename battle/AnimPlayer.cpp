/*
 * Plays one expanded script at a time on a channel's twenty objects, one script frame per update
 * of the player's task. Start takes over a queued script and marks it for preloading. The next
 * Update loads its pictures and sound effects, turns texture operands into list indices, and then
 * either runs frame 0 or holds. While the state is Running, each Update hands the commands of the
 * current frame to their handlers, which act back on the player's state, counter and objects.
 * Reset returns the player to Idle, the state a channel needs before it can take another script.
 */
#include "battle/AnimPlayer.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "battle/AnimCommandTasks.h"
#include "battle/AnimCommands.h"
#include "battle/AnimationManager.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"

namespace {

// MoveAll moves the objects on this many frames.
constexpr std::int16_t GroupMoveSteps = 11;

// The full-list boxes, by the command kind that filled the list.
constexpr const char* FullListTexts[] = {
    "アニメの最大テクスチャ超えた！　１",
    "アニメの最大テクスチャ超えた！　２",
    "アニメの最大テクスチャ超えた！　３",
};

// A node back to what Init made of it: hidden, alpha-blended, point-filtered, in place.
void NeutralNode(std::int16_t node) {
    // An object without a shadow holds -1 in its shadow nodes, so Reset can pass every node here
    // unchecked.
    if (node < 0) return;
    modelLayer.Hide(node);
    modelLayer.SetBlendMode(node, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(node, host::gpu::ColorOpTexture);  // the texture alone
    modelLayer.SetFilter(node, host::gpu::FilterPoint);
    modelLayer.SetBackground(node, 0);
    modelLayer.SetPosition(node, 0, 0, 0);
    modelLayer.SetRotation(node, 0, 0, 0);
    modelLayer.SetScale(node, 1, 1, 1);
    modelLayer.SetOrigin(node, 0, 0);
}

// Works on the object's own field and leaves -1 in it, so a second Reset finds nothing to free.
void FreeNode(std::int16_t& node) {
    if (node < 0) return;
    modelLayer.Detach(node);
    modelLayer.FreeNode(node);
    node = -1;
}

// Pictures a command names: one for TEXTURE_CHANGE, a run of them for the picture cycles.
// The box number tells the kinds apart in the full-list box.
struct PictureRun {
    // Zero means the command names no picture, and Preload leaves its operands alone.
    std::int32_t count;
    int box;
};

// The run starts at the picture in w3. Only the two cycling commands carry a length, in w4: 5
// gives five pictures, 0 gives one.
PictureRun PicturesOf(const AnimCommand& c) {
    switch (static_cast<AnimOpcode>(c.opcode)) {
        case AnimOpcode::TEXTURE_CHANGE:
            return {1, 0};
        case AnimOpcode::TEXTURE_CHANGE_KEIZOKU:
            // A count below 1 is played as one picture.
            return {c.w4 < 1 ? 1 : c.w4, 1};
        case AnimOpcode::TEXTURE_CHANGE_REPEAT:
            return {c.w4 < 1 ? 1 : c.w4, 2};
        default:
            return {0, 0};
    }
}

}  // namespace

AnimPlayer* AnimPlayer::FromTask(std::int16_t taskId) {
    // The task's procedure serves as the type check: an id whose task runs anything else gives
    // null before its data is touched.
    if (taskScheduler.ProcOf(taskId) != AnimPlayerTaskProc) return nullptr;
    return taskScheduler.Data<AnimPlayer>(taskId);
}

void AnimPlayer::Init(AnimationScript* storage, std::int16_t channel) {
    for (AnimObject& object : objects_) {
        object = AnimObject{};
        object.parent = modelLayer.NewNode();
        modelLayer.Attach(ModelLayer::Root3D, object.parent);
        object.sprite = modelLayer.NewNode();
        // The object then keeps only its parent, so code that walks the objects has to allow for a
        // sprite of -1.
        if (object.sprite < 0) continue;
        modelLayer.Attach(object.parent, object.sprite);
        modelLayer.SetIndexBuffer(object.sprite, IndexBufferPool::QuadId);
        const std::int16_t buffer = meshManager.NewBuffer(4, host::gpu::VertexWorld);
        if (buffer < 0) AnimationManager::ShowCheckBox("アニメで頂点バッファ確保失敗！");
        modelLayer.SetMesh(object.sprite, buffer);
        modelLayer.Hide(object.sprite);
    }
    channel_ = channel;
    state_ = Idle;
    frameCounter_ = 0;
    effect_ = EffectEvent{};
    userValue_ = 0;
    stopRequest_ = 0;
    basePosition_ = AnimVector{};
    for (int i = 0; i < ListCapacity; ++i) textures_[i] = pictures_[i] = soundEffects_[i] = -1;
    textureCount_ = soundEffectCount_ = 0;
    script_ = storage;
    // Needs the counts and script_ set above: Reset walks the lists up to their counts and empties
    // the script storage.
    Reset();
}

void AnimPlayer::Start(AnimationScript& buffer, std::int16_t user, const AnimVector* base) {
    stopRequest_ = 0;
    if (script_) {
        *script_ = std::move(buffer);
        // Emptied explicitly, whatever the move left behind.
        buffer.Reset();
    }
    userValue_ = user;
    SetBasePosition(base);
    state_ = animationManager.PreloadHold() ? PreloadThenHold : Starting;
    // The parents carry the base position, so the sprites start at zero relative to them.
    for (const AnimObject& object : objects_) modelLayer.SetPosition(object.sprite, 0, 0, 0);
}

// A null position means the origin. The parents are set outright, so distance already covered
// through MoveAll is replaced.
void AnimPlayer::SetBasePosition(const AnimVector* position) {
    basePosition_ = position ? *position : AnimVector{};
    for (const AnimObject& object : objects_)
        modelLayer.SetPosition(object.parent, basePosition_.x, basePosition_.y, basePosition_.z);
}

void AnimPlayer::Update() {
    // A stop is carried out here because RemoveCurrentChildren works on the running task, which is
    // now the player. The children go first: a command task left running could still change the
    // nodes that Reset makes neutral.
    if (stopRequest_) {
        taskScheduler.RemoveCurrentChildren();
        Reset();
        stopRequest_ = 0;
        return;
    }
    // Starting goes on to the frame run, so frame 0 plays in the same update as the preload. Idle,
    // Ended and Held return without running or counting a frame.
    switch (state_) {
        case Starting:
            frameCounter_ = 0;
            Preload();
            state_ = Running;
            break;
        case Running:
            break;
        case PreloadThenHold:
            frameCounter_ = 0;
            Preload();
            // The counter stays at 0, so after Resume the next update runs frame 0 with everything
            // loaded.
            state_ = Held;
            return;
        default:
            return;
    }
    RunFrameCommands();
    // Also after END or PAUSE: a held script goes on with the next frame.
    ++frameCounter_;
}

void AnimPlayer::RunFrameCommands() {
    if (!script_) return;
    // A copy is needed: REPEAT sets the counter to -1 in the middle of the loop, and the later
    // commands of this frame would no longer match.
    const std::int16_t frame = frameCounter_;
    // END, PAUSE and REPEAT change the state or the counter; the rest of this frame's
    // commands still run.
    for (const AnimCommand& command : *script_) {
        // The whole script is walked for every frame, so commands need not be sorted by frame.
        // Those of one frame run in script order.
        if (command.frame != frame) continue;
        // An operand outside 0 to 19 falls back to object 0. Commands that act on no object may
        // hold any value in w2, such as 250, and read it from the command itself.
        const std::int16_t object = command.w2 < 0 || command.w2 >= ObjectCount ? 0 : command.w2;
        if (AnimCommandHandler handler = AnimHandlerOf(command.opcode)) {
            handler(*this, object, command);
        } else {
            DebugTrace("animation channel %d: opcode %d has no handler\n", channel_,
                       command.opcode);
        }
    }
}

void AnimPlayer::ResetTransforms() {
    for (const AnimObject& object : objects_) {
        for (std::int16_t node : {object.sprite, object.shadow}) {
            if (node < 0) continue;
            modelLayer.SetScale(node, 1, 1, 1);
            modelLayer.SetRotation(node, 0, 0, 0);
            modelLayer.SetOrigin(node, 0, 0);
        }
    }
    // Running and not Starting: a second Preload would take the list indices now in w3 for picture
    // numbers.
    state_ = Running;
    frameCounter_ = 0;
}

std::int16_t AnimPlayer::PollEffectEvent(AnimVector* out) {
    const std::int16_t pending = effect_.pending;
    // The point is written only for a pending event, so the caller must test the result before
    // using it. Clearing the flag delivers each event once.
    if (pending == 1 && out) *out = AnimVector{effect_.x, effect_.y, effect_.z};
    effect_.pending = 0;
    return pending;
}

void AnimPlayer::GetObjectPosition(std::int16_t object, AnimVector* out) {
    if (!out || object < 0 || object >= ObjectCount) return;
    float position[3] = {0, 0, 0};
    // This is the parent's position, without the sprite's own offset from it. A missing parent
    // node gives zero, while a bad object index leaves the output untouched.
    if (objects_[object].parent >= 0) modelLayer.GetPosition(position, objects_[object].parent);
    *out = AnimVector{position[0], position[1], position[2]};
}

void AnimPlayer::MoveAll(const AnimVector* vector) {
    if (!vector) return;
    for (const AnimObject& object : objects_) {
        auto* task = StartAnimTask<AnimGroupMoveTask>(AnimGroupMoveTaskProc);
        if (!task) return;
        task->node = object.parent;
        // Truncation is toward zero: 2.9 becomes 2 a frame, 22 over the 11 frames, and -0.5
        // becomes no move at all.
        task->dx = std::trunc(vector->x);
        task->dy = std::trunc(vector->y);
        task->dz = std::trunc(vector->z);
        task->counter = 0;
    }
}

void AnimPlayer::Reset() {
    state_ = Idle;
    frameCounter_ = 0;
    effect_ = EffectEvent{};
    for (AnimObject& object : objects_) {
        if (object.sprite >= 0) {
            const std::int16_t texture = modelLayer.GetTexture(object.sprite);
            if (texture != -1) {
                // Comes before the pictures are released below, because ReleaseTexture switches
                // the texture's restore source from its picture to a blank.
                animationManager.ReleaseTexture(texture);
                modelLayer.SetTexture(object.sprite, -1);
            }
        }
        object.shadowOn = 0;
        for (std::int16_t node :
             {object.parent, object.sprite, object.shadowTilt, object.shadowOffset, object.shadow})
            NeutralNode(node);
        if (object.shadow >= 0) {
            // The object does not store the buffer's number, so it has to be read from the node
            // before the node is freed.
            meshManager.Release(modelLayer.GetVertexBuffer(object.shadow));
            modelLayer.SetMesh(object.shadow, -1);
            modelLayer.SetTexture(object.shadow, -1);
        }
        FreeNode(object.shadow);
        FreeNode(object.shadowOffset);
        FreeNode(object.shadowTilt);
    }
    for (int i = 0; i < textureCount_; ++i) {
        if (textures_[i] >= 0) pictureCache.Release(textures_[i]);
        textures_[i] = pictures_[i] = -1;
    }
    textureCount_ = 0;
    // The sound effects stay loaded in the game object's list.
    for (int i = 0; i < soundEffectCount_; ++i) soundEffects_[i] = -1;
    soundEffectCount_ = 0;
    if (script_) script_->Reset();
}

// ---- preload ----

std::int16_t AnimPlayer::AddPicture(std::int32_t picture, int box) {
    // A picture named by several commands is loaded once and shares one entry.
    for (int i = 0; i < textureCount_; ++i)
        if (pictures_[i] == picture) return static_cast<std::int16_t>(i);
    if (textureCount_ >= ListCapacity) {
        // The list has no room: the picture is not shown.
        DebugTrace("animation channel %d: picture %d refused, the script names more than %d\n",
                   channel_, picture, ListCapacity);
        return -1;
    }
    const std::int16_t index = textureCount_++;
    pictures_[index] = static_cast<std::int16_t>(picture);
    // The box comes up as the 256th picture takes the last entry; new pictures after that are
    // refused with a trace only.
    if (textureCount_ == ListCapacity) AnimationManager::ShowCheckBox(FullListTexts[box]);
    // A failed load still keeps its entry, so the same picture is not tried again for this script.
    textures_[index] = pictureCache.LoadPicture(static_cast<std::int16_t>(picture), -1);
    return index;
}

void AnimPlayer::Preload() {
    for (int i = 0; i < textureCount_; ++i) {
        if (textures_[i] >= 0) pictureCache.Release(textures_[i]);
        textures_[i] = pictures_[i] = -1;
    }
    textureCount_ = 0;
    soundEffectCount_ = 0;
    if (!script_) return;
    for (AnimCommand& command : *script_) {
        const auto op = static_cast<AnimOpcode>(command.opcode);
        if (op == AnimOpcode::SE_PLAY || op == AnimOpcode::SE_PLAY_LOOP) {
            if (soundEffectCount_ >= ListCapacity) {
                DebugTrace(
                    "animation channel %d: sound effect %d refused, the script plays "
                    "more than %d\n",
                    channel_, command.w2, ListCapacity);
                continue;
            }
            // Repeats are listed again: ten SE_PLAY commands for one effect take ten entries.
            soundEffects_[soundEffectCount_++] = command.w2;
            gameState.LoadSe(command.w2);
            continue;
        }
        const PictureRun run = PicturesOf(command);
        if (run.count == 0) continue;
        // Pictures past the last number there is are not loaded.
        std::int16_t first = -1;
        // With w3 = 32766 and w4 = 5, only 32766 and 32767 are loaded.
        for (std::int32_t k = 0; k < run.count && command.w3 + k <= INT16_MAX; ++k) {
            const std::int32_t picture = command.w3 + k;
            const std::int16_t index = picture < 0 ? -1 : AddPicture(picture, run.box);
            if (k == 0) first = index;
        }
        // Only the first picture's index is kept, and the rest of the run need not follow it: if
        // 101 already sits at index 0, the run 100 to 102 gets 1, 0 and 2. A negative or refused
        // first picture leaves -1.
        command.w3 = first;
    }
}

std::int16_t AnimPlayer::TextureAt(std::int32_t index) const {
    return index >= 0 && index < textureCount_ ? textures_[index] : -1;
}

std::int16_t AnimPlayer::PictureAt(std::int32_t index) const {
    return index >= 0 && index < textureCount_ ? pictures_[index] : -1;
}

std::int16_t AnimPlayer::TextureOfPicture(std::int32_t picture) const {
    // Searches by picture number, not by index. A result of -1 can also mean that the picture is
    // listed but did not load.
    for (int i = 0; i < textureCount_; ++i)
        if (pictures_[i] == picture) return textures_[i];
    return -1;
}

void AnimPlayerTaskProc() {
    if (auto* player = taskScheduler.CurrentData<AnimPlayer>()) player->Update();
}

void AnimGroupMoveTaskProc() {
    auto* task = taskScheduler.CurrentData<AnimGroupMoveTask>();
    if (!task) return;
    modelLayer.MoveBy(task->node, task->dx, task->dy, task->dz);
    // The counter starts at 0 and rises after each move, so the task ends itself right after its
    // eleventh.
    if (++task->counter >= GroupMoveSteps) taskScheduler.KillCurrent();
}
