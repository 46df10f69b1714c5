#pragma once
#include <cstdint>

class MapCommandLayer;
class MapHover;
class MapTurnHost;

// The turn: whose phase it is, and the player's side of it. In the player's phase, while no
// move runs, a click opens the command menu beside the pointer and the map waits until the menu
// has closed; the map's keys focus, scroll, save and load, and select squads; a selected squad
// is ordered one linked node further, or the order is dropped; otherwise the hover follows the
// pointer.
class MapTurn {
  public:
    // 0 the player's phase, 1 the enemy's.
    std::int16_t Phase() const { return phase_; }
    void SetPhase(std::int16_t phase) { phase_ = phase; }
    // A map start: the player's phase, the menu closed.
    void Reset() {
        phase_ = 0;
        menuOpen_ = 0;
    }

    // One frame of the player's phase while no move runs: the click and the keys, then, while
    // the menu is closed and the view still, the move order or the hover; with every squad done
    // the phase ends.
    void PlayerInput(MapTurnHost& map, MapHover& hover);
    // Selects a player squad for an order: the camera comes closer, the pointer spins over it
    // and the linked places light up until a target is clicked or the order is dropped.
    void StartMove(MapTurnHost& map, MapHover& hover, std::int16_t squad);
    // The hovered target is forgotten: its page was left.
    void ForgetTarget() { hoveredTarget_ = 0; }

    // The command menu of the scene, set by the scene start; none outside the scene. It tells
    // the map when it opens and closes.
    void SetCommandMenu(MapCommandLayer* menu) { commandMenu_ = menu; }
    MapCommandLayer* CommandMenu() const { return commandMenu_; }
    void MenuOpened() { menuShown_ = 1; }
    void MenuClosed() { menuShown_ = 0; }
    // 1 while the command menu has the player's input.
    std::int16_t IsMenuOpen() const { return menuOpen_; }

    // 1 while a squad is selected for an order, and that squad.
    std::int16_t MoveMode() const { return moveMode_; }
    std::int16_t SelectedSquad() const { return selectedSquad_; }

  private:
    void HandleClick(MapTurnHost& map, MapHover& hover);
    // True when a key or the both-buttons gesture acted this frame.
    bool HandleKeys(MapTurnHost& map, MapHover& hover);
    void UpdateHover(MapTurnHost& map, MapHover& hover);
    // One frame of the order's display and its click, at the cursor map point.
    void OrderStep(MapTurnHost& map, MapHover& hover, std::int16_t x, std::int16_t y);
    void HideOrderDisplays(const MapTurnHost& map, MapHover& hover) const;

    std::int16_t phase_ = 0;
    std::int16_t menuOpen_ = 0;
    std::int16_t bothButtons_ = 0;
    MapCommandLayer* commandMenu_ = nullptr;
    // What the menu last told: 1 from its opening to its closing.
    std::int16_t menuShown_ = 0;
    // The order.
    std::int16_t moveMode_ = 0;
    std::int16_t selectedSquad_ = -1;
    std::int16_t hoveredTarget_ = 0;
    std::int16_t orderPulse_ = 0;
    std::int16_t links_[5] = {0, 0, 0, 0, 0};
    std::int16_t linkCount_ = 0;
};
