#pragma once
#include <cstdint>

#include "game/GameState.h"
#include "scenario/MapScriptHost.h"
#include "strategy/MapSquad.h"
#include "strategy/MapView.h"
#include "strategy/StageResultScreen.h"

class SaveLoadScreen;

// The strategy map's states. A mode's handler runs once a frame with a frame counter that
// starts at 0; the mode ends by requesting another, directly or through the next queued event.
enum MapMode : std::int16_t {
    MAP_MODE_NONE = 0,
    MAP_MODE_RUN_SCRIPT = 1,
    MAP_MODE_TURN = 2,
    MAP_MODE_PHASE_BANNER = 3,
    MAP_MODE_END_MAP = 4,
    MAP_MODE_LEAVE = 5,
    MAP_MODE_HIGHLIGHT_NODE = 6,
    MAP_MODE_SQUAD_MARKER = 7,
    MAP_MODE_SQUAD_APPEARS = 8,
    MAP_MODE_SQUAD_LEAVES = 9,
    MAP_MODE_BATTLE_SETUP = 10,
    MAP_MODE_INFO_POPUP = 11,
    MAP_MODE_EVALUATE_RULES = 12,
    MAP_MODE_CHOICE = 13,
    MAP_MODE_PICTURE = 14,
    MAP_MODE_CLEARED = 15,
    MAP_MODE_RESULT = 16,
    MAP_MODE_BRIGHTNESS = 17,
    MAP_MODE_FLASH_SQUADS = 18,
    MAP_MODE_CAMERA = 19,
    MAP_MODE_SWITCH_STAGE = 20,
    MAP_MODE_SAVE_PROMPT = 21,
    MAP_MODE_EFFECT = 22,
    MAP_MODE_SQUAD_VALUE = 23,
    MAP_MODE_BATTLE_REQUEST = 24,
    MAP_MODE_REST = 25,
};
constexpr int MapModeCount = 26;

using EventQueueEntry = GameState::EventQueueEntry;

// The map's queue of map modes: appended to, or inserted in front of what waits, in the order
// of insertion. Kept in the game object across scene changes.
struct EventQueue {
    static constexpr int Capacity = GameState::EventQueueLength;
    EventQueueEntry entries[Capacity];
    std::int16_t count = 0;
    std::int16_t readPosition = 0;
    // Entries inserted since the last mode request that have not run yet.
    std::int16_t inserted = 0;
};

// The strategy map: the data block of the map scene's main task. It owns the map's state
// machine (the current mode with its parameters and frame counter, the mode request and the
// event queue) and the part of the map that the map script runner works with: the message
// frame, the map's tint and its brightness task, the replay flag, the camera focus and the
// map's current map script.
class StrategyMap final : public MapScriptHost {
  public:
    static constexpr int MessageFrameNodeCount = 9;
    // The modes do not run until the lead-in counter has passed this.
    static constexpr std::int16_t LeadInFrames = 8;

    // The map behind a task id, or none when the id holds no map task.
    static StrategyMap* FromTask(std::int16_t taskId);

    // The map's state for a scene start: the queue taken back from the game object, the turn
    // current, nine lead-in frames, and the map's display built.
    void Init();
    void Update();

    // ---- modes ----
    // A request replaces any earlier one of the same frame; the new mode's handler first runs in
    // the next frame with frame counter 0.
    void RequestMode(std::int16_t mode, std::int16_t p1 = -1, std::int16_t p2 = -1,
                     std::int16_t p3 = -1, std::int16_t p4 = -1);
    void RequestModeFromEvent(std::int16_t mode, const std::int16_t params[5]);
    std::int16_t PreviousMode() const { return previousMode; }
    std::int16_t CurrentMode() const { return mode; }
    std::int32_t ModeFrame() const { return modeFrame; }
    // Stores the squads and the waiting events, then requests the scene. The second argument
    // is not used.
    void LeaveMap(std::int16_t scene, std::int16_t unused);

    // ---- event queue ----
    // A turn after a turn is not appended twice. A full queue drops the new entry.
    void PushEvent(std::int16_t type, std::int16_t p1 = -1, std::int16_t p2 = -1,
                   std::int16_t p3 = -1, std::int16_t p4 = -1);
    void InsertEvent(std::int16_t type, std::int16_t p1 = -1, std::int16_t p2 = -1,
                     std::int16_t p3 = -1, std::int16_t p4 = -1, std::int16_t p5 = -1);
    void InsertEventRecord(std::int16_t type, const std::int16_t params[5]);
    // The entry at the read position becomes the mode request; an empty queue requests nothing.
    void RunNextEvent();
    // The type at the read position, -1 for an empty queue.
    std::int16_t PeekNextEventType() const;
    // The first entry of that type from the read position on, -1 none.
    std::int16_t FindEvent(std::int16_t type) const;
    void ClearEventQueue();
    void SaveEventQueue();
    void RestoreEventQueue();

    // Moves the message frame's nodes to (x, y) and the message text to (x + 32, y + 8).
    void PlaceMessageFrame(std::int16_t x, std::int16_t y) override;
    void MessageFramePosition(float& x, float& y) const override;
    // 1 slid in, 0 not.
    void SetMessageFrameShown(std::int16_t flag) override { messageFrameShown = flag; }
    std::int16_t IsMessageFrameShown() const override { return messageFrameShown; }

    // Brightens (direction 1, 128 → 255) or dims (0, 255 → 128) the map over the frames; at
    // the end mode 1 runs the next map event, mode 0 lets the map's script runner go on. False
    // when no task could be made for it (then nothing will end it).
    bool StartBrightness(std::int16_t direction, std::int16_t frames, std::int16_t mode) override;
    // Colours the backdrop, the clouds and the squad markers; an acted squad's marker stays
    // grey while any channel is above 128. White draws the tiles opaque and untinted.
    void TintMap(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // Acted squads' markers grey again after a full brightening.
    void GreyActedMarkers();

    // ---- the stage result screen (StrategyMapResult.cpp) ----
    // Hidden sprites of the result sheet; built at the scene start after the script runner.
    void BuildResultScreen();
    void AttachResultTexture(std::int16_t texture);
    // Map mode 16.
    void ResultStep();
    // The rank 0..4 of the stage's turns, with that rank's entry.
    std::int16_t ResultRank(StageRankEntry& out) const;
    // The value (negative as 0) in the digit nodes, ones first, without leading zeros.
    void ShowResultNumber(const std::int16_t* digits, int count, std::int32_t value);
    // Short rows 0..3, then long rows 0..4 as rows 4..8.
    void ShowResultRow(std::int16_t row, bool shown);
    void DrawBestCharacter(std::int16_t sheet, std::int16_t character);

    // ---- whole-view services (StrategyMapProjection.cpp, StrategyMapFrame.cpp) ----
    // Flips between the tilted and the flat view over 40 frames; ignored while a toggle runs.
    void ToggleView();
    void StepViewToggle();
    // The screen point of a node's origin, by the matrices of the last frame drawn.
    void ProjectToScreen(std::int16_t node, std::int32_t out[2]) const;
    // The point of the node's plane under a screen point, in the node's own coordinates.
    // False (and zeros) when the node has no plane or the view has no inverse.
    bool ScreenToMap(std::int16_t node, std::int16_t sx, std::int16_t sy, float out[3]) const;
    void UpdateCursorMapPoint();
    void CursorMapPoint(float out[2]) const;
    // Nine hidden nodes at the saved frame corner, shown while a map script runs.
    void BuildMessageFrame();
    // Two hidden 512 x 512 quads for the map script runner's portraits.
    void BuildPortraitQuads();

    // Whether the map plays a map script from the replay list.
    std::int16_t IsReplay() const override { return replay; }
    void SetReplay(std::int16_t flag) override { replay = flag; }

    // Centres the view on a node's map position, at distance 400 (zoom 0) or 600 (zoom 1).
    void FocusNode(std::int16_t node, std::int16_t zoom) override;
    void SetRunnerTask(std::int16_t task) override { runnerTask = task; }
    void SetCurrentScript(std::int16_t script) override { currentScript = script; }
    std::int16_t CurrentScript() const override { return currentScript; }

    // ---- effects (MapEffects.cpp) ----
    // Starts one effect of the kind at the map point; its task id, -1 none.
    std::int16_t SpawnEffect(std::int16_t kind, float x, float y);
    std::int16_t SpawnEffectAtNode(std::int16_t kind, std::int16_t node);
    // Map mode 22: p1 the effect set, p2 the node.
    void EffectStep();

    std::int16_t frameNodes[MessageFrameNodeCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    float frameX = 0, frameY = 0;
    std::int16_t messageFrameShown = 0;
    std::int16_t portraitNodes[2] = {-1, -1};
    // The map point under the mouse.
    float cursorMapX = 0, cursorMapY = 0;
    std::int16_t toggleActive = 0;
    std::int16_t toggleFrame = 0;
    std::int16_t replay = 0;
    // The map script now loaded by the runner; marked read when it ends.
    std::int16_t currentScript = 0;
    // The task of the map's script runner, -1 none.
    std::int16_t runnerTask = -1;
    std::uint8_t tint[3] = {255, 255, 255};

    // Mode state: the current mode, its five parameters, the pending request, the mode before
    // it and the frame counter of the current mode.
    std::int16_t mode = MAP_MODE_NONE;
    std::int16_t params[5] = {-1, -1, -1, -1, -1};
    std::int16_t pending = 0;
    std::int16_t previousMode = MAP_MODE_NONE;
    std::int32_t modeFrame = 0;
    std::int16_t leadIn = 0;
    EventQueue events;
    // 0 the player's phase, 1 the enemy's.
    std::int16_t phase = 0;
    // While 1, ending a phase queues the phase banner.
    std::int16_t bannerSwitch = 1;
    std::int32_t characterQueueStarted = 0;
    std::int16_t squadWiped = 0;
    std::int16_t menuOpen = 0;
    std::int16_t bothButtons = 0;
    // The frame corner the message frame returns to.
    std::int16_t savedFrameX = 0, savedFrameY = 392;
    // The map's save / load screen (its task's data block), or none.
    SaveLoadScreen* saveScreen = nullptr;

    // ---- the map's view (StrategyMapView.cpp) ----
    // Map coordinates are pixels of the whole map picture, x right, y down.
    // Node geometry; a node outside the table reads as an empty node.
    void NodePosition(std::int16_t node, std::int32_t out[2]) const;
    std::int16_t NodeType(std::int16_t node) const;
    // The links up to the first 0; their count.
    std::int16_t NodeLinks(std::int16_t node, std::int16_t out[5]) const;
    // The first link whose icon box holds the map point, 0 none.
    std::int16_t LinkedNodeAtPoint(std::int16_t node, std::int32_t x, std::int32_t y) const;
    // The first existing enemy squad on the node, shown ones before hidden ones; -1 none.
    std::int16_t EnemySquadAtNode(std::int16_t node) const;
    // The first existing, shown player squad on the node; -1 none.
    std::int16_t PlayerSquadAtNode(std::int16_t node) const;

    void BuildBackdrop();
    void BuildNodeHighlights();
    void BuildNodeHighlightSprite();
    void BuildSquadPointer();
    void BuildAppearGlow();
    void BuildFlashSprites();
    void BuildCloudLayers();
    // Clamps the point to the map, moves the page with it, aims the camera (over 40 frames when
    // animated) and keeps the point in the game object for the next visit.
    void SetCameraPoint(float x, float y, std::int16_t animate);
    void MoveCameraPoint(float dx, float dy, std::int16_t animate);
    void CameraPoint(std::int32_t out[2]) const;
    void FocusSquad(std::int16_t squad);
    void BackdropPage(std::int16_t out[2]) const;
    // Refills the 16 tile slots from the page's tiles and repositions the markers.
    void SetBackdropPage(std::int16_t column, std::int16_t row);
    // Squads that share a node stand in a row to its right, 16 pixels apart.
    void LayoutSquadMarkers();
    void RefreshSquadMarkers() { LayoutSquadMarkers(); }
    void SnapMarkerToNode(std::int16_t squad);
    void PlaceMarkerAtNode(std::int16_t squad);
    void MoveSquadToNode(std::int16_t squad, std::int16_t node);
    void MarkSquadActed(std::int16_t squad);
    void UnmarkSquadActed(std::int16_t squad);
    void SetMarkerActed(std::int16_t squad, std::int16_t flag);
    void DriftClouds();

    // ---- phases and squads (StrategyMapPhases.cpp, StrategyMapSquads.cpp) ----
    // The phase start (once per phase, guarded by the game's phase-start mark) and its end.
    void BeginPhase();
    void EndPhase();
    void EndPhaseByPlayer();
    void RecoverSquadsAtBases();
    // Half the maximum hit points back and every skill slot's uses full.
    void RecoverAtBase(std::int16_t squad);
    void ClearActedFlags(std::int16_t side);
    void QueueRosterChangeCharacters();
    // The working squads from the game's, with a finished battle applied; takes the next mode.
    void LoadSquads();
    void StoreSquads();
    void ReloadSquadMembers(std::int16_t squad);
    // A squad has ended a move on a node holding base b (0 none): capture or loss.
    void ReachLocation(std::int16_t base, std::int16_t squad);
    static std::int16_t CaptureConditionGain(std::int16_t baseClass);
    // The battle just applied, kept for the first rule evaluation after it.
    BattleRequest lastBattle{};

    // 0 the map tilted, 1 flat.
    std::int16_t viewMode = 0;
    MapSquad squads[MapSquad::Count];
    MapView mapView;
    StageResultScreen result;
};

// The map task's procedure: the map's update.
void StrategyMapTaskProc();
// The scene table's start function of the strategy map (scene 5).
void StartStrategyMapScene();

// The map's brightness ramp: a task of its own that ends itself.
struct MapBrightnessTask {
    StrategyMap* map;
    std::int16_t counter;
    std::int16_t frames;
    std::int16_t runNext;
    std::int16_t direction;  // 1 brighten, 0 dim
};
void MapBrightnessTaskProc();
