#include "ui/UiServices.h"

#include "game/GameState.h"

namespace {

UiServices GameObject() {
    UiServices s;
    s.UseGameInput();
    s.UseGameSound();
    return s;
}

}  // namespace

void UiServices::UseGameInput() {
    getMousePosition = [](std::int32_t& x, std::int32_t& y) { gameState.GetMousePosition(x, y); };
    setMousePosition = [](std::int16_t x, std::int16_t y) { gameState.SetMousePosition(x, y); };
    isKeyReleased = [](std::uint8_t code) { return gameState.IsKeyReleased(code); };
    isButtonClicked = [](std::uint8_t button) { return gameState.IsButtonClicked(button); };
}

void UiServices::UseGameSound() {
    playSe = [](std::int16_t se) { gameState.PlaySe(se); };
}

UiServices uiServices = GameObject();
