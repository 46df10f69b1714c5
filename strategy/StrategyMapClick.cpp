// The map click: in the player's phase a click on the map opens the command menu at the
// pointer, and the map waits until the menu has closed again.
#include <cstdint>

#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "strategy/StrategyMap.h"
#include "ui/UiServices.h"

namespace {

// DirectInput code of the Enter key.
constexpr std::uint8_t KeyEnter = 28;
constexpr std::uint8_t LeftButton = 0, RightButton = 1, MiddleButton = 2;

}  // namespace

void StrategyMap::HideLocationHighlight() {
    modelLayer.Hide(mapView.hoverHighlight);
}

void StrategyMap::HandleMapClick() {
    if (menuOpen != 0 || toggleActive != 0) {
        if (commandMenu == nullptr || commandMenu->CurrentState() == 0) {
            menuOpen = 0;
            hoveredLocation = 0;
        }
        return;
    }
    if (gameState.IsButtonClicked(MiddleButton)) ToggleView();
    if (moveMode != 0) return;
    if (!gameState.IsButtonClicked(LeftButton) && !gameState.IsButtonClicked(RightButton) &&
        !gameState.IsKeyReleased(KeyEnter))
        return;
    if (commandMenu == nullptr) return;
    gameState.PlaySe(SeOpen);
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    if (locationPanelShown == 0 && squadPanelShown == 0) HideLocationHighlight();
    commandMenu->PlaceMenus(x, y);
    commandMenu->OpenTopMenu();
    menuOpen = 1;
}
