#include "battle/BattleScene.h"

#include <new>

#include "battle/AnimationManager.h"
#include "battle/BattleHud.h"
#include "battle/BattleNumbersTask.h"
#include "battle/BattleOverlay.h"
#include "battle/BattleStageBackground.h"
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

// Cast numbers: 1..13 lose the game when they fall, 14..22 count as lost units; 3..22 gain
// bond from a victory led by 1 or 2.
constexpr std::int16_t LastLeadingCast = 13;
constexpr std::int16_t FirstCountedCast = 14;
constexpr std::int16_t LastCast = 22;
constexpr std::int16_t BondLeaderA = 1, BondLeaderB = 2, FirstBondMember = 3;
constexpr std::int16_t BondCondition = 50;
constexpr std::int16_t ForcedRoundLimit = 20;
constexpr std::int16_t DefeatLongForcedBattle = 2;
constexpr std::int32_t GameOverFlag = 0;

// HUD panels in panel order: side 0 from slot 2 to slot 0, then side 1 from slot 0 to 2.
std::int16_t PanelOfUnit(int u) {
    return static_cast<std::int16_t>(u < 3 ? 2 - u : u);
}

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
    const std::int16_t id = taskScheduler.CreateTask<BattleScene>(BattleSceneTaskProc);
    if (id < 0) return;
    auto* scene = taskScheduler.Data<BattleScene>(id);
    scene->battleTask = id;
    scene->Setup();

    // The HUD's panels in panel order, with the empty slots' panels greyed out.
    scene->hudTask = BattleHud::CreateTask();
    if (BattleHud* hud = taskScheduler.Data<BattleHud>(scene->hudTask)) {
        std::int32_t values[BattleHud::Panels], maxima[BattleHud::Panels];
        std::int16_t characters[BattleHud::Panels];
        for (int p = 0; p < BattleHud::Panels; ++p) {
            const int u = BattleHud::UnitOfPanel(p);
            values[p] = scene->rules.startHp[u];
            maxima[p] = scene->rules.maxHp[u];
            characters[p] = scene->rules.unitCharacter[u];
        }
        hud->Setup(values, maxima, characters, scene->rules.locationModifiers,
                   scene->rules.eventBattle);
    }
    for (int u = 0; u < BattleScene::UnitCount; ++u)
        if (scene->rules.unitCharacter[u] == 0)
            scene->HudChange(PanelOfUnit(u), BattleHud::KindEmpty, 0, 0);

    animationManager.Init(scene->stageBackgroundTask, id);
    animationManager.SetPortraitCall(&BattleScene::PortraitCall);
    messageWindow.Create(SpeechWindowX, SpeechWindowY, SpeechWindowWidth, SpeechWindowLines);

    const std::int16_t numbers = taskScheduler.CreateTask<BattleNumbersTask>(BattleNumbersTaskProc);
    if (numbers >= 0) taskScheduler.Data<BattleNumbersTask>(numbers)->Init();
    scene->numbersTask = numbers;

    scene->overlayTask = BattleOverlay::CreateTask();
    animationManager.SetPreloadHold(1);
}

void BattleScene::Setup() {
    rules.halveDamage = 0;
    victoryKey = 0;
    for (auto& side : motionCounters)
        for (auto& c : side) c = 0;
    frameCounter = 0;
    noSpeech = noFollowUp = 0;
    startedAsEvent = gameState.IsEventBattle() != 0 ? 1 : 0;

    rules.SetupUnits();
    CreateStageBackground(rules.stage);
    BuildPortraitPanel();
    BuildBottomFrame();
    ShowPortrait(-1);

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

std::int16_t BattleScene::CreateStageBackground(std::int16_t stage) {
    stageBackgroundTask = BattleStageBackground::CreateTask(stage);
    return stageBackgroundTask;
}

void BattleScene::PortraitCall(std::int16_t battleTask, std::int16_t unit) {
    if (BattleScene* scene = FromTask(battleTask)) scene->ShowPortrait(unit);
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
    if (gameState.IsEventBattle() && gameState.EventBattleNumber() != -1)
        EndEventBattle();
    else
        WriteBackSquadBattle();
    gameState.RequestSeRelease();
}

void BattleScene::EndEventBattle() {
    playbackState = StateDone;
    const EventBattleRecord* record = gameState.GetEventBattleRecord(gameState.EventBattleNumber());
    const std::int16_t script = record ? record->nextScript : -1;
    if (script == -1) {
        gameState.ClearEventBattle();
        gameState.RequestScene(SceneStrategyMap, 0);
    } else {
        gameState.SetAdvScript(script);
        gameState.SetResumeTextBlock(0);
        gameState.ClearEventBattle();
        gameState.RequestScene(SceneAdv, 0);
    }
    // The record the story's commands fill is cleared whichever record was fought.
    gameState.ClearEventBattleRecord(0);
}

void BattleScene::WriteBackSide(std::int16_t side, std::int16_t& lost) {
    BattleRequest& q = *gameState.GetBattleRequest();
    const bool boss = rules.IsBossSide(side) != 0;
    const std::int16_t squad = side == 0 ? q.playerSquad : q.enemySquad;
    lost = 0;
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        const int u = side * 3 + slot;
        // A side counts as wiped out as the rules count it: an empty slot, and the role
        // slots beside a boss, count as down.
        if (rules.down[u] != 0) ++lost;
        const std::int16_t c = rules.unitCharacter[u];
        // Only the boss fights for a boss side: the other slots are not its units.
        if (c == 0 || (boss && slot != 1)) continue;
        if (::CharacterRecord* r = gameState.CharacterRecord(c)) r->hp = rules.hp[u];
        if (rules.down[u] == 0) continue;
        const std::int16_t member = gameState.SquadMember(squad, slot);
        if (side == 0) {
            gameState.CancelTraining(member);
            gameState.SetCharacterInPlay(member, 0);
            gameState.AssignToSquad(squad, slot, 0);
            if (member >= 1 && member <= LastLeadingCast) gameState.SetFlag(GameOverFlag);
            if (member >= FirstCountedCast && member <= LastCast) gameState.CountUnitLost();
        } else {
            gameState.SetCharacterInPlay(member, 0);
            gameState.AssignToSquad(squad, slot, 0);
        }
    }
}

void BattleScene::NextForcedPair() {
    BattleRequest& q = *gameState.GetBattleRequest();
    if (gameState.BattleSeriesDone()) {
        gameState.SetForcedBattle(0);
        return;
    }
    gameState.NextSeriesBattle(&q.playerSquad, &q.enemySquad);
}

void BattleScene::WriteBackSquadBattle() {
    BattleRequest& q = *gameState.GetBattleRequest();
    q.ended = 1;
    q.word7 = 0;
    std::int16_t lost0 = 0, lost1 = 0;
    if (victoryKey != 1) WriteBackSide(0, lost0);
    WriteBackSide(1, lost1);

    const bool listed = gameState.IsBattleSeriesListed() != 0;
    if (lost1 == 3) {
        q.enemyWiped = 1;
        gameState.SetBattleRoundCount(0);
        AddVictoryBond();
        if (gameState.ForcedBattle()) {
            if (!listed) {
                const std::int16_t next = gameState.SquadCallsNext(q.enemySquad)
                                              ? gameState.EnemySquadAtNode(q.enemyNode)
                                              : static_cast<std::int16_t>(-1);
                if (next >= 0) {
                    q.enemySquad = next;
                } else {
                    gameState.SetForcedBattle(0);
                    gameState.SetMapBackdropOff(0);
                }
            } else {
                NextForcedPair();
            }
        }
    } else if (gameState.ForcedBattle()) {
        gameState.CountBattleRound();
        if (gameState.BattleRoundCount() > ForcedRoundLimit) {
            gameState.SetFlag(GameOverFlag);
            gameState.SetDefeatReason(DefeatLongForcedBattle);
        }
    }
    if (lost0 == 3) {
        q.playerWiped = 1;
        if (gameState.ForcedBattle() && gameState.IsNodeOccupied(q.enemyNode, 0) == 0) {
            if (!listed)
                gameState.SetForcedBattle(0);
            else
                NextForcedPair();
        }
    }

    if (!startedAsEvent || gameState.TestFlag(GameOverFlag) || gameState.ForcedBattle()) {
        gameState.RequestScene(SceneStrategyMap, 0);
    } else {
        // A squad battle the story started goes back to the story.
        if (lost1 == 3) {
            gameState.AddManaReserve(
                gameState.EnemySquadReward(gameState.SquadDefinition(q.enemySquad)));
            gameState.ClearBattleRequest();
        }
        gameState.ClearEventBattle();
        gameState.RequestScene(SceneAdv, 0);
    }
    playbackState = StateDone;
}

void BattleScene::AddVictoryBond() {
    bool led = false;
    for (int u = 0; u < 3; ++u)
        if (rules.unitCharacter[u] == BondLeaderA || rules.unitCharacter[u] == BondLeaderB)
            led = true;
    if (!led) return;
    for (int u = 0; u < 3; ++u) {
        const std::int16_t c = rules.unitCharacter[u];
        if (c >= FirstBondMember && c <= LastCast &&
            gameState.CharacterCondition(BondLeaderA) >= BondCondition)
            gameState.AddCharacterBond(c, 1);
    }
}
