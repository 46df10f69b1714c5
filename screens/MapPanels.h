#pragma once
#include <cstdint>

#include "screens/BattleSetupPanel.h"
#include "screens/InfoPopup.h"
#include "screens/LocationPanel.h"
#include "screens/SquadPanel.h"
#include "strategy/MapPanelHost.h"

class MapPanelContext;

// The panels the command menu shows over the map: the battle set-up, the squad panel with the
// squad buttons, the location panel with the facility name plate, and the info popup. It
// serves the map's turn control as its panel host, handing each call to the panel it names.
class MapPanels final : public MapPanelHost {
  public:
    explicit MapPanels(MapPanelContext& context)
        : setup(context), squad(context, setup), location(context), info(context) {}

    BattleSetupPanel& Setup() { return setup; }
    const BattleSetupPanel& Setup() const { return setup; }
    SquadPanel& Squad() { return squad; }
    const SquadPanel& Squad() const { return squad; }
    LocationPanel& Location() { return location; }
    const LocationPanel& Location() const { return location; }
    InfoPopup& Info() { return info; }
    const InfoPopup& Info() const { return info; }

    void OpenLocationPanel() override;
    void FillLocationPanel(std::int16_t node, std::int16_t mode) override;
    void PlaceLocationPanel(std::int32_t mouseX, std::int32_t mouseY) override;
    void HideLocationPanel() override;
    void ShowSquadPanel(std::int16_t squad) override;
    void PlaceSquadPanel(std::int32_t mouseX, std::int32_t mouseY) override;
    void HideSquadPanel() override;
    void LocationPanelPosition(std::int32_t& x, std::int32_t& y) const override;
    void SquadPanelPosition(std::int32_t& x, std::int32_t& y) const override;

  private:
    BattleSetupPanel setup;
    SquadPanel squad;
    LocationPanel location;
    InfoPopup info;
};
