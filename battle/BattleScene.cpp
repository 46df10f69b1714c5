/*
 * Drives a battle as one scheduler task that computes everything first and plays it back
 * afterwards. Start creates the task, and Setup fills the rules, builds the stage, computes the
 * action queue and only then loads animations and music. From then on the task procedure calls
 * Update each frame, which steps the playback and, once that reports its end state, has EndBattle
 * pass the result to the game.
 */
#include "battle/BattleScene.h"

#include "battle/AnimationManager.h"
#include "battle/BattleOutcome.h"
#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"

namespace {

// Debug keys: L ends the battle, K wins it with the "VICTORY" switch.
constexpr int DebugSwitchVictory = 3;

}  // namespace

// Members are built in their declared order, rules_ first, so presentation_ and playback_ are
// given objects that already exist.
BattleScene::BattleScene()
    : rules_(gameState), presentation_(rules_), playback_(rules_, presentation_) {}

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
    scene->presentation_.CreateDisplays(id, &BattleScene::PortraitCall);
    animationManager.SetPreloadHold(1);
}

void BattleScene::Setup() {
    rules_.halveDamage = 0;
    victoryKey_ = 0;
    presentation_.Reset();
    frameCounter_ = 0;
    startedAsEvent_ = gameState.IsEventBattle() != 0 ? 1 : 0;

    rules_.SetupUnits();
    presentation_.CreateStage();

    queueBuilt_ = 0;
    rules_.BuildActionQueue();
    playback_.Start();
    queueBuilt_ = 1;

    playback_.LoadAnimationSets();
    presentation_.PlayMusic();
}

void BattleScene::PortraitCall(std::int16_t battleTask, std::int16_t unit) {
    if (BattleScene* scene = FromTask(battleTask)) scene->presentation_.ShowPortrait(unit);
}

void BattleScene::Update() {
    ++frameCounter_;
    // With OpeningFrames at 32, the 33rd update is the first that can step the playback.
    if (frameCounter_ > OpeningFrames && queueBuilt_) playback_.Step();

    const PlaybackState state = playback_.State();
    if (state != StateDone && state != StateEnd) {
        if (gameState.IsKeyPressed(KeyL)) playback_.EndNow();
        if (archiveManager && archiveManager->GetDebugSwitch() == DebugSwitchVictory &&
            gameState.IsKeyPressed(KeyK)) {
            // Units 3 to 5 are the three of side 1, so this puts that whole side down.
            rules_.down[3] = rules_.down[4] = rules_.down[5] = 1;
            victoryKey_ = 1;
            playback_.EndNow();
        }
    }
    // The state is read again because EndNow may have changed it since `state` was taken.
    if (playback_.State() == StateEnd) EndBattle();
}

// ---- the end ----

void BattleScene::EndBattle() {
    gameState.SetBattleHpFloor(0);
    BattleOutcome::Of(rules_, gameState, victoryKey_ == 1, startedAsEvent_ != 0).Apply(gameState);
    playback_.Finish();
    gameState.RequestSeRelease();
}
