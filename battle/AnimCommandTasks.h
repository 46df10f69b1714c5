#pragma once
#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/TaskScheduler.h"

class AnimPlayer;
struct AnimObject;

// The small tasks that carry out the lasting animation commands, one step a frame. Each is a
// child of the player that ran the command (the group moves: of the task that asked for
// them), so ending or stopping the player removes them at once.

// IDO, ROTATE_KEIZOKU, SCALE_KEIZOKU: a step added to the object's position, rotation or
// scale on each of n + 1 frames.
struct AnimVectorStepTask {
    AnimObject* object;
    float x, y, z;
    std::int16_t n;
    std::int16_t counter;
};

// TOUMEIDO_KEIZOKU: the sprite's alpha changes by `step`, its shadow's by half of it.
struct AnimAlphaTask {
    AnimObject* object;
    std::int16_t step;
    std::int16_t n;
    std::int16_t counter;
};

// TEXTURE_CHANGE_KEIZOKU and TEXTURE_CHANGE_REPEAT: pictures first .. first + count - 1
// shown framesPer frames each, once or `repeats` times round.
struct AnimTextureTask {
    AnimPlayer* player;
    std::int16_t object;
    std::int16_t first;  // picture number
    std::int16_t count;
    std::int16_t framesPer;
    std::int16_t repeats;
    std::int16_t last;  // the frame that shows the last picture
    std::int16_t step;
    std::int16_t frame;
    std::int16_t phase;
    std::int16_t pending;
};

// SHINPUKU: the object travels `xStep` a frame while its height follows a sine wave.
struct AnimSwayTask {
    AnimObject* object;
    float amplitude;
    float quarterWaves;
    float xStep;
    float previousY;
    std::int16_t n;
    std::int16_t counter;
};

// CAMERA_KAKUDO_KEIZOKU: the camera orbits its target by pitch, yaw and distance steps.
struct AnimCameraTurnTask {
    float pitch, yaw, distance;
    std::int16_t n;
    std::int16_t counter;
};

// CAMERA_IDO: eye and target move together by a camera-space step.
struct AnimCameraMoveTask {
    float x, y, z;
    std::int16_t n;
    std::int16_t counter;
};

// GAMEN_YURASHI: the view jolts by random offsets for n frames.
struct AnimShakeTask {
    std::int16_t amplitude;
    std::int16_t n;
    std::int16_t counter;
};

// AnimPlayer::MoveAll: one object's parent node moved on each of 11 frames.
struct AnimGroupMoveTask {
    std::int16_t node;
    float dx, dy, dz;
    std::int16_t counter;
};

void AnimMoveTaskProc();
void AnimRotateTaskProc();
void AnimScaleTaskProc();
void AnimAlphaTaskProc();
void AnimTextureCycleTaskProc();
void AnimTextureRepeatTaskProc();
void AnimSwayTaskProc();
void AnimCameraTurnTaskProc();
void AnimCameraMoveTaskProc();
void AnimShakeTaskProc();
void AnimGroupMoveTaskProc();

// A new task with its data block made as a T; none when the scheduler has no task left (it
// has shown its box). The blocks are never destroyed, so T holds nothing that needs to be.
template <typename T>
T* StartAnimTask(TaskProc proc) {
    static_assert(std::is_trivially_destructible_v<T>);
    const std::int16_t id = taskScheduler.CreateTask<T>(proc);
    if (id < 0) return nullptr;
    return taskScheduler.Data<T>(id);
}

// A lasting command's count as its task runs it: a negative one would never be reached, so it
// counts as 0 (one step).
inline std::int16_t AnimStepCount(std::int16_t n) {
    return n < 0 ? std::int16_t{0} : n;
}

// The counted tasks' rule: after its step a task ends when its counter has reached n, so a
// task of n runs n + 1 steps; true when this step was the last.
inline bool CountedStepDone(std::int16_t& counter, std::int16_t n) {
    const bool last = counter >= n;
    ++counter;
    return last;
}
