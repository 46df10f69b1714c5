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

    std::int16_t channel = 0;
    std::int16_t state = Idle;
    std::int16_t frameCounter = 0;
    EffectEvent effect;
    std::int16_t userValue = 0;
    std::int16_t stopRequest = 0;
    AnimVector basePosition;
    // The script's pictures as system textures (-1 where one could not be loaded), with the
    // picture number of each entry beside it; texture operands index both.
    std::int16_t textures[ListCapacity];
    std::int16_t pictures[ListCapacity];
    std::int16_t textureCount = 0;
    // The sound effects the script plays, loaded ahead.
    std::int16_t soundEffects[ListCapacity];
    std::int16_t soundEffectCount = 0;
    AnimObject objects[ObjectCount];
    // The script being played (the manager's storage for this channel; never null once
    // Init has run).
    AnimationScript* script = nullptr;

    // The player of a task; none for any other id.
    static AnimPlayer* FromTask(std::int16_t taskId);

    // Once per channel, with the storage its scripts are played from: makes the objects'
    // display nodes and leaves the player idle.
    void Init(AnimationScript* storage);
    // Takes the script over (the argument is left empty) and starts it, held after its
    // preload while the manager's preload hold is set.
    void Start(AnimationScript& buffer, std::int16_t user, const AnimVector* base);
    void SetBasePosition(const AnimVector* position);
    // The task's work each frame.
    void Update();
    std::int16_t State() const { return state; }
    void RequestStop() { stopRequest = 1; }
    void Resume() { state = Running; }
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
};

void AnimPlayerTaskProc();
