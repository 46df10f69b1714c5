#include "battle/BattleScene.h"

#include "battle/AnimationManager.h"
#include "battle/BattleOutcome.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "scenario/MessageWindow.h"

namespace {

// Debug keys: L ends the battle, K wins it with the "VICTORY" switch.
constexpr int DebugSwitchVictory = 3;

// The message window of the battle's speech lines.
constexpr std::int16_t SpeechWindowX = 105, SpeechWindowY = 400, SpeechWindowWidth = 494,
                       SpeechWindowLines = 3;

// Music: the definition that always has its own track, and the tracks squads may ask for.
constexpr std::int16_t OwnTrackDefinition = 400;
constexpr std::int16_t OwnTrack = 20;

}  // namespace

BattleScene::BattleScene() : rules(gameState) {
    for (auto& stage : actingChannels)
        for (auto& c : stage) c = -1;
    for (auto& stage : targetChannels)
        for (auto& c : stage) c = -1;
}

BattleScene* BattleScene::FromTask(std::int16_t taskId) {
    if (taskScheduler.ProcOf(taskId) != BattleSceneTaskProc) return nullptr;
    return taskScheduler.Data<BattleScene>(taskId);
}

void BattleSceneTaskProc() {
    if (auto* scene = taskScheduler.CurrentData<BattleScene>()) scene->Update();
}

void StartBattleScene() {
    BattleScene::Start();
}

void BattleScene::Start() {
    const std::int16_t id = taskScheduler.CreateTask<BattleScene>(BattleSceneTaskProc);
    if (id < 0) return;
    BattleScene* scene = taskScheduler.Data<BattleScene>(id);
    scene->Setup();

    scene->displays.CreateHud(scene->rules);
    animationManager.Init(scene->displays.StageBackgroundTask(), id);
    animationManager.SetPortraitCall(&BattleScene::PortraitCall);
    messageWindow.Create(SpeechWindowX, SpeechWindowY, SpeechWindowWidth, SpeechWindowLines);
    scene->displays.CreateNumbers();
    scene->displays.CreateOverlay();
    animationManager.SetPreloadHold(1);
}

void BattleScene::Setup() {
    rules.halveDamage = 0;
    victoryKey = 0;
    speech.Reset();
    frameCounter = 0;
    startedAsEvent = gameState.IsEventBattle() != 0 ? 1 : 0;

    rules.SetupUnits();
    displays.CreateStageBackground(rules.stage);
    portraits.Build(rules.unitCharacter);
    portraits.Show(-1);

    queueBuilt = 0;
    rules.BuildActionQueue();
    StartPlayback();
    hitMoves = 0;
    queueBuilt = 1;

    for (int n = 0; n < BattleAnimationSetEntries; ++n)
        animationSets[n] = BattleAnimationSetEntry(n);
    ChooseMusic();
}

void BattleScene::ChooseMusic() {
    const BattleRequest& q = *gameState.GetBattleRequest();
    const std::int16_t e = q.enemySquad;
    std::int16_t track = 0;
    const std::int16_t squadTrack = gameState.SquadBattleBgm(e);
    if (gameState.SquadDefinition(e) == OwnTrackDefinition)
        track = OwnTrack;
    else if (squadTrack == 3 || squadTrack == 2)
        track = squadTrack;
    else
        track = gameState.BattleBgm(q.enemyAttacks == 1 ? 1 : 0);
    gameState.PlayBgm(track, 0, 0);
}

void BattleScene::PortraitCall(std::int16_t battleTask, std::int16_t unit) {
    if (BattleScene* scene = FromTask(battleTask)) scene->portraits.Show(unit);
}

void BattleScene::Update() {
    ++frameCounter;
    if (frameCounter > OpeningFrames && queueBuilt) StepAction();

    if (playbackState != StateDone && playbackState != StateEnd) {
        if (gameState.IsKeyPressed(KeyL)) playbackState = StateEnd;
        if (archiveManager && archiveManager->GetDebugSwitch() == DebugSwitchVictory &&
            gameState.IsKeyPressed(KeyK)) {
            rules.down[3] = rules.down[4] = rules.down[5] = 1;
            victoryKey = 1;
            playbackState = StateEnd;
        }
    }
    if (playbackState == StateEnd) EndBattle();
}

// ---- the end ----

void BattleScene::EndBattle() {
    gameState.SetBattleHpFloor(0);
    BattleOutcome::Of(rules, gameState, victoryKey == 1, startedAsEvent != 0).Apply(gameState);
    playbackState = StateDone;
    gameState.RequestSeRelease();
}
