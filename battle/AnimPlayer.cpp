#include "battle/AnimPlayer.h"

#include <utility>

#include "battle/AnimationManager.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"

AnimPlayer* AnimPlayer::FromTask(std::int16_t taskId) {
    if (taskScheduler.ProcOf(taskId) != AnimPlayerTaskProc) return nullptr;
    return static_cast<AnimPlayer*>(taskScheduler.GetData(taskId));
}

void AnimPlayer::Init(AnimationScript* storage) {
    // (The objects' display nodes come with the player's object commands.)
    for (AnimObject& object : objects) object = AnimObject{};
    channel = 0;
    state = Idle;
    frameCounter = 0;
    effect = EffectEvent{};
    userValue = 0;
    stopRequest = 0;
    basePosition = AnimVector{};
    script = storage;
    Reset();
}

void AnimPlayer::Start(AnimationScript& buffer, std::int16_t user, const AnimVector* base) {
    stopRequest = 0;
    if (script) {
        *script = std::move(buffer);
        buffer.Reset();
    }
    userValue = user;
    SetBasePosition(base);
    state = animationManager.PreloadHold() ? PreloadThenHold : Starting;
    for (const AnimObject& object : objects)
        if (object.sprite >= 0) modelLayer.SetPosition(object.sprite, 0, 0, 0);
}

void AnimPlayer::SetBasePosition(const AnimVector* position) {
    basePosition = position ? *position : AnimVector{};
    for (const AnimObject& object : objects)
        if (object.parent >= 0)
            modelLayer.SetPosition(object.parent, basePosition.x, basePosition.y, basePosition.z);
}

void AnimPlayer::Update() {
    if (stopRequest) {
        taskScheduler.RemoveCurrentChildren();
        Reset();
        stopRequest = 0;
        return;
    }
    switch (state) {
        case Starting:
            frameCounter = 0;
            // (The preload of the script's pictures and sounds comes with the player's part.)
            state = Running;
            break;
        case Running:
            break;
        case PreloadThenHold:
            frameCounter = 0;
            state = Held;
            return;
        default:
            return;
    }
    // (The commands of this frame are run by the command handlers, which come with their own
    // part.)
    ++frameCounter;
}

void AnimPlayer::ResetTransforms() {
    // (The sprites' and shadows' transforms come back with the player's object commands.)
    state = Running;
    frameCounter = 0;
}

std::int16_t AnimPlayer::PollEffectEvent(AnimVector* out) {
    const std::int16_t pending = effect.pending;
    if (pending == 1 && out) *out = AnimVector{effect.x, effect.y, effect.z};
    effect.pending = 0;
    return pending;
}

void AnimPlayer::GetObjectPosition(std::int16_t object, AnimVector* out) {
    if (!out || object < 0 || object >= ObjectCount) return;
    float position[3] = {0, 0, 0};
    if (objects[object].parent >= 0) modelLayer.GetPosition(position, objects[object].parent);
    *out = AnimVector{position[0], position[1], position[2]};
}

void AnimPlayer::MoveAll(const AnimVector* vector) {
    if (!vector) return;
    // (The group move tasks come with the player's part.)
}

void AnimPlayer::Reset() {
    state = Idle;
    frameCounter = 0;
    effect = EffectEvent{};
    // (The objects' textures and shadows are given back by the player's object commands.)
    if (script) script->Reset();
}

void AnimPlayerTaskProc() {
    if (auto* player = static_cast<AnimPlayer*>(taskScheduler.GetCurrentData())) player->Update();
}
