#pragma once
#include <cstdint>

class BattleSetupPanel;
class MapPanelContext;

// The squad panel over the map: the left side of the battle set-up with its own title and
// layout, the member pick, swap and page; and the four squad shortcut buttons beside the main
// popup menu.
class SquadPanel {
  public:
    SquadPanel(MapPanelContext& context, BattleSetupPanel& setup)
        : context(context), setup(setup) {}

    void ShowSquadPanel(std::int16_t squad);
    void HideSquadPanel();
    // Beside the pointer, on the far side of the screen.
    void PlaceSquadPanel(std::int32_t x, std::int32_t y);
    void MoveSquadPanel(std::int32_t x, std::int32_t y);
    void SquadPanelPosition(std::int32_t& x, std::int32_t& y) const;
    // Where the panel was last moved over the map.
    void PlacedAt(std::int32_t& x, std::int32_t& y) const {
        x = placedX;
        y = placedY;
    }
    void FillSquadPanel(std::int16_t squad) { FillSquadPanelAt(squad, 0, 0); }
    void FillSquadPanelAt(std::int16_t squad, std::int16_t dx, std::int16_t dy);
    void LayoutSquadPanel() { LayoutSquadPanelAt(0, 0); }
    void LayoutSquadPanelAt(std::int16_t dx, std::int16_t dy);
    // 1 while a member is picked, else 0.
    std::int16_t UpdateSquadPanelCommands();
    // Drops the picked member: its highlight hidden, the page button grey again.
    void CancelSquadPick();
    std::int16_t PickActive() const;
    std::int16_t Panel() const;

    void CreateSquadButtons();
    void ShowSquadButtons();
    void HideSquadButtons();
    void PlaceSquadButtons(std::int32_t x, std::int32_t y);
    // The squad whose button holds the pointer, -1 none.
    std::int16_t UpdateSquadButtons();
    std::int16_t ButtonPanel() const { return buttonPanel; }
    std::int16_t ButtonBack(int b) const { return buttons[b & 3].back; }

  private:
    MapPanelContext& context;
    BattleSetupPanel& setup;
    std::int32_t placedX = 0, placedY = 0;

    struct SquadButton {
        std::int16_t back = -1, backGlow = -1, corner = -1, cornerGlow = -1, label = -1;
    };
    std::int16_t buttonSlot = -1, buttonPanel = -1;
    SquadButton buttons[4];
};
