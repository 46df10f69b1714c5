#pragma once
#include <cstdint>

// The game's key codes: DirectInput numbering, with the mouse buttons behind the keys.
enum KeyCode : std::uint8_t {
    KeyEscape = 1,
    KeyEnter = 28,
    KeyCtrl = 29,  // reads either Ctrl key
    KeyZ = 44,
    KeyX = 45,
    KeyC = 46,
    KeyShowAll = 128,
    KeyUp = 200,
    KeyLeft = 203,
    KeyRight = 205,
    KeyDown = 208,
    KeyMouseLeft = 240,
    KeyMouseRight = 241,
};

// Mouse buttons as the game object's button queries take them.
enum MouseButton : std::uint8_t {
    MouseLeft = 0,
    MouseRight = 1,
};
