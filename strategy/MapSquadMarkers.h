#pragma once
#include <cstdint>

#include "strategy/MapSquad.h"

class MapViewport;
struct MapView;

// The squad markers on the map's marker layer and the sprites around them: the marker looks of
// the player's and the enemy's squads, the order sprites (move cursor, target markers, target
// overlay, edge-scroll arrow), and the animations of the spinning squad pointer and the node
// highlight. The squads themselves are the map's; their marker ids live in them.
class MapSquadMarkers {
  public:
    static constexpr int TargetMarkerCount = 5;
    static constexpr int EdgeArrowCount = 8;

    // ---- building, in the order the map's scene start calls them ----
    void BuildEnemyMarkers(MapSquad (&squads)[MapSquad::Count], std::int16_t layer);
    void BuildPlayerMarkers(MapSquad (&squads)[MapSquad::Count], std::int16_t layer);
    void BuildMoveCursor(const MapView& view);
    void BuildTargetOverlay(std::int16_t layer);
    void BuildEdgeArrows();

    // Kind 0, 1 (fights on) or 2 (boss); another kind is ignored.
    void SetEnemyMarkerKind(MapSquad& squad, std::int16_t kind) const;

    // ---- where the markers stand ----
    // The marker at the squad's map point, against the current page.
    static void PlaceOnPage(const MapSquad& squad, const MapViewport& viewport);
    // After a page change: markers outside the page's window are hidden rather than placed off
    // screen, the others shown as deployed and placed.
    static void ShowOnPage(const MapSquad (&squads)[MapSquad::Count], const MapViewport& viewport);
    // The markers take the map's tint; an acted squad's marker stays grey while any channel is
    // above that grey.
    static void Tint(const MapSquad (&squads)[MapSquad::Count], std::uint8_t red,
                     std::uint8_t green, std::uint8_t blue);
    static void GreyActed(const MapSquad (&squads)[MapSquad::Count]);

    // ---- the order sprites ----
    std::int16_t MoveCursor() const { return moveCursor; }
    std::int16_t TargetMarker(int i) const {
        return i >= 0 && i < TargetMarkerCount ? targetMarkers[i] : -1;
    }
    std::int16_t TargetOverlay() const { return targetOverlay; }
    std::int16_t EdgeArrow() const { return edgeArrow; }
    std::int16_t EdgeArrowTexture(int i) const {
        return i >= 0 && i < EdgeArrowCount ? edgeArrowTextures[i] : -1;
    }

    // ---- the squad pointer ----
    // Points at the squad; start mode 1 waits for the pointer mode to start it. Held, it spins
    // until released; released, it fades after 120 frames.
    void SetPointer(std::int16_t squad, std::int16_t startMode, std::int16_t hold);
    void ReleasePointer();
    // The pointer mode's start: the pointer runs when it points at a squad.
    void StartPointer();
    // One frame of the pointer over its squad's marker.
    void UpdatePointer(std::int16_t sprite, const MapSquad (&squads)[MapSquad::Count]);
    std::int16_t IsPointerActive() const { return pointerActive; }
    std::int16_t PointerSquad() const { return pointerSquad; }
    std::int16_t PointerHold() const { return pointerHold; }
    std::int16_t PointerStartMode() const { return pointerStartMode; }

    // ---- the node highlight ----
    void StartHighlight(std::int16_t node);
    // One frame of the highlight's fade in, hold and fade out.
    void UpdateHighlight(std::int16_t sprite, const MapViewport& viewport);

  private:
    std::int16_t targetMarkers[TargetMarkerCount] = {-1, -1, -1, -1, -1};
    std::int16_t targetOverlay = -1;
    std::int16_t moveCursor = -1;
    std::int16_t edgeArrow = -1;
    std::int16_t edgeArrowTextures[EdgeArrowCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t enemyMarkerTextures[3] = {-1, -1, -1};
    std::int16_t highlightActive = 0, highlightAge = 0, highlightNode = 0;
    std::int16_t pointerActive = 0, pointerAge = 0, pointerSquad = -1, pointerHold = 0,
                 pointerStartMode = 0;
};
