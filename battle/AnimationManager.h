#pragma once
#include <cstdint>

#include "battle/AnimPlayer.h"
#include "battle/AnimationScript.h"

// One video-memory texture that the animation sprites borrow, with the blank system texture it
// falls back to while nobody uses it.
struct AnimTextureEntry {
    std::int16_t vram = -1;
    std::int16_t spare = -1;
    std::int16_t inUse = 0;
    std::int16_t size = 0;  // side length in pixels
};

// The data block of the pool task: what waits to be started on each channel, and the
// channel's player task. The waiting scripts themselves live in the manager's storage, since
// task blocks are never destroyed.
struct AnimChannelPool {
    static constexpr int ChannelCount = 16;
    struct Channel {
        std::int16_t queued;
        std::int16_t userValue;
        AnimVector base;
        std::int16_t playerTask;
    };
    Channel channels[ChannelCount];
};

// The battle's one gateway to animation scripts: sixteen channels, each a player task, a queue
// of play requests started once per frame, the textures the players' sprites borrow, the stage
// operations the scripts reach, and the battle's speech lines.
class AnimationManager {
  public:
    static constexpr int ChannelCount = AnimChannelPool::ChannelCount;
    static constexpr int TextureCapacity = 64;

    // ---- life cycle ----
    void Init(std::int16_t backgroundTask, std::int16_t battleTask);
    std::int16_t CreatePool();
    // The pool task's first frame and every later one.
    static void InitChannels();
    static void StartQueued();
    void StopAll();
    void SetPreloadHold(std::int32_t flag) { preloadHold_ = flag; }
    std::int32_t PreloadHold() const { return preloadHold_; }
    bool Active() const { return active_ != 0; }
    bool Loaded() const { return loaded_ != 0; }
    std::int16_t PoolTask() const { return poolTask_; }

    // ---- playing ----
    // The channel, or -1: nothing to play, not loaded yet, a broken script (after its box) or
    // no free channel.
    std::int16_t PlayScript(std::int16_t script, std::int16_t userValue, std::int16_t channel,
                            float x, float y, float z);
    std::int16_t QueuePlay(AnimationScript&& expanded, std::int16_t userValue, std::int16_t channel,
                           float x, float y, float z);

    // ---- per channel ----
    std::int16_t ChannelState(std::int16_t channel);
    std::int16_t IsChannelDone(std::int16_t channel);
    void StopChannel(std::int16_t channel);
    void ResumeChannel(std::int16_t channel);
    void RestartChannel(std::int16_t channel);
    void SetChannelBasePosition(std::int16_t channel, const AnimVector* position);
    void MoveChannel(std::int16_t channel, const AnimVector* vector);
    void GetChannelObjectPosition(std::int16_t channel, std::int16_t object, AnimVector* out);
    std::int16_t PollChannelEffect(std::int16_t channel, AnimVector* out);
    // The player of a channel; none outside 0..15 or before the channels exist.
    AnimPlayer* Player(std::int16_t channel);

    // ---- stage forwarders ----
    // The battle scene's portrait operation, which the battle scene registers at its start:
    // it shows a unit's portrait (-1 the blank one) on the battle task it is given.
    using PortraitCall = void (*)(std::int16_t battleTask, std::int16_t unit);
    void SetPortraitCall(PortraitCall call) { portraitCall_ = call; }
    void ShowPortrait(std::int16_t unit);
    void SetBackgroundScrollSpeed(std::int16_t x, std::int16_t y);
    void SetBackgroundScrollAcceleration(std::int16_t x, std::int16_t y);
    void SetBackgroundScrollPosition(std::int16_t x, std::int16_t y);
    void StopBackgroundScroll();
    void ShowBackground();
    void HideBackground();
    void FadeInBackground(std::int16_t step, std::int16_t frames);
    void FadeOutBackground(std::int16_t step, std::int16_t frames);
    std::int16_t BackgroundTask() const { return backgroundTask_; }
    std::int16_t BattleTask() const { return battleTask_; }

    // ---- textures ----
    std::int16_t AcquireTexture(std::int16_t source);
    void ReleaseTexture(std::int16_t vram);
    std::int16_t TextureCount() const { return textureCount_; }
    const AnimTextureEntry& TextureEntry(int i) const { return textures_[i]; }

    // ---- checks ----
    // The animation system's answer to an exhausted pool or a broken texture hand-back: the
    // device is reset so the box shows in full screen, the question is asked under the
    // game's check caption, and play goes on whatever the answer.
    static void ShowCheckBox(const char* text);

    // ---- speech ----
    // Line numbers count from 1; a negative line clears the window. 1 when the line is empty
    // (nothing shown), else 0.
    int ShowSpeech(std::int16_t character, std::int16_t line, std::int16_t speed);
    int SpeechLineIsEmpty(std::int16_t character, std::int16_t line);
    void PlaySpeechVoice(std::int16_t character, std::int16_t line);

  private:
    AnimChannelPool* Pool();
    bool ChannelFree(AnimChannelPool& pool, int channel);
    // A channel number that names a channel.
    static bool Valid(std::int16_t channel) { return channel >= 0 && channel < ChannelCount; }

    std::int16_t active_ = 0;
    std::int16_t loaded_ = 0;
    std::int16_t backgroundTask_ = -1;
    std::int16_t battleTask_ = -1;
    AnimTextureEntry textures_[TextureCapacity];
    std::int16_t textureCount_ = 0;
    std::int16_t poolTask_ = -1;
    std::int32_t preloadHold_ = 0;
    PortraitCall portraitCall_ = nullptr;
    // The scripts waiting on each channel, and those the players play.
    AnimationScript queuedScripts_[ChannelCount];
    AnimationScript playingScripts_[ChannelCount];
};

extern AnimationManager animationManager;
