#include "ui/UiServices.h"

#include "game/GameState.h"

namespace {

UiServices GameInput() {
    UiServices s;
    s.UseGameInput();
    return s;
}

}  // namespace

void UiServices::UseGameInput() {
    getMousePosition = [](std::int32_t& x, std::int32_t& y) { gameState.GetMousePosition(x, y); };
    setMousePosition = [](std::int16_t x, std::int16_t y) { gameState.SetMousePosition(x, y); };
    isKeyReleased = [](std::uint8_t code) { return gameState.IsKeyReleased(code); };
    isButtonClicked = [](std::uint8_t button) { return gameState.IsButtonClicked(button); };
}

UiServices uiServices = GameInput();
