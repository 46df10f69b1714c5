#pragma once
#include <cstdint>

#include "battle/BattlePlayback.h"
#include "battle/BattlePresentation.h"
#include "battle/BattleRules.h"

// The battle, scene 0: the data block of the battle task. At set-up it fills the rules from the
// battle request or the pending event battle and computes the whole battle into the rules'
// action queue; each frame after that its playback steps through the queue one action at a time
// while its presentation shows and plays what each moment brings, and at the end it hands the
// battle's outcome to the game, which goes on to the strategy map or the story.
class BattleScene {
  public:
    using PlaybackState = BattlePlayback::PlaybackState;
    using enum BattlePlayback::PlaybackState;
    // Frames the scene shows before the playback starts.
    static constexpr std::uint32_t OpeningFrames = 32;

    BattleScene();
    BattleScene(const BattleScene&) = delete;
    BattleScene& operator=(const BattleScene&) = delete;

    // The scene table's start: the battle task, its displays and the computed battle.
    static void Start();
    void Update();

    // The object of a battle task; none for any other id.
    static BattleScene* FromTask(std::int16_t taskId);
    // The animation manager's portrait call: the battle task's object shows the portrait.
    static void PortraitCall(std::int16_t battleTask, std::int16_t unit);

    // ---- what the battle shows, read-only ----
    const BattleRules& Rules() const { return rules_; }
    const BattleDisplays& Displays() const { return presentation_.Displays(); }
    PlaybackState State() const { return playback_.State(); }
    // The action shown (-1 before the first).
    std::int32_t CurrentAction() const { return playback_.CurrentAction(); }
    // Hits of the action shown so far.
    std::int16_t HitCounter() const { return playback_.HitCounter(); }
    std::uint32_t FrameCounter() const { return frameCounter_; }
    bool QueueBuilt() const { return queueBuilt_ != 0; }
    // True when the debug victory key ended the battle.
    bool WonByKey() const { return victoryKey_ != 0; }

  private:
    void Setup();
    void EndBattle();

    std::uint32_t frameCounter_ = 0;
    std::int16_t queueBuilt_ = 0;
    std::int16_t victoryKey_ = 0;
    // 1 when the battle began as an event battle (the flag is cleared at the end).
    std::int16_t startedAsEvent_ = 0;

    // The rules and the computed battle, which the presentation and the playback read.
    BattleRules rules_;
    BattlePresentation presentation_;
    BattlePlayback playback_;
};

void StartBattleScene();
void BattleSceneTaskProc();
