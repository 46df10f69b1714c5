#pragma once
#include <cstdint>

#include "battle/AnimationScript.h"

// A point or a move in the battle's 3D space.
struct AnimVector {
    float x = 0, y = 0, z = 0;
};

// One animated picture of a channel: its sprite, its shadow and the nodes between them.
// Display tree: 3D root -> parent -> sprite, and parent -> shadow tilt -> shadow offset ->
// shadow.
struct AnimObject {
    std::int16_t sprite = -1;
    std::int16_t shadow = -1;
    std::int16_t parent = -1;
    std::int16_t shadowTilt = -1;
    std::int16_t shadowOffset = -1;
    std::int16_t shadowOn = 0;
};

// One animation channel: a task that plays one expanded script at a time on its own 20
// objects. Each update runs the commands of the current script frame through the command
// handlers; lasting commands run as child tasks of the player. Its data block is raw task
// memory that is never destroyed, so the script it plays lives in storage the animation
// manager owns for the channel.
class AnimPlayer {
  public:
    static constexpr int ObjectCount = AnimObjectCount;
    // The pictures and the sound effects one script may name.
    static constexpr int ListCapacity = 256;

    enum State : std::int16_t {
        Idle = 0,
        Starting = 1,
        Running = 2,
        Ended = 3,
        Held = 5,
        PreloadThenHold = 6,
    };

    struct EffectEvent {
        std::int16_t pending = 0;
        std::int16_t object = -1;
        float x = 0, y = 0, z = 0;
    };

    // The player of a task; none for any other id.
    static AnimPlayer* FromTask(std::int16_t taskId);

    // Once per channel, with the storage its scripts are played from: makes the objects'
    // display nodes and leaves the player idle.
    void Init(AnimationScript* storage, std::int16_t channel);
    // Takes the script over (the argument is left empty) and starts it, held after its
    // preload while the manager's preload hold is set.
    void Start(AnimationScript& buffer, std::int16_t user, const AnimVector* base);
    void SetBasePosition(const AnimVector* position);
    // The task's work each frame.
    void Update();
    std::int16_t State() const { return state_; }
    std::int16_t Channel() const { return channel_; }
    // The script frame the next update runs.
    std::int16_t FrameCounter() const { return frameCounter_; }
    // The value the script was started with (the speaking character of its speech commands).
    std::int16_t UserValue() const { return userValue_; }
    const AnimVector& BasePosition() const { return basePosition_; }
    const EffectEvent& Effect() const { return effect_; }
    // The script being played; null before Init.
    const AnimationScript* Script() const { return script_; }
    std::int16_t TextureCount() const { return textureCount_; }
    std::int16_t SoundEffectCount() const { return soundEffectCount_; }
    // An object of the player; the command handlers pass an index already forced into range.
    AnimObject& Object(std::int16_t object) { return objects_[object]; }
    const AnimObject& Object(std::int16_t object) const { return objects_[object]; }

    void RequestStop() { stopRequest_ = 1; }
    void Resume() { state_ = Running; }
    // The flow commands: the script ends, holds until resumed, or runs frame 0 next (the
    // update adds one after this frame's commands).
    void MarkEnded() { state_ = Ended; }
    void Hold() { state_ = Held; }
    void RepeatFromStart() { frameCounter_ = -1; }
    // The effect timing: the event the battle polls, at a point of the object.
    void RaiseEffectEvent(std::int16_t object, float x, float y, float z) {
        effect_ = EffectEvent{1, object, x, y, z};
    }
    // Every sprite and shadow back to neutral scale, rotation and origin; the script runs
    // again from its first frame.
    void ResetTransforms();
    // The pending flag of the effect event (cleared in any case); out receives its point.
    std::int16_t PollEffectEvent(AnimVector* out);
    void GetObjectPosition(std::int16_t object, AnimVector* out);
    // Moves every object's parent node by the vector (truncated to whole units) on each of 11
    // frames, through tasks that are children of the calling task.
    void MoveAll(const AnimVector* vector);
    // Back to idle: textures given back, shadows removed, nodes hidden and neutral, the
    // script's pictures released and the script dropped.
    void Reset();

    // Loads the script's pictures and sound effects and turns its texture operands into
    // texture-list indices; run once before the script's first frame.
    void Preload();
    // The system texture of a picture of the texture list; -1 when the list does not hold it.
    std::int16_t TextureOfPicture(std::int32_t picture) const;
    std::int16_t TextureAt(std::int32_t index) const;
    // The picture number of a texture-list entry; -1 outside the list.
    std::int16_t PictureAt(std::int32_t index) const;

  private:
    // The index of a picture in the texture list, loading it when it is new; -1 when the list
    // is full. `box` names the command kind in the full-list box.
    std::int16_t AddPicture(std::int32_t picture, int box);
    void RunFrameCommands();

    std::int16_t channel_ = 0;
    std::int16_t state_ = Idle;
    std::int16_t frameCounter_ = 0;
    EffectEvent effect_;
    std::int16_t userValue_ = 0;
    std::int16_t stopRequest_ = 0;
    AnimVector basePosition_;
    // The script's pictures as system textures (-1 where one could not be loaded), with the
    // picture number of each entry beside it; texture operands index both.
    std::int16_t textures_[ListCapacity];
    std::int16_t pictures_[ListCapacity];
    std::int16_t textureCount_ = 0;
    // The sound effects the script plays, loaded ahead.
    std::int16_t soundEffects_[ListCapacity];
    std::int16_t soundEffectCount_ = 0;
    AnimObject objects_[ObjectCount];
    // The script being played (the manager's storage for this channel; never null once
    // Init has run).
    AnimationScript* script_ = nullptr;
};

void AnimPlayerTaskProc();
