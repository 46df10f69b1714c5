#pragma once
#include <cstdint>

#include "strategy/MapMode.h"
#include "strategy/MapSquad.h"

class SaveLoadScreen;

// What the command menu asks of the strategy map: its orders (modes and events, squad moves
// and transfers, the camera and the view, leaving the map) and the few things it reads. The
// menu also tells the map when it opens and closes, so that the map never polls the menu.
// The strategy map implements it; the scene start hands it to the menu.
class MapOrders {
  public:
    // ---- modes and events ----
    virtual void RequestMode(std::int16_t mode, std::int16_t p1 = -1, std::int16_t p2 = -1,
                             std::int16_t p3 = -1, std::int16_t p4 = -1) = 0;
    virtual void PushEvent(std::int16_t type, std::int16_t p1 = -1, std::int16_t p2 = -1,
                           std::int16_t p3 = -1, std::int16_t p4 = -1) = 0;
    virtual void RunNextEvent() = 0;
    virtual void SaveEventQueue() = 0;
    virtual void ClearEventQueue() = 0;
    // Stores the squads and the waiting events, then requests the scene. The second argument
    // is not used.
    virtual void LeaveMap(std::int16_t scene, std::int16_t unused) = 0;
    virtual void EndPhaseByPlayer() = 0;
    virtual void SetReplay(std::int16_t flag) = 0;

    // ---- squads ----
    virtual void StoreSquads() = 0;
    virtual void ReloadSquadMembers(std::int16_t squad) = 0;
    virtual void StartPlayerMove(std::int16_t squad) = 0;
    // The warp of a squad from one transfer base to another (bases counted from 1).
    virtual void RequestTransfer(std::int16_t squad, std::int16_t sourceBase1,
                                 std::int16_t targetBase1) = 0;
    virtual void MarkSquadActed(std::int16_t squad) = 0;
    // The map's working copy of a squad; an empty squad for a number outside 0..59.
    virtual const MapSquad& Squad(std::int16_t squad) const = 0;

    // ---- view and pointer ----
    virtual void FocusSquad(std::int16_t squad) = 0;
    virtual void ToggleView() = 0;
    // (x, y) page coordinates with y upwards: squad 0..59 or -1.
    virtual std::int16_t SquadAtPoint(float x, float y) const = 0;
    // The map point under the mouse.
    virtual void CursorMapPoint(float out[2]) const = 0;
    // The squad and the place the pointer is over: -1 and 0 for none.
    virtual std::int16_t HoveredSquad() const = 0;
    virtual std::int16_t HoveredLocation() const = 0;
    virtual std::int32_t IsSquadPanelShown() const = 0;
    virtual std::int32_t IsLocationPanelShown() const = 0;
    virtual void HideLocationHighlight() = 0;

    // The map's save / load screen, or none.
    virtual SaveLoadScreen* SaveScreen() const = 0;

    // ---- the menu's own state ----
    // The map leaves the player's input to the menu from the opening until the closing.
    virtual void MenuOpened() = 0;
    virtual void MenuClosed() = 0;

  protected:
    ~MapOrders() = default;
};
