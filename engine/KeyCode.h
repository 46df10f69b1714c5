#pragma once
#include <cstdint>

// The game's key codes: DirectInput numbering, with the mouse buttons behind the keys.
enum KeyCode : std::uint8_t {
    KeyEscape = 1,
    Key1 = 2,
    Key2 = 3,
    Key3 = 4,
    Key4 = 5,
    Key5 = 6,
    Key6 = 7,
    KeyR = 19,
    KeyEnter = 28,
    KeyCtrl = 29,  // reads either Ctrl key
    KeyS = 31,
    KeyH = 35,
    KeyK = 37,
    KeyL = 38,
    KeyLeftShift = 42,
    KeyZ = 44,
    KeyX = 45,
    KeyC = 46,
    KeyNumpad4 = 75,
    KeyNumpad5 = 76,
    KeyNumpad6 = 77,
    KeyNumpad1 = 79,
    KeyNumpad2 = 80,
    KeyNumpad3 = 81,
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
    MouseMiddle = 2,
};
