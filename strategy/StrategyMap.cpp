/*
 * Drives the strategy map as a scheduled task that is in one mode at a time. Update calls the
 * current mode's handler through a table, and the frame count tells the handler whether it has
 * just been entered. A handler ends its mode by running the next queued event or by requesting
 * another mode, which starts on the following update. Init rebuilds the map from the game state
 * and takes back the waiting events; LeaveMap stores squads and events before asking for the next
 * scene, so the two must stay in step.
 */
#include "strategy/StrategyMap.h"

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/ScreenEntry.h"
#include "scenario/MapScriptRunner.h"
#include "scenario/MessageWindow.h"
#include "strategy/MapEffects.h"
#include "strategy/MapNumbers.h"
#include "ui/ConfirmDialog.h"
#include "ui/SaveLoadScreen.h"

namespace {

using ModeHandler = void (*)(StrategyMap&);

// A mode without a handler in this build says so once on entry and hands over to the next
// event, falling back to the turn so that the map never stands still in it.
void ModeWithoutHandler(StrategyMap& map) {
    if (map.ModeFrame() != 0) return;
    DebugTrace("map mode %d has no handler: it ends at once\n", map.CurrentMode());
    map.PushEvent(MAP_MODE_TURN);
    map.RunNextEvent();
}

// A mode number outside the table (a damaged queue entry) is skipped the same way, so the map
// never stands still in it.
void ModeUnknown(StrategyMap& map) {
    if (map.ModeFrame() != 0) return;
    DebugTrace("map mode %d is unknown: skipped\n", map.CurrentMode());
    map.PushEvent(MAP_MODE_TURN);
    map.RunNextEvent();
}

// Frame 0 hands the script to the runner task, and later frames poll until it reports the end. The
// first frame returns early so that the end is not asked for in the frame of the start.
void ModeRunScript(StrategyMap& map) {
    if (map.ModeFrame() == 0) {
        map.ShowMessageFrameNodes(true);
        map.SetCurrentScript(map.ModeParam(0));
        map.PlaceMessageFrame(0, 512);
        if (MapScriptRunner* runner = MapScriptRunner::FromTask(map.RunnerTask()))
            runner->Start(map.ModeParam(0), map.ModeParam(1));
        return;
    }
    MapScriptRunner* runner = MapScriptRunner::FromTask(map.RunnerTask());
    // Without a runner nothing would ever report the end: the script counts as played.
    if (runner != nullptr && !runner->TakeDone()) return;
    gameState.PlayBgm(gameState.MapBgm(), 0, 0);
    map.ShowMessageFrameNodes(false);
    // Bit 0 of the second parameter goes straight to the next event, so 1 and 3 both do. Otherwise
    // a brightness change comes first, and that mode runs the next event when it is over.
    if (map.ModeParam(1) & 1)
        map.RunNextEvent();
    else
        map.RequestMode(MAP_MODE_BRIGHTNESS, 1, 12);
}

void ModeEndMap(StrategyMap& map) {
    if (map.ModeFrame() == 0) map.RequestMode(MAP_MODE_LEAVE, SceneAdv);
}

// Parameter 0 is the scene to go to. The last two parameters matter for the skill and status
// screens alone, where they give the character to show and the entry to use.
void ModeLeave(StrategyMap& map) {
    if (map.ModeFrame() != 0) return;
    const std::int16_t scene = map.ModeParam(0);
    map.LeaveMap(scene, map.ModeParam(1));
    gameState.SetReturnScene(SceneStrategyMap);
    // This is the default entry; the branch below overwrites it for the two character screens.
    gameState.SetScreenEntry(EntryFormation);
    if (scene == SceneSkillSetup || scene == SceneCharacterStatus) {
        gameState.SetScreenEntry(map.ModeParam(3));
        gameState.SetReturnScene(SceneStrategyMap);
        gameState.SetFocusCharacter(map.ModeParam(2));
    }
    if (scene == SceneBattle || scene == SceneAdv || scene == SceneTitle)
        gameState.RequestSeRelease();
}

// If the brightness task can't be started, nothing would run the next event later, so it is run
// here; otherwise the map would wait in this mode.
void ModeBrightness(StrategyMap& map) {
    // The brightness task runs the next event when it ends.
    if (map.ModeFrame() == 0 && !map.StartBrightness(map.ModeParam(0), map.ModeParam(1), 1))
        map.RunNextEvent();
}

// The handler table holds plain function pointers, so modes whose work lives in a member function
// need a small forwarding function like this one.
void ModeTurn(StrategyMap& map) {
    map.TurnStep();
}

void ModeEffect(StrategyMap& map) {
    map.EffectStep();
}

void ModeBattleSetup(StrategyMap& map) {
    map.BattleSetupStep();
}

void ModeResult(StrategyMap& map) {
    map.ResultStep();
}

void ModeEvaluateRules(StrategyMap& map) {
    map.EvaluateRulesStep();
}

void ModeChoice(StrategyMap& map) {
    map.ChoiceStep();
}

void ModeSwitchStage(StrategyMap& map) {
    map.SwitchStageStep();
}

void ModeHighlightNode(StrategyMap& map) {
    map.HighlightNodeStep();
}
void ModeSquadMarker(StrategyMap& map) {
    map.SquadPointerStep();
}
void ModeSquadAppears(StrategyMap& map) {
    map.SquadAppearsStep();
}
void ModeSquadLeaves(StrategyMap& map) {
    map.SquadLeavesStep();
}
void ModeFlashSquads(StrategyMap& map) {
    map.FlashSquadsStep();
}
void ModeCamera(StrategyMap& map) {
    map.CameraStep();
}
void ModeSquadValue(StrategyMap& map) {
    map.SquadValueStep();
}
void ModeBattleRequest(StrategyMap& map) {
    map.BattleRequestStep();
}
void ModePhaseBanner(StrategyMap& map) {
    map.PhaseBannerStep();
}
void ModeInfoPopup(StrategyMap& map) {
    map.InfoPopupStep();
}
void ModePicture(StrategyMap& map) {
    map.PictureStep();
}
void ModeCleared(StrategyMap& map) {
    map.ClearedStep();
}
void ModeSavePrompt(StrategyMap& map) {
    map.SavePromptStep();
}
void ModeRestPrompt(StrategyMap& map) {
    map.RestPromptStep();
}

// The handler of each mode; 0 is no mode.
constexpr ModeHandler MapModeHandlers[MapModeCount] = {
    ModeWithoutHandler,  // 0
    ModeRunScript,       // 1
    ModeTurn,            // 2
    ModePhaseBanner,     // 3
    ModeEndMap,          // 4
    ModeLeave,           // 5
    ModeHighlightNode,   // 6
    ModeSquadMarker,     // 7
    ModeSquadAppears,    // 8
    ModeSquadLeaves,     // 9
    ModeBattleSetup,     // 10
    ModeInfoPopup,       // 11
    ModeEvaluateRules,   // 12
    ModeChoice,          // 13
    ModePicture,         // 14
    ModeCleared,         // 15
    ModeResult,          // 16
    ModeBrightness,      // 17
    ModeFlashSquads,     // 18
    ModeCamera,          // 19
    ModeSwitchStage,     // 20
    ModeSavePrompt,      // 21
    ModeEffect,          // 22
    ModeSquadValue,      // 23
    ModeBattleRequest,   // 24
    ModeRestPrompt,      // 25
};

}  // namespace

// Mode 0 and modes that share the placeholder handler count as having none. The range is tested
// first because the number is used as an index.
bool StrategyMap::ModeHasHandler(std::int16_t m) {
    return m > MAP_MODE_NONE && m < MapModeCount && MapModeHandlers[m] != ModeWithoutHandler;
}

StrategyMap* StrategyMap::FromTask(std::int16_t taskId) {
    // The task's procedure is what identifies its data as a StrategyMap. Without this check, the
    // id of another kind of task would have its data read as the wrong type.
    if (taskScheduler.ProcOf(taskId) != StrategyMapTaskProc) return nullptr;
    return taskScheduler.Data<StrategyMap>(taskId);
}

// Starts by resetting the whole object, so nothing from an earlier visit survives unless it is
// read back from the game state below.
void StrategyMap::Init() {
    *this = StrategyMap{};
    gameState.ClearBacklog();
    // A save slot loaded from the save / load screen takes effect here.
    gameState.RestoreSlotImage();
    // Must stay after the slot image is restored, as must the other reads of the game state below;
    // otherwise they would describe the state before loading.
    const std::int16_t previous = gameState.PreviousScene();
    if (previous == SceneBattle || previous == SceneAdv) gameState.SetMousePosition(320, 240);
    banners.SetSwitch(1);
    previousMode = MAP_MODE_NONE;
    leadIn = 0;
    viewport.SetViewMode(gameState.MapViewMode());
    // The turn is current from the start, not requested; the waiting events come back.
    mode = MAP_MODE_TURN;
    RestoreEventQueue();
    ClearPopupRecords();
    modeFrame = 0;
    pending = 0;
    turn.Reset();
    for (MapSquad& s : squads) {
        std::int32_t position[2];
        NodePosition(s.node, position);
        s.x = position[0];
        s.y = position[1];
    }
    BuildBackdrop();
    BuildNodeHighlights();
    BuildEnemyMarkers();
    BuildPlayerMarkers();
    LoadRuleTables();
    LoadSquads();
    BuildMoveCursor();
    BuildNodeHighlightSprite();
    BuildSquadPointer();
    BuildAppearGlow();
    BuildFlashSprites();
    BuildCloudLayers();
    BuildTargetOverlay();
    BuildPortraitQuads();
    BuildMessageFrame();
    BuildPhaseBanners();
    std::int32_t viewX = 0, viewY = 0;
    gameState.GetMapViewPosition(&viewX, &viewY);
    SetCameraPoint(static_cast<float>(viewX), static_cast<float>(viewY), 0);
    BuildEdgeArrows();
    for (std::int16_t i = 0; i < MapSquad::Count; ++i) SetMarkerActed(i, gameState.SquadActed(i));
    LayoutSquadMarkers();
    RefreshSquadMarkers();
    // A battle set-up taken up again skips the lead-in (and the music's restart).
    if (gameState.ResumeBattleSetup() == 1) SkipLeadIn();
    // The request is used up here, so the next visit to the map gets its normal lead-in.
    gameState.SetResumeBattleSetup(0);
    // A lost stage replaces the turn chosen above. This comes after the event queue is restored,
    // so the events inserted here join the restored ones.
    if (gameState.TestFlag(FlagStageLost)) {
        const std::int16_t reason = gameState.DefeatReason();
        if (reason != 0) {
            // The reason selects the choice by offset: reason 2 gives 10 as the first parameter.
            // With reason 0 just the picture is shown.
            InsertEvent(MAP_MODE_CHOICE, static_cast<std::int16_t>(reason + 8), 1, -1);
            InsertEvent(MAP_MODE_PICTURE, GameOverPicture);
            RunNextEvent();
        } else {
            RequestMode(MAP_MODE_PICTURE, GameOverPicture);
        }
    }
    InitMapEffects();
}

void StrategyMap::Update() {
    // A request sets the frame to -1. Made inside a handler, the increment at the end of Update
    // brings it to 0; made elsewhere, such as by another task, it would still be -1 here, and the
    // handler would miss its frame 0.
    if (pending == 1) {
        modeFrame = 0;
        pending = 0;
    }
    // The lead-in counter has this value for a single update, so the music starts once. It is left
    // alone on return from the status screen and when a battle is forced.
    if (leadIn == LeadInFrames && gameState.PreviousScene() != SceneCharacterStatus &&
        gameState.ForcedBattle() == 0)
        gameState.PlayBgm(gameState.MapBgm(), 0, 0);
    // Handlers wait until the counter has passed the limit, so the lead-in lasts LeadInFrames + 1
    // updates from 0. The frame is held at 0 so that the first mode still sees its entry frame.
    if (leadIn <= LeadInFrames) {
        ++leadIn;
        modeFrame = 0;
    } else {
        // The cursor's map point is refreshed before the handler runs so that it works with this
        // frame's position; highlight and pointer follow it and can show what it changed.
        UpdateCursorMapPoint();
        if (mode > MAP_MODE_NONE && mode < MapModeCount)
            MapModeHandlers[mode](*this);
        else
            ModeUnknown(*this);
        UpdateNodeHighlight();
        UpdateSquadPointer();
        ++modeFrame;
    }
    // The clouds drift and the view turns also during the lead-in.
    DriftClouds();
    StepViewToggle();
}

void StrategyMap::RequestMode(std::int16_t m, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                              std::int16_t p4) {
    const std::int16_t p[5] = {p1, p2, p3, p4, -1};
    RequestModeFromEvent(m, p);
}

// Copies five parameters, so p must point to at least that many. The mode number is not checked
// here; one outside the table ends up in ModeUnknown.
void StrategyMap::RequestModeFromEvent(std::int16_t m, const std::int16_t p[5]) {
    previousMode = mode;
    mode = m;
    for (int i = 0; i < 5; ++i) params[i] = p[i];
    pending = 1;
    modeFrame = -1;
    events.StartInsertions();
}

// The second argument is ignored. Squads and waiting events are stored before the scene is
// requested, because Init starts from an empty object and depends on them.
void StrategyMap::LeaveMap(std::int16_t scene, std::int16_t) {
    StoreSquads();
    SaveEventQueue();
    gameState.RequestScene(scene, 0);
}

// Zoom 0 sets the near distance and 1 the far one; another value keeps the current distance. The
// camera is placed last because its position follows from both target and distance.
void StrategyMap::FocusNode(std::int16_t node, std::int16_t zoom) {
    std::int32_t position[2] = {};
    NodePosition(node, position);
    SetCameraPoint(static_cast<float>(position[0]), static_cast<float>(position[1]), 0);
    if (zoom == 0) camera.SetDistance(NearDistance);
    if (zoom == 1) camera.SetDistance(FarDistance);
    camera.OrbitFromTarget();
}

void StrategyMapTaskProc() {
    if (auto* map = taskScheduler.CurrentData<StrategyMap>()) map->Update();
}
