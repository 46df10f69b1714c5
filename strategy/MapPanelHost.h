#pragma once
#include <cstdint>

// The panels over the map that the turn control shows while the player hovers and orders: the
// location panel and the squad panel of the command menu. The menu's panels implement it; the
// scene start links them to the map.
class MapPanelHost {
  public:
    virtual void OpenLocationPanel() = 0;
    // mode -1: the panel for a hovered place.
    virtual void FillLocationPanel(std::int16_t node, std::int16_t mode) = 0;
    virtual void PlaceLocationPanel(std::int32_t mouseX, std::int32_t mouseY) = 0;
    virtual void HideLocationPanel() = 0;
    virtual void ShowSquadPanel(std::int16_t squad) = 0;
    virtual void PlaceSquadPanel(std::int32_t mouseX, std::int32_t mouseY) = 0;
    virtual void HideSquadPanel() = 0;
    // The panels' screen positions, for placing the command menu beside them.
    virtual void LocationPanelPosition(std::int32_t& x, std::int32_t& y) const = 0;
    virtual void SquadPanelPosition(std::int32_t& x, std::int32_t& y) const = 0;

  protected:
    ~MapPanelHost() = default;
};
