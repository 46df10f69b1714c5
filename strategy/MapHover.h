#pragma once
#include <cstdint>

class MapPanelHost;
class MapTurnHost;

// What the pointer is over in the player's phase: the squad or the place under it, each with
// the command menu's panel beside the pointer (and the place's pulsing highlight), the camera
// scrolled while it stands at a screen edge, and the location panel of a move order's target.
class MapHover {
  public:
    // The panels of the command menu; none until a menu links them.
    void SetPanels(MapPanelHost* panels) { panels_ = panels; }

    // Scrolls the camera while the pointer stands in the band at a screen edge, the edge arrow
    // of that direction shown there.
    void EdgeScroll(MapTurnHost& map) const;
    // The squad under the pointer; its panel follows each change. True while a squad is hovered.
    bool UpdateSquad(const MapTurnHost& map);
    // The place under the pointer; its panel and highlight follow each change, the highlight
    // pulsing while it stays.
    void UpdateLocation(const MapTurnHost& map);
    // A hovered squad takes the place's panel and highlight away.
    void DropLocation(const MapTurnHost& map);
    // The command menu opened by a click at (x, y): its anchor moved off the hovered place's or
    // squad's panel (the clicked base's highlight stretched); with nothing hovered the panels go.
    void AnchorMenu(const MapTurnHost& map, std::int32_t& x, std::int32_t& y);

    // The location panel of a move order's target, opened once until the target is left.
    void ShowTargetPanel(std::int16_t node);
    void DropTargetPanel();
    // The location panel hidden (the highlight is the caller's).
    void HideLocationPanel();
    // The location and squad panels hidden.
    void HidePanels();
    // The hovered place is forgotten: its page was left or the menu closed.
    void ForgetLocation() { location_ = 0; }

    std::int32_t IsLocationPanelShown() const { return locationShown_; }
    std::int32_t IsSquadPanelShown() const { return squadShown_; }
    // The place (0 none) and the squad (-1 none) under the pointer.
    std::int16_t Location() const { return location_; }
    std::int16_t Squad() const { return squad_; }

    // The pulse of the hover and order displays: a triangle 0 .. period / 2 - 1 .. 0 over the
    // period's counts (a negative counter keeps its sign).
    static int Pulse(int counter, int period) {
        const int e = counter % period, half = period / 2;
        if (e == half) return e - 1;
        return e < half ? e : period - e;
    }

  private:
    MapPanelHost* panels_ = nullptr;
    std::int32_t locationShown_ = 0;
    std::int32_t squadShown_ = 0;
    std::int16_t location_ = 0;
    std::int16_t locationPulse_ = 0;
    std::int16_t squad_ = -1;
    // The target overlay has opened the location panel.
    std::int16_t targetPanelOpened_ = 0;
};
