#pragma once
#include <cstdint>

// What the UI toolkit asks of the game object: the pointer, keys and buttons, and the sound
// effects of the interface. Every entry starts out on the game object; tests put their own in.
// An empty entry does nothing (and reads no input).
struct UiServices {
    void (*playSe)(std::int16_t se) = nullptr;
    void (*getMousePosition)(std::int32_t& x, std::int32_t& y) = nullptr;
    void (*setMousePosition)(std::int16_t x, std::int16_t y) = nullptr;
    // DirectInput key code; non-zero when the key came up this frame.
    int (*isKeyReleased)(std::uint8_t code) = nullptr;
    // Mouse button 0 left, 1 right (which also answers to Escape); non-zero on a click.
    int (*isButtonClicked)(std::uint8_t button) = nullptr;

    // Fills the input entries with the game object's queries.
    void UseGameInput();
    // Plays the sound effects through the game object.
    void UseGameSound();

    void PlaySe(std::int16_t se) const {
        if (playSe) playSe(se);
    }
    void GetMousePosition(std::int32_t& x, std::int32_t& y) const {
        x = y = -1;
        if (getMousePosition) getMousePosition(x, y);
    }
    void SetMousePosition(std::int16_t x, std::int16_t y) const {
        if (setMousePosition) setMousePosition(x, y);
    }
    int IsKeyReleased(std::uint8_t code) const { return isKeyReleased ? isKeyReleased(code) : 0; }
    int IsButtonClicked(std::uint8_t button) const {
        return isButtonClicked ? isButtonClicked(button) : 0;
    }
};

extern UiServices uiServices;

// Sound effects of the interface.
constexpr std::int16_t SeOpen = 236;
constexpr std::int16_t SeUnavailable = 237;
constexpr std::int16_t SePick = 238;
constexpr std::int16_t SeDone = 239;
constexpr std::int16_t SeCancel = 254;
constexpr std::int16_t SeCursor = 255;
