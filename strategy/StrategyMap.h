#pragma once
#include <cstdint>

#include "game/GameState.h"
#include "scenario/MapScriptHost.h"
#include "strategy/EventRules.h"
#include "strategy/MapBanners.h"
#include "strategy/MapBattleSetupHost.h"
#include "strategy/MapCommandLayer.h"
#include "strategy/MapEnemyPhase.h"
#include "strategy/MapEventQueue.h"
#include "strategy/MapHover.h"
#include "strategy/MapInfoPopupHost.h"
#include "strategy/MapMessageFrame.h"
#include "strategy/MapMode.h"
#include "strategy/MapOrders.h"
#include "strategy/MapPanelHost.h"
#include "strategy/MapPrompts.h"
#include "strategy/MapRuleHost.h"
#include "strategy/MapRules.h"
#include "strategy/MapSquad.h"
#include "strategy/MapSquadMarkers.h"
#include "strategy/MapSquadMoves.h"
#include "strategy/MapTurn.h"
#include "strategy/MapView.h"
#include "strategy/MapViewport.h"
#include "strategy/StageResultScreen.h"

class SaveLoadScreen;

// The strategy map: the data block of the map scene's main task. It owns the map's state
// machine (the current mode with its parameters and frame counter, the mode request and the
// event queue) and the part of the map that the map script runner works with: the message
// frame, the map's tint and its brightness task, the replay flag, the camera focus and the
// map's current map script.
class StrategyMap final : public MapScriptHost, public MapOrders {
  public:
    static constexpr int MessageFrameNodeCount = MapMessageFrame::NodeCount;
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
                     std::int16_t p3 = -1, std::int16_t p4 = -1) override;
    void RequestModeFromEvent(std::int16_t mode, const std::int16_t params[5]);
    std::int16_t PreviousMode() const { return previousMode; }
    std::int16_t CurrentMode() const { return mode; }
    std::int32_t ModeFrame() const { return modeFrame; }
    // Stores the squads and the waiting events, then requests the scene. The second argument
    // is not used.
    void LeaveMap(std::int16_t scene, std::int16_t unused) override;

    // ---- event queue ----
    // A turn after a turn is not appended twice. A full queue drops the new entry.
    void PushEvent(std::int16_t type, std::int16_t p1 = -1, std::int16_t p2 = -1,
                   std::int16_t p3 = -1, std::int16_t p4 = -1) override;
    void InsertEvent(std::int16_t type, std::int16_t p1 = -1, std::int16_t p2 = -1,
                     std::int16_t p3 = -1, std::int16_t p4 = -1, std::int16_t p5 = -1);
    void InsertEventRecord(std::int16_t type, const std::int16_t params[5]);
    // The entry at the read position becomes the mode request; an empty queue requests nothing.
    void RunNextEvent() override;
    // The type at the read position, -1 for an empty queue.
    std::int16_t PeekNextEventType() const;
    // The first entry of that type from the read position on, -1 none.
    std::int16_t FindEvent(std::int16_t type) const;
    void ClearEventQueue() override;
    void SaveEventQueue() override;
    void RestoreEventQueue();

    // Moves the message frame's nodes to (x, y) and the message text to (x + 32, y + 8).
    void PlaceMessageFrame(std::int16_t x, std::int16_t y) override { messageFrame.Place(x, y); }
    void MessageFramePosition(float& x, float& y) const override { messageFrame.Position(x, y); }
    // 1 slid in, 0 not.
    void SetMessageFrameShown(std::int16_t flag) override { messageFrame.SetShown(flag); }
    std::int16_t IsMessageFrameShown() const override { return messageFrame.IsShown(); }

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

    // ---- whole-view services (MapViewport, MapMessageFrame) ----
    // Flips between the tilted and the flat view over 40 frames; ignored while a toggle runs.
    void ToggleView() override;
    void StepViewToggle() { viewport.StepToggle(); }
    // The screen point of a node's origin, by the matrices of the last frame drawn.
    void ProjectToScreen(std::int16_t node, std::int32_t out[2]) const {
        viewport.ProjectToScreen(node, out);
    }
    // The point of the node's plane under a screen point, in the node's own coordinates.
    // False (and zeros) when the node has no plane or the view has no inverse.
    bool ScreenToMap(std::int16_t node, std::int16_t sx, std::int16_t sy, float out[3]) const {
        return viewport.ScreenToMap(node, sx, sy, out);
    }
    void UpdateCursorMapPoint() { viewport.UpdateCursorMapPoint(); }
    void CursorMapPoint(float out[2]) const override { viewport.CursorMapPoint(out); }
    // Nine hidden nodes at the saved frame corner, shown while a map script runs.
    void BuildMessageFrame() { messageFrame.Build(); }
    // Two hidden 512 x 512 quads for the map script runner's portraits.
    void BuildPortraitQuads() { messageFrame.BuildPortraits(); }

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

    SaveLoadScreen* SaveScreen() const override { return saveScreen; }
    void SetSaveScreen(SaveLoadScreen* screen) { saveScreen = screen; }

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

    void BuildBackdrop() { viewport.BuildBackdrop(); }
    void BuildNodeHighlights() { viewport.BuildNodeHighlights(); }
    void BuildNodeHighlightSprite() { viewport.BuildNodeHighlightSprite(); }
    void BuildSquadPointer() { viewport.BuildSquadPointer(); }
    void BuildAppearGlow() { viewport.BuildAppearGlow(); }
    void BuildFlashSprites() { viewport.BuildFlashSprites(); }
    void BuildCloudLayers() { viewport.BuildCloudLayers(); }
    // Clamps the point to the map, moves the page with it, aims the camera (over 40 frames when
    // animated) and keeps the point in the game object for the next visit.
    void SetCameraPoint(float x, float y, std::int16_t animate);
    void MoveCameraPoint(float dx, float dy, std::int16_t animate);
    void CameraPoint(std::int32_t out[2]) const { viewport.CameraPoint(out); }
    void FocusSquad(std::int16_t squad) override;
    void BackdropPage(std::int16_t out[2]) const { viewport.BackdropPage(out); }
    // Refills the 16 tile slots from the page's tiles and repositions the markers.
    void SetBackdropPage(std::int16_t column, std::int16_t row);
    // Squads that share a node stand in a row to its right, 16 pixels apart.
    void LayoutSquadMarkers();
    void RefreshSquadMarkers() { LayoutSquadMarkers(); }
    void SnapMarkerToNode(std::int16_t squad);
    void PlaceMarkerAtNode(std::int16_t squad);
    void MoveSquadToNode(std::int16_t squad, std::int16_t node);
    void MarkSquadActed(std::int16_t squad) override;
    void UnmarkSquadActed(std::int16_t squad);
    void SetMarkerActed(std::int16_t squad, std::int16_t flag);
    void DriftClouds() { viewport.DriftClouds(); }

    // ---- phases and squads (StrategyMapPhases.cpp, StrategyMapSquads.cpp) ----
    // The phase start (once per phase, guarded by the game's phase-start mark) and its end.
    void BeginPhase();
    void EndPhase();
    void EndPhaseByPlayer() override;
    void RecoverSquadsAtBases();
    // Half the maximum hit points back and every skill slot's uses full.
    void RecoverAtBase(std::int16_t squad);
    void ClearActedFlags(std::int16_t side);
    void QueueRosterChangeCharacters();
    // The working squads from the game's, with a finished battle applied; takes the next mode.
    void LoadSquads();
    void StoreSquads() override;
    void ReloadSquadMembers(std::int16_t squad) override;
    // A squad has ended a move on a node holding base b (0 none): capture or loss.
    void ReachLocation(std::int16_t base, std::int16_t squad);
    static std::int16_t CaptureConditionGain(std::int16_t baseClass);

    // ---- the command menu (MapTurn) ----
    // The command menu of the scene, set by the scene start; none outside the scene.
    void SetCommandMenu(MapCommandLayer* menu) { turn.SetCommandMenu(menu); }
    void MenuOpened() override { turn.MenuOpened(); }
    void MenuClosed() override { turn.MenuClosed(); }

    // ---- banners, pictures and prompts (MapBanners, MapPrompts, StrategyMapBanners.cpp) ----
    // The banners are built by Init; the picture by the scene start once the script runner
    // exists, whose portrait texture 0 it draws into.
    void BuildPhaseBanners() { banners.Build(); }
    void BuildPictureNode() { banners.BuildPicture(); }
    // Map modes 3, 14, 15, 21 and 25.
    void PhaseBannerStep();
    void PictureStep();
    void ClearedStep();
    void SavePromptStep();
    void RestPromptStep();

    // ---- the info popup (StrategyMapInfoPopup.cpp) ----
    // Map mode 11.
    void InfoPopupStep();
    void ClearPopupRecords();
    void SetInfoPopupHost(MapInfoPopupHost* host) { infoPopupHost = host; }
    static constexpr int PopupRecordCount = 64;

    // ---- the battle set-up (StrategyMapPanels.cpp) ----
    void SetSetupHost(MapBattleSetupHost* host) { setupHost = host; }
    // Map mode 10: the battle set-up panel opened with the squads that may fight, and its
    // answer turned into the battle, a member's page or the return to the turn.
    void BattleSetupStep();
    // Whether the mode has its handler in this program.
    static bool ModeHasHandler(std::int16_t mode);
    // ---- event rules (MapRules, StrategyMapRules.cpp) ----
    void LoadRuleTables() { eventRules.LoadTables(); }
    std::int16_t LoadRuleTable(std::int16_t entry, MapEventRule* table) {
        return MapRules::LoadTable(entry, table);
    }
    void EvaluateRules();
    std::int32_t TestCondition(std::int32_t kind, std::int32_t a, std::int32_t b);
    void RunAction(std::int32_t kind, std::int32_t a, std::int32_t b);
    // Map modes 12, 13 and 20.
    void EvaluateRulesStep();
    void ChoiceStep();
    void SwitchStageStep();
    // Inserts a yes / no prompt (map mode 13) of the prompt table; yes sets the flag (none when
    // negative). An index outside the table queues nothing.
    void QueueChoicePrompt(std::int16_t index, std::int16_t flag);
    void QueueMessage(std::int16_t type, std::int16_t oneButton, std::int16_t flag);
    // The last battle is seen by one evaluation only.
    void ClearLastBattle();
    // -1 when the character is not in play, 9 when in play but in no squad, else its squad's node.
    std::int16_t CharacterNode(std::int16_t c);
    // The node of a squad (-1: of every existing player squad) on the map and in the game; a
    // squad that does not exist is left alone.
    void SetSquadsNode(std::int16_t squad, std::int16_t node);

    // ---- turns and orders (MapTurn, MapHover, StrategyMapTurn.cpp, StrategyMapMarkers.cpp) ----
    // The handler of the turn: the phase start at its first frame, then the player's input or
    // the enemy's squads one after another, and the move in progress.
    void TurnStep();
    // (x, y) relative to the page origin: node 1..249 or 0.
    std::int16_t NodeAtPoint(std::int16_t x, std::int16_t y) const;
    // (x, y) page coordinates with y upwards: squad 0..59 or -1.
    std::int16_t SquadAtPoint(float x, float y) const override;
    // A node linked to the squad's node under the point (relative to the page origin); 0 none.
    std::int16_t TargetAtPoint(std::int16_t squad, float x, float y) const;
    std::int32_t IsLocationPanelShown() const override { return hover.IsLocationPanelShown(); }
    std::int32_t IsSquadPanelShown() const override { return hover.IsSquadPanelShown(); }
    void HideLocationHighlight() override;
    std::int16_t HoveredSquad() const override { return hover.Squad(); }
    std::int16_t HoveredLocation() const override { return hover.Location(); }
    // Selects a player squad for an order: the camera comes closer, the pointer spins over it
    // and the linked places light up until a target is clicked or the order is dropped.
    void StartPlayerMove(std::int16_t squad) override;
    void SetPendingMove(std::int16_t squad, std::int16_t node, std::int16_t kind);
    // The warp of a squad from one transfer base to another (bases counted from 1).
    void RequestTransfer(std::int16_t squad, std::int16_t sourceBase1,
                         std::int16_t targetBase1) override;
    std::int16_t SquadExists(std::int16_t squad) const;
    const MapSquad& Squad(std::int16_t squad) const override;
    // The panels of the command menu that hover and orders show; none until a menu links them.
    void SetPanelHost(MapPanelHost* host) { hover.SetPanels(host); }

    // Camera: a pan to a squad over frames (with a zoom), and the focus of the camera mode.
    void PanCamera(std::int16_t squad, std::int16_t frames, std::int16_t zoom);
    void PanToFirstPlayerSquad();
    void FocusSquadZoom(std::int16_t squad, std::int16_t zoom);

    // Squad markers and the order sprites.
    void BuildPlayerMarkers() { markers.BuildPlayerMarkers(squads, viewport.View().markerLayer); }
    void BuildEnemyMarkers() { markers.BuildEnemyMarkers(squads, viewport.View().markerLayer); }
    void SetEnemyMarkerKind(std::int16_t squad, std::int16_t kind);
    void BuildMoveCursor() { markers.BuildMoveCursor(viewport.View()); }
    void BuildTargetOverlay() { markers.BuildTargetOverlay(viewport.View().markerLayer); }
    void BuildEdgeArrows() { markers.BuildEdgeArrows(); }
    void PlaceMarker(std::int16_t squad);
    void SetSquadPositionFromNode(std::int16_t squad);
    // Map point minus the page origin.
    void MarkerPagePosition(std::int16_t squad, std::int32_t out[2]) const;
    void NodePagePosition(std::int16_t node, std::int32_t out[2]) const;

    // Map modes 19, 23 and 24.
    void CameraStep();
    void SquadValueStep();
    void BattleRequestStep();

    // ---- squad moves and squad displays (StrategyMapMoves.cpp) ----
    // One frame of the player's walk of the moving squad along the road to the target node.
    void WalkSquad();
    // One frame of the transfer of a squad to another base's node.
    void WarpSquad();
    void SetSquadPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold) {
        markers.SetPointer(squad, startMode, hold);
    }
    void ReleaseSquadPointer() { markers.ReleasePointer(); }
    void UpdateSquadPointer() { markers.UpdatePointer(viewport.View().squadPointerSprite, squads); }
    void UpdateNodeHighlight() {
        markers.UpdateHighlight(viewport.View().nodeHighlightSprite, viewport);
    }
    // An enemy squad of the definition on the node; its squad number, -1 none.
    std::int16_t PlaceEnemySquad(std::int16_t definition, std::int16_t node, std::int16_t shown);
    // Map modes 6, 7, 8, 9 and 18.
    void HighlightNodeStep();
    void SquadPointerStep();
    void SquadAppearsStep();
    void SquadLeavesStep();
    void FlashSquadsStep();

    // ---- the enemy's phase (MapEnemyPhase, StrategyMapEnemy.cpp) ----
    static constexpr int PathCapacity = MapEnemyPhase::PathCapacity;
    void DecideEnemyMove(std::int16_t squad);
    std::int16_t FindPath(std::int16_t start, std::int16_t goal, std::int16_t* path) const {
        return MapEnemyPhase::FindPath(start, goal, path);
    }
    std::int16_t SquadBesideOpponent(std::int16_t squad);
    // The road walk shared by the player's and the enemy's squads: set up at frame 0 (false
    // when no road leads there), then one step a frame.
    bool BeginRoadWalk(std::int16_t squad, std::int16_t to);
    void StepRoadWalk(std::int16_t squad, std::int32_t frame);

    // ---- base arrival marks, read by the rules ----
    static constexpr int ArrivalMarkCount = MapRuleHost::ArrivalMarkCount;
    void ClearArrivalMarks() { moves.ClearArrivalMarks(); }
    void SetArrivalMark(std::int16_t base, std::int16_t value) {
        moves.SetArrivalMark(base, value);
    }
    std::int16_t ArrivalMark(std::int16_t base) const { return moves.ArrivalMark(base); }
    // Inserts an information popup (map mode 11) after what was inserted so far.
    void QueueInfoPopup(std::int16_t type, std::int16_t a, std::int16_t b, std::int16_t c,
                        std::int16_t d);

    // ---- read-only views of the map's state ----
    // Parameter i (0..4) of the current mode; -1 outside.
    std::int16_t ModeParam(int i) const { return i >= 0 && i < 5 ? params[i] : -1; }
    std::int16_t PendingRequest() const { return pending; }
    std::int16_t LeadIn() const { return leadIn; }
    // The modes run from the next frame on, without the fade-in.
    void SkipLeadIn() { leadIn = LeadInFrames + 1; }
    const MapEventQueue& Events() const { return events; }
    // 0 the player's phase, 1 the enemy's.
    std::int16_t Phase() const { return turn.Phase(); }
    std::int16_t RunnerTask() const { return runnerTask; }
    std::int16_t PortraitNode(int i) const { return messageFrame.PortraitNode(i); }
    std::int16_t SavedFrameX() const { return messageFrame.SavedX(); }
    std::int16_t SavedFrameY() const { return messageFrame.SavedY(); }
    const MapView& View() const { return viewport.View(); }
    const StageResultScreen& Result() const { return result; }
    // 0 the map tilted, 1 flat.
    std::int16_t ViewMode() const { return viewport.ViewMode(); }
    std::int16_t IsViewToggling() const { return viewport.IsToggling(); }
    std::uint8_t Tint(int channel) const { return viewport.Tint(channel); }
    std::int16_t FrameNode(int i) const { return messageFrame.Node(i); }
    MapCommandLayer* CommandMenu() const { return turn.CommandMenu(); }
    // 1 while the command menu has the player's input.
    std::int16_t IsMenuOpen() const { return turn.IsMenuOpen(); }
    // Banners and pictures.
    std::int16_t BannerNode(int kind) const { return banners.Node(kind); }
    std::int16_t PhaseBannerNode(int side) const { return banners.PhaseNode(side); }
    std::int16_t BannerPair() const { return banners.Pair(); }
    std::int16_t BannerSwitch() const { return banners.Switch(); }
    std::int16_t PictureNode() const { return banners.PictureNode(); }
    std::int16_t PopupCount() const { return popupCount; }
    std::int32_t CharacterQueueStarted() const { return characterQueueStarted; }
    // Rules.
    std::int16_t RuleCount(int t) const { return eventRules.Count(t); }
    std::int16_t LeaveFlag() const { return eventRules.LeaveFlag(); }
    // Orders and moves.
    std::int16_t MoveMode() const { return turn.MoveMode(); }
    std::int16_t SelectedSquad() const { return turn.SelectedSquad(); }
    std::int16_t MovePending() const { return moves.IsPending(); }
    // 0 walk, 1 warp.
    std::int16_t MoveKind() const { return moves.Kind(); }
    std::int16_t MovingSquad() const { return moves.MovingSquad(); }
    std::int16_t BattleFlag() const { return moves.BattleFlag(); }
    // The road walk: its segment count and its points (segments + 1 of them).
    std::int16_t RoadSegments() const { return moves.RoadSegments(); }
    const std::int32_t (&RoadPoints() const)[MapSquadMoves::RoadPointCount][2] {
        return moves.RoadPoints();
    }
    std::int16_t EdgeArrow() const { return markers.EdgeArrow(); }
    std::int16_t EdgeArrowTexture(int i) const { return markers.EdgeArrowTexture(i); }
    // The squad pointer.
    std::int16_t IsPointerActive() const { return markers.IsPointerActive(); }
    std::int16_t PointerSquad() const { return markers.PointerSquad(); }
    std::int16_t PointerHold() const { return markers.PointerHold(); }
    std::int16_t PointerStartMode() const { return markers.PointerStartMode(); }
    // The enemy's moves.
    std::int16_t EnemyMoves() const { return enemy.Moves(); }
    std::int16_t EnemyStepNode() const { return enemy.StepNode(); }

    // ---- what the rules and the mode handlers change ----
    void ShowMessageFrameNodes(bool shown) { messageFrame.ShowNodes(shown); }
    std::int16_t PreviousNode() const { return moves.PreviousNode(); }
    const BattleRequest& LastBattle() const { return lastBattle; }
    std::int16_t SquadWiped() const { return squadWiped; }

  private:
    // The squad's node on the map and in the game object at once (squad 0..59).
    void WriteSquadNode(std::int16_t squad, std::int16_t node);
    // What stood on the old page is placed on the new one.
    void PageChanged();

    // The turn's frames of the enemy's phase: its squads in turn, and the walk of one of them.
    void RunEnemyPhase();
    void WalkEnemySquad();

    // The components' views of the map.
    class EnemyLink;
    class RuleLink;
    class DisplayLink;
    class TurnLink;

    // Tests set up states that no short path of play reaches.
    friend class StrategyMapTestPeer;

    MapMessageFrame messageFrame;
    std::int16_t replay = 0;
    // The map script now loaded by the runner; marked read when it ends.
    std::int16_t currentScript = 0;
    // The task of the map's script runner, -1 none.
    std::int16_t runnerTask = -1;
    // Mode state: the current mode, its five parameters, the pending request, the mode before
    // it and the frame counter of the current mode.
    std::int16_t mode = MAP_MODE_NONE;
    std::int16_t params[5] = {-1, -1, -1, -1, -1};
    std::int16_t pending = 0;
    std::int16_t previousMode = MAP_MODE_NONE;
    std::int32_t modeFrame = 0;
    std::int16_t leadIn = 0;
    MapEventQueue events;
    std::int32_t characterQueueStarted = 0;
    std::int16_t squadWiped = 0;
    // The map's save / load screen (its task's data block), or none.
    SaveLoadScreen* saveScreen = nullptr;
    // The battle just applied, kept for the first rule evaluation after it.
    BattleRequest lastBattle{};
    MapBanners banners;
    MapPrompts prompts;
    // The command menu's info popup; none outside the scene.
    MapInfoPopupHost* infoPopupHost = nullptr;
    std::int16_t popupCount = 0;
    std::int16_t popupRecords[PopupRecordCount][5] = {};
    std::int16_t popupRecordCounter = 0;
    // The command menu's battle set-up; none outside the scene.
    MapBattleSetupHost* setupHost = nullptr;
    MapRules eventRules;
    MapSquad squads[MapSquad::Count];
    MapViewport viewport;
    StageResultScreen result;
    MapSquadMoves moves;
    // The player's side of the turn and what the pointer is over.
    MapTurn turn;
    MapHover hover;
    MapEnemyPhase enemy;
    MapSquadMarkers markers;
};

// The map task's procedure: the map's update.
void StrategyMapTaskProc();

// The map's brightness ramp: a task of its own that ends itself.
struct MapBrightnessTask {
    StrategyMap* map;
    std::int16_t counter;
    std::int16_t frames;
    std::int16_t runNext;
    std::int16_t direction;  // 1 brighten, 0 dim
};
void MapBrightnessTaskProc();

// A camera pan to a squad: the camera point moves by a fixed step each frame, then the task
// ends itself.
struct CameraPanTask {
    StrategyMap* map;
    std::int16_t step;
    std::int16_t steps;
    float x, y;
    float dx, dy;
};
void CameraPanTaskProc();
