// The game's input queries: thin fronts on the input manager, one per test mode.
#include "engine/KeyCode.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"

namespace {

// Without an input manager every key test reads as 0. The modes used by the queries below are 0
// typed, 1 released, 2 pressed and 3 held.
int TestKey(std::uint8_t code, std::int16_t mode) {
    return inputManager ? inputManager->TestKey(code, mode) : 0;
}

int TestButton(std::uint8_t button, std::int16_t mode) {
    return inputManager ? inputManager->TestMouseButton(button, mode) : 0;
}

}  // namespace

int GameState::IsKeyTyped(std::uint8_t code) {
    return TestKey(code, 0);
}
int GameState::IsKeyReleased(std::uint8_t code) {
    return TestKey(code, 1);
}
int GameState::IsKeyPressed(std::uint8_t code) {
    return TestKey(code, 2);
}
int GameState::IsKeyHeld(std::uint8_t code) {
    return TestKey(code, 3);
}
int GameState::IsMouseButtonRepeated(std::uint8_t button) {
    return TestButton(button, 0);
}
int GameState::IsMouseButtonPressed(std::uint8_t button) {
    return TestButton(button, 2);
}
int GameState::IsMouseButtonHeld(std::uint8_t button) {
    return TestButton(button, 3);
}

// The right button also answers to a typed Escape, so cancelling works from the keyboard; other
// buttons have no such key.
int GameState::IsButtonClicked(std::uint8_t button) {
    if (button == MouseRight) return TestButton(MouseRight, 1) || TestKey(KeyEscape, 0) ? 1 : 0;
    return TestButton(button, 1);
}

std::int16_t GameState::TakeWheelNotches() {
    return inputManager ? inputManager->TakeWheel() : 0;
}

// Keeps only the sign: 3 notches give 1 and -2 give -1.
std::int16_t GameState::WheelDirection() {
    std::int16_t n = TakeWheelNotches();
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

// Only records the wish; the next frame step that runs moves the pointer. Of several calls before
// it, the last one wins.
void GameState::SetMousePosition(std::int16_t x, std::int16_t y) {
    mouseTargetX_ = x;
    mouseTargetY_ = y;
    mouseMovePending_ = 1;
}
