/*
 * Connects the interface's input and sound entries to the game object. Game builds a set with both
 * groups filled, and the global instance starts out as such a set.
 */
#include "ui/UiServices.h"

#include "game/GameState.h"

UiServices UiServices::Game() {
    UiServices s;
    s.UseGameInput();
    s.UseGameSound();
    return s;
}

void UiServices::UseGameInput() {
    getMousePosition = [](std::int32_t& x, std::int32_t& y) { gameState.GetMousePosition(x, y); };
    setMousePosition = [](std::int16_t x, std::int16_t y) { gameState.SetMousePosition(x, y); };
    isKeyReleased = [](std::uint8_t code) { return gameState.IsKeyReleased(code); };
    isKeyTyped = [](std::uint8_t code) { return gameState.IsKeyTyped(code); };
    isButtonClicked = [](std::uint8_t button) { return gameState.IsButtonClicked(button); };
    isMouseButtonHeld = [](std::uint8_t b) { return gameState.IsMouseButtonHeld(b); };
    isMouseButtonRepeated = [](std::uint8_t b) { return gameState.IsMouseButtonRepeated(b); };
    wheelDirection = [] { return gameState.WheelDirection(); };
}

void UiServices::UseGameSound() {
    playSe = [](std::int16_t se) { gameState.PlaySe(se); };
    playVoice = [](std::int16_t id, std::int16_t system) { gameState.PlayVoice(id, system); };
}

// Building this during static initialisation only stores function pointers; the lambdas touch
// gameState when called, so the construction order of the two globals does not matter here.
UiServices uiServices = UiServices::Game();
