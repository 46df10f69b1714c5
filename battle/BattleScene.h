#pragma once
#include <cstdint>

#include "battle/AnimPlayer.h"
#include "battle/BattleAction.h"
#include "battle/BattleAnimationSets.h"
#include "battle/BattleRules.h"

// The battle, scene 0: the data block of the battle task. At set-up it fills the rules from the
// battle request or the pending event battle and computes the whole battle into the rules'
// action queue; each frame after that it plays the queue back one action at a time on the
// animation manager's channels, and at the end writes the results into the game object and
// hands over to the strategy map or the story.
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
    static constexpr int UnitCount = BattleRules::UnitCount;
    // Frames the scene shows before the playback starts, and frames the closing action holds.
    static constexpr std::uint32_t OpeningFrames = 32;
    static constexpr std::int16_t ClosingFrames = 32;

    BattleScene();

    // ---- scene ----
    void Setup();
    void Update();
    void AddVictoryBond();
    // Forwards a HUD value change to the battle HUD.
    void HudChange(std::int16_t panel, std::int16_t kind, std::int16_t hold, std::int32_t amount);
    std::int16_t CreateStageBackground(std::int16_t stage);
    // Shows a unit's portrait in the portrait panel (-1 the blank one).
    void ShowPortrait(std::int16_t unit);
    // The animation manager's portrait call: the battle task's object shows the portrait.
    static void PortraitCall(std::int16_t battleTask, std::int16_t unit);
    // The object of a battle task; none for any other id.
    static BattleScene* FromTask(std::int16_t taskId);

    // ---- playback ----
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

    // ---- state ----
    std::int16_t victoryKey = 0;
    std::int16_t bannerHidden = 0;
    std::int16_t overlayTask = -1;
    std::int16_t motionCounters[2][3] = {};
    std::int32_t noSpeech = 0;
    std::int32_t noFollowUp = 0;
    std::uint32_t frameCounter = 0;
    std::int16_t stageBackgroundTask = -1;
    std::int16_t hudTask = -1;
    std::int16_t numbersTask = -1;
    std::int16_t battleTask = -1;
    std::int16_t queueBuilt = 0;
    // 1 when the battle began as an event battle (the flag is cleared at the end).
    std::int16_t startedAsEvent = 0;

    // Playback.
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
    std::int16_t actingDone = 0;
    std::int16_t targetDone = 0;
    std::int16_t actingChannels[3][3] = {};  // [stage][unit of the list]
    std::int16_t targetChannels[3][3] = {};
    std::int16_t endCounter = 0;
    std::int16_t speechBits[2] = {};
    // The battle's table of animation sets, filled at set-up.
    const BattleAnimationSet* animationSets[BattleAnimationSetEntries] = {};

    // The rules and the computed battle.
    BattleRules rules;

  private:
    const BattleAction* Current() const;
    void EndBattle();
    void EndEventBattle();
    void WriteBackSquadBattle();
    void WriteBackSide(std::int16_t side, std::int16_t& lost);
    void ChooseMusic();
    void NextForcedPair();
    void HandleHit(int acting, const AnimVector& at);
    void RepositionTargets();
    static void ReleaseStage(const std::int16_t (&channels)[3][3], std::int16_t stage);
    static std::int16_t StageDone(std::int16_t (&channels)[3][3], std::int16_t stage,
                                  std::int16_t count);
};

void StartBattleScene();
void BattleSceneTaskProc();
