#pragma once
#include <cstdint>

#include "strategy/MapSquad.h"

class MapSquadMarkers;
struct MapView;

// What the player's side of the turn (the hover, the click, the keys and the move order) asks
// of the strategy map: the orders it gives, the squads, nodes and view it reads, and the
// sprites it shows. The map hands it to the turn and the hover for each call.
class MapTurnHost {
  public:
    // ---- the turn ----
    // The mode's handler runs its first frame again in the next frame.
    virtual void RestartModeFrames() = 0;
    virtual void RequestMode(std::int16_t mode, std::int16_t p1 = -1, std::int16_t p2 = -1,
                             std::int16_t p3 = -1, std::int16_t p4 = -1) = 0;
    virtual void ClearEventQueue() = 0;
    virtual void SaveEventQueue() = 0;
    virtual void EndPhase() = 0;
    virtual void EndPhaseByPlayer() = 0;
    virtual void LeaveMap(std::int16_t scene, std::int16_t unused) = 0;
    virtual void StoreSquads() = 0;

    // ---- squads and nodes ----
    // The map's working copy of a squad; an empty squad for a number outside 0..59.
    virtual const MapSquad& Squad(std::int16_t squad) const = 0;
    virtual std::int16_t NodeType(std::int16_t node) const = 0;
    // The links of a node up to the first 0; their count.
    virtual std::int16_t NodeLinks(std::int16_t node, std::int16_t out[5]) const = 0;
    // A node's map point minus the page origin.
    virtual void NodePagePosition(std::int16_t node, std::int32_t out[2]) const = 0;
    // What lies under a point relative to the page origin: a node 1..249 (0 none), a squad
    // (-1 none), a node linked to the squad's node (0 none).
    virtual std::int16_t NodeAtPoint(std::int16_t x, std::int16_t y) const = 0;
    virtual std::int16_t SquadAtPoint(float x, float y) const = 0;
    virtual std::int16_t TargetAtPoint(std::int16_t squad, float x, float y) const = 0;
    // The walk of a squad to a linked node starts.
    virtual void SetPendingMove(std::int16_t squad, std::int16_t node, std::int16_t kind) = 0;
    // 1 while a walk or a warp runs.
    virtual std::int16_t MovePending() const = 0;

    // ---- the view ----
    // The map point under the mouse, relative to the page origin.
    virtual void CursorMapPoint(float out[2]) const = 0;
    virtual std::int16_t IsViewToggling() const = 0;
    virtual void ToggleView() = 0;
    virtual void MoveCameraPoint(float dx, float dy, std::int16_t animate) = 0;
    virtual void PanCamera(std::int16_t squad, std::int16_t frames, std::int16_t zoom) = 0;
    virtual void FocusSquad(std::int16_t squad) = 0;
    virtual void ProjectToScreen(std::int16_t node, std::int32_t out[2]) const = 0;
    // The location highlight and the highlight meshes of the node types.
    virtual const MapView& View() const = 0;
    // The order sprites: move cursor, target markers, target overlay, edge arrow.
    virtual const MapSquadMarkers& Markers() const = 0;
    virtual void SetSquadPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold) = 0;
    virtual void ReleaseSquadPointer() = 0;

  protected:
    ~MapTurnHost() = default;
};
