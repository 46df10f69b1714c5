#pragma once
#include <cstdint>

#include "battle/AnimPlayer.h"
#include "battle/BattleAction.h"
#include "battle/BattleAnimationSets.h"

class BattlePresentation;
class BattleRules;

// The battle's playback: the computed actions shown one after another on the animation
// manager's channels, each in up to three stages per unit, with the hits timed by the acting
// scripts' effect events. What each moment shows and says is the presentation's part; the
// playback tells it when.
class BattlePlayback {
  public:
    enum PlaybackState : std::int16_t {
        StateDone = 0,
        StateSetUp = 1,
        StateStartActing = 2,
        StateActingStage0 = 3,
        StateActingStage1 = 4,
        StateHits = 5,
        StateTargetsLast = 6,
        StateClosing = 98,
        StateEnd = 99,
    };
    // Frames the closing action holds.
    static constexpr std::int16_t ClosingFrames = 32;

    BattlePlayback(const BattleRules& rules, BattlePresentation& presentation)
        : rules_(rules), presentation_(presentation) {}
    BattlePlayback(const BattlePlayback&) = delete;
    BattlePlayback& operator=(const BattlePlayback&) = delete;

    // Back to before the first action of the computed queue, which it then sets up.
    void Start();
    // The battle's table of animation sets, taken at set-up.
    void LoadAnimationSets();
    // One frame of the action shown.
    void Step();
    // Ends the battle at once (the debug keys), and marks the end handled.
    void EndNow() { state_ = StateEnd; }
    void Finish() { state_ = StateDone; }

    // ---- what the playback is at, read-only ----
    PlaybackState State() const { return static_cast<PlaybackState>(state_); }
    // The action shown (-1 before the first), or none past the queue.
    std::int32_t CurrentAction() const { return currentAction_; }
    const BattleAction* Current() const;
    // Hits of the action shown so far.
    std::int16_t HitCounter() const { return hitCounter_; }
    // The units of the action's acting and target lists (-1 an empty place).
    std::int16_t TargetCount() const { return targetCount_; }
    std::int16_t TargetUnit(int k) const;
    std::int16_t ActingUnit(int i) const;
    // Where the sprite of a target (its stage 1) or of an acting unit (its stage 2) stands.
    AnimVector TargetPosition(int k) const;
    AnimVector ActingPosition(int i) const;

  private:
    void NextAction();
    void SetupAction();
    // The three stage scripts of a motion of character c (0 where a stage has none).
    void MotionScripts(std::int16_t c, std::int16_t motion, std::int16_t position,
                       std::int32_t fell, std::int16_t out[3]) const;
    void StartActingStage(std::int16_t stage);
    void StartTargetStage(std::int16_t stage);
    std::int16_t ActingStageDone(std::int16_t stage);
    std::int16_t TargetStageDone(std::int16_t stage);
    void HandleHit(int acting, const AnimVector& at);
    void RepositionTargets();
    static void ReleaseStage(const std::int16_t (&channels)[3][3], std::int16_t stage);
    static std::int16_t StageDone(std::int16_t (&channels)[3][3], std::int16_t stage,
                                  std::int16_t count);

    const BattleRules& rules_;
    BattlePresentation& presentation_;

    std::int32_t currentAction_ = -1;
    std::int16_t state_ = StateDone;
    std::int16_t actingUnits_[3] = {-1, -1, -1};
    std::int16_t actingCount_ = 0;
    std::int16_t targetUnits_[3] = {-1, -1, -1};
    std::int16_t targetCount_ = 0;
    AnimVector hitPositions_[3] = {};
    std::int16_t hitCounter_ = 0;
    std::int16_t hitMoves_ = 0;
    std::int16_t actingScripts_[3][3] = {};  // [unit of the list][stage]
    std::int16_t targetScripts_[3][3] = {};
    // [stage][unit of the list]; -1 no channel.
    std::int16_t actingChannels_[3][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    std::int16_t targetChannels_[3][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
    std::int16_t endCounter_ = 0;
    const BattleAnimationSet* animationSets_[BattleAnimationSetEntries] = {};
};
