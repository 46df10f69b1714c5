#pragma once
#include <cstdint>

#include "battle/AnimationScript.h"

// A point or a move in the battle's 3D space.
struct AnimVector {
    float x = 0, y = 0, z = 0;
};

// One animated picture of a channel: its sprite, its shadow and the nodes between them.
struct AnimObject {
    std::int16_t sprite = -1;
    std::int16_t shadow = -1;
    std::int16_t parent = -1;
    std::int16_t shadowTilt = -1;
    std::int16_t shadowOffset = -1;
    std::int16_t shadowOn = 0;
};

// One animation channel: a task that plays one expanded script at a time. Its data block is
// raw task memory that is never destroyed, so the script it plays lives in storage the
// animation manager owns for the channel.
class AnimPlayer {
  public:
    static constexpr int ObjectCount = 20;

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
    AnimObject objects[ObjectCount];
    // The script being played (the manager's storage for this channel; never null once
    // Init has run).
    AnimationScript* script = nullptr;

    // The player of a task; none for any other id.
    static AnimPlayer* FromTask(std::int16_t taskId);

    // Once per channel, with the storage its scripts are played from.
    void Init(AnimationScript* storage);
    // Takes the script over (the argument is left empty) and starts it, held after its
    // preload while the manager's preload hold is set.
    void Start(AnimationScript& buffer, std::int16_t user, const AnimVector* base);
    void SetBasePosition(const AnimVector* position);
    void Update();
    std::int16_t State() const { return state; }
    void RequestStop() { stopRequest = 1; }
    void Resume() { state = Running; }
    void ResetTransforms();
    // The pending flag of the effect event (cleared in any case); out receives its point.
    std::int16_t PollEffectEvent(AnimVector* out);
    void GetObjectPosition(std::int16_t object, AnimVector* out);
    void MoveAll(const AnimVector* vector);
    void Reset();
};

void AnimPlayerTaskProc();
