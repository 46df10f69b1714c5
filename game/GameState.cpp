// The game object's life: start-up, new game, the engine set-up and release around every
// scene, and the shutdown at exit.
#include "game/GameState.h"

#include "engine/TaskScheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "host/gpu/GpuTypes.h"

GameState gameState;

namespace {

constexpr std::int16_t RecordTableFileCount = 10;
constexpr std::int16_t MapNodeValueCount = 250;
// The battle music of a new game, by battle kind.
constexpr std::int16_t NewGameBattleBgm[] = {1, 19, 2, 3};
constexpr std::int16_t NewGameMapBgm = 8;
// The node a new game's map view starts on, and where its position words sit.
constexpr int StartNode = 9;
constexpr int NodeXOffset = 8;   // word 4
constexpr int NodeYOffset = 10;  // word 5

// What the renderer asks of the game object.
void SetRenderingFlag() {
    gameState.SetRendering();
}
void ClearRenderingFlag() {
    gameState.ClearRendering();
}
bool IsMoviePlaying() {
    return gameState.MoviePlaying() != 0;
}
void PollPlayingMovie() {
    gameState.PollMovie();
}
std::int16_t CurrentSceneNumber() {
    return gameState.CurrentScene();
}

}  // namespace

void GameState::StartUp() {
    modelLayer.hooks.setRendering = &SetRenderingFlag;
    modelLayer.hooks.clearRendering = &ClearRenderingFlag;
    modelLayer.hooks.moviePlaying = &IsMoviePlaying;
    modelLayer.hooks.pollMovie = &PollPlayingMovie;
    modelLayer.hooks.currentScene = &CurrentSceneNumber;

    ResetSaveState();
    ClearRendering();

    // The record tables.
    LoadGrowthTables();
    for (std::int16_t t = 0; t < RecordTableFileCount; ++t) OpenRecordTables(t);
    LoadSkillLists();
    LoadSkillRecords();
    LoadMapNodes();

    framePresented_ = 1;
    SetBattlePending(0);
    story_.route = 0;

    NewGame();

    handOver_.moviePlaying = 0;
    handOver_.movieStatus = 0;
    BuildNodeList();

    // Nothing seen or read yet until the common block says otherwise.
    eventPicturesSeen_.ClearAll();
    scriptsRead_.ClearAll();

    forceRender_ = 0;
    SetSlotImagePending(0);

    // Option defaults; the sound front end's own (the SE-release mark, the sound-off word, the
    // volumes, the SE list and its tracks and streams) come before the common block is read.
    ResetSound();
    SetTextSpeed(4);
    SetGlyphAntialias(1);
    SetTextAtOnce(0);
    SetTextShadow(1);
    frameSkipOff_ = 0;

    noRenderNextStep_ = 0;
    quitDialog_.Reset();
    mouseTargetX_ = 0;
    mouseTargetY_ = 0;
    mouseMovePending_ = 0;
    running_ = 1;
    framesToSkip_ = 0;
    skipRenderCounter_ = 0;

    story_.clearCount = 0;
    story_.routesCleared = 0;

    // The save file's common block is read over these defaults (the file is opened or created
    // first).
    ReadCommonBlock();
    SetSeVolume(seVolume_);

    // The texture format: the configuration's texture depth, probed on the device (no
    //     device counts as a failed probe).
    DisplayConfig config;
    config.windowed = 1;
    config.textureBits = 32;
    if (archiveManager) archiveManager->GetDisplayConfig(config);
    ChooseTextureFormat(graphicsDevice ? graphicsDevice->ProbeTextureDepth(config.textureBits) : 0);

    // The fixed engine objects start out as not yet built.
    taskScheduler.Init();
    modelLayer.ResetIds();
    indexBufferPool.ClearFixed();
    meshManager.ClearFixed();
    pictureCache.ClearFixed();

    skipFlag_ = 0;
    fadeState_ = 0;
    fadeCount_ = 0;
    fadeDuration_ = 0;
    fadeAlphaStep_ = 0;
    readSkip_ = 0;
    SetActiveSquad(-1);
}

void GameState::ChooseTextureFormat(std::int32_t probedBits) {
    if (probedBits == 32) {
        sixteenBitTextures_ = 0;
        textureFormat_ = host::gpu::FormatA8R8G8B8;
    } else {
        sixteenBitTextures_ = 1;
        textureFormat_ = host::gpu::FormatA1R5G5B5;
    }
}

void GameState::NewGame() {
    LoadStageRecords();
    LoadBuildCrews();
    LoadTrainingCourses();
    BuildBases();

    // The lost and dismissed units are cleared with the other counters below.
    story_.defeatReason = 0;
    story_.clearCountCopy = static_cast<std::int16_t>(story_.clearCount);
    handOver_.battleRoundCount = 0;
    playMinutes_ = 0;

    ClearBacklog();
    ClearFlags();
    ClearEventQueue();
    ClearStageCounters();
    SetBattleHpFloor(0);

    ClearSquadLineup();
    ClearEventBattleRecord(0);

    // Rule tables 0 and 1 alone are on.
    for (std::int16_t n = 0; n < static_cast<std::int16_t>(RuleTableCount); ++n)
        SetRuleTableEnabled(n, 0);
    SetRuleTableEnabled(0, 1);
    SetRuleTableEnabled(1, 1);
    for (std::int16_t owner = 0; owner < static_cast<std::int16_t>(OwnerCount); ++owner)
        SetOwnerFlag(owner, 0);

    // The first play-through and the second one are told apart by two flags.
    if (story_.clearCount <= 0) {
        gameFlags_.Set(2);
    } else {
        gameFlags_.Clear(2);
    }
    if (story_.clearCount == 1) {
        gameFlags_.Set(50);
    } else {
        gameFlags_.Clear(50);
    }

    ClearClassChangeResults();

    ResetBattleSeries();

    for (std::int16_t i = 0; i < 4; ++i) SetBattleBgm(i, NewGameBattleBgm[i]);
    SetResumeBattleSetup(0);
    SetForcedBattle(0);

    // Map, formation and story counters.
    for (std::int16_t n = 0; n < MapNodeValueCount; ++n) SetNodeValue(n, 0);
    StoreMapCamera(0, 0);
    SetMapBackdropOff(0);
    SetFormationSwitchA(0);
    SetFormationSwitchB(0);
    story_.commandMenuLimit = 0;
    characters_.handOverCountdown = 0;
    SetRosterChanged(0);
    characters_.keptCondition3 = 0;
    characters_.keptBond3 = 0;
    SetStageNumber(1);  // the setter takes the 1-based stage number
    ClearGameCounters();
    SetMapBgm(NewGameMapBgm);
    ClearEventBattle();
    SetEventBattleNumber(0);
    SetCurrentScript(0);
    story_.chapter = 0;

    ClearCharacterQueue();

    story_.scriptAfterMovie = -1;
    story_.endingNumber = -1;
    RequestPhaseStart();
    SetCurrentSide(0);
    SetFocusCharacter(1);
    SetScreenEntry(0);
    SetAdvScript(0);
    SetResumeTextBlock(0);

    // The map's view starts over the starting node.
    SetMapViewMode(0);
    const MapNode* start = tables_.Node(StartNode);
    SetMapViewPosition(start ? start->Field(NodeXOffset) : 0,
                       start ? start->Field(NodeYOffset) : 0);

    ClearBattleRequest();
    ResetCharacters();
    ResetStrategyLayer();

    // The player's first squad at its starting node.
    if (upperLayer.setStartingSquad) upperLayer.setStartingSquad();

    story_.replayMode = 0;
}

void GameState::ClearFlags() {
    gameFlags_.ClearAll();
}

void GameState::ClearEventQueue() {
    for (EventQueueEntry& entry : eventQueue_) entry = EventQueueEntry{};
    eventQueueCount_ = 0;
    eventQueueReadPos_ = 0;
    eventQueueValue_ = 0;
}

void GameState::InitEngine() {
    // The host clock always ticks in whole milliseconds: there is no timer period to raise.
    taskScheduler.Reset();
    modelLayer.Init();
    indexBufferPool.Init();
    meshManager.Init();
    pictureCache.Init();
    camera.Reset();
    if (upperLayer.initSceneServices) upperLayer.initSceneServices();

    // With both step times 0 the next step counts no play time.
    scenePending_ = 0;
    SetAdvSaveBlock(nullptr);
    stepTime_ = 0;
    lastStepTime_ = 0;

    IgnoreBgmCommand(0);
    // The game draws its own cursor over the window.
    application.SetCursorFlags(Application::CursorHidden);
}

void GameState::ReleaseEngine() {
    if (upperLayer.stopAllAnimations) upperLayer.stopAllAnimations();
    // The fixed objects (negative ids) survive.
    pictureCache.ReleaseAll();
    meshManager.ReleaseAll();
    indexBufferPool.ReleaseAll();
    modelLayer.ReleaseAll();
    taskScheduler.RemoveAll();
    // No timer period to lower (see InitEngine).
}

void GameState::Shutdown() {
    ReleaseEngine();
    pictureCache.ReleaseFixed();
    meshManager.ReleaseFixed();
    indexBufferPool.ReleaseFixed();
    FreeAllSe();
    CloseSaveFile();
    for (std::int16_t t = 0; t < RecordTableFileCount; ++t) CloseRecordTables(t);
    FreeGrowthTables();
}
