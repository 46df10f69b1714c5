#pragma once
#include <cstdint>

#include "battle/AnimPlayer.h"
#include "battle/BattleAction.h"
#include "battle/BattleAnimationSets.h"
#include "battle/BattleDisplays.h"
#include "battle/BattlePortraitPanel.h"
#include "battle/BattleRules.h"
#include "battle/BattleSpeech.h"

// The battle, scene 0: the data block of the battle task. At set-up it fills the rules from the
// battle request or the pending event battle and computes the whole battle into the rules'
// action queue; each frame after that it plays the queue back one action at a time on the
// animation manager's channels, and at the end hands the battle's outcome to the game, which
// goes on to the strategy map or the story.
class BattleScene {
  public:
    // Playback states.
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
    // Frames the scene shows before the playback starts, and frames the closing action holds.
    static constexpr std::uint32_t OpeningFrames = 32;
    static constexpr std::int16_t ClosingFrames = 32;

    BattleScene();

    // The scene table's start: the battle task, its displays and the computed battle.
    static void Start();
    void Update();

    // The object of a battle task; none for any other id.
    static BattleScene* FromTask(std::int16_t taskId);
    // The animation manager's portrait call: the battle task's object shows the portrait.
    static void PortraitCall(std::int16_t battleTask, std::int16_t unit);

    // The status indicators of a modifier vector: their count, ids and lowering flags.
    static std::int16_t IndicatorList(const StatModifiers& m, std::int16_t ids[7],
                                      std::int16_t lowering[7]);
    // The phase word of a skill banner; -1 none.
    static std::int16_t BannerPhaseWord(std::int16_t phase, std::int16_t counter);

    // ---- what the battle shows, read-only ----
    const BattleRules& Rules() const { return rules; }
    const BattleDisplays& Displays() const { return displays; }
    PlaybackState State() const { return static_cast<PlaybackState>(playbackState); }
    // The action shown (-1 before the first).
    std::int32_t CurrentAction() const { return currentAction; }
    // Hits of the action shown so far.
    std::int16_t HitCounter() const { return hitCounter; }
    std::uint32_t FrameCounter() const { return frameCounter; }
    bool QueueBuilt() const { return queueBuilt != 0; }
    // True when the debug victory key ended the battle.
    bool WonByKey() const { return victoryKey != 0; }

  private:
    void Setup();
    void ChooseMusic();
    void EndBattle();

    // ---- playback ----
    const BattleAction* Current() const;
    void StartPlayback();
    void NextAction();
    void SetupActionPlayback();
    void StepAction();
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

    // ---- presentation ----
    void ShowActionBanner();
    void ShowCounterBanner();
    void ShowIndicators(const BattleAction& a, float x, float raisingY, float loweringY,
                        std::int16_t row);
    void PresentHit(int acting);
    void TargetSpeech();
    void PresentFieldSkill();

    // ---- flow ----
    std::uint32_t frameCounter = 0;
    std::int16_t queueBuilt = 0;
    std::int16_t victoryKey = 0;
    // 1 when the battle began as an event battle (the flag is cleared at the end).
    std::int16_t startedAsEvent = 0;

    // ---- playback ----
    std::int32_t currentAction = -1;
    std::int16_t playbackState = StateDone;
    std::int16_t actingUnits[3] = {-1, -1, -1};
    std::int16_t actingCount = 0;
    std::int16_t targetUnits[3] = {-1, -1, -1};
    std::int16_t targetCount = 0;
    AnimVector hitPositions[3] = {};
    std::int16_t hitCounter = 0;
    std::int16_t hitMoves = 0;
    std::int16_t actingScripts[3][3] = {};  // [unit of the list][stage]
    std::int16_t targetScripts[3][3] = {};
    std::int16_t actingChannels[3][3] = {};  // [stage][unit of the list]
    std::int16_t targetChannels[3][3] = {};
    std::int16_t endCounter = 0;
    // The battle's table of animation sets, filled at set-up.
    const BattleAnimationSet* animationSets[BattleAnimationSetEntries] = {};

    // ---- presentation ----
    std::int16_t bannerHidden = 0;
    BattleDisplays displays;
    BattlePortraitPanel portraits;
    BattleSpeech speech;

    // The rules and the computed battle.
    BattleRules rules;
};

void StartBattleScene();
void BattleSceneTaskProc();
