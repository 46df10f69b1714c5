#pragma once
#include <cstdint>

// The interface sounds come with the services that play them.
#include "game/InterfaceSound.h"

// What the interface asks of the game object: the pointer, keys, buttons and wheel, and the
// sound effects and voices of the interface. The UI toolkit, the message window and the screens
// above them all read their input here. Every entry starts out on the game object; tests put
// their own in. An empty entry does nothing (and reads no input).
struct UiServices {
    void (*playSe)(std::int16_t se) = nullptr;
    void (*playVoice)(std::int16_t id, std::int16_t system) = nullptr;
    void (*getMousePosition)(std::int32_t& x, std::int32_t& y) = nullptr;
    void (*setMousePosition)(std::int16_t x, std::int16_t y) = nullptr;
    // DirectInput key code; non-zero when the key came up this frame.
    int (*isKeyReleased)(std::uint8_t code) = nullptr;
    // Non-zero when the key went down this frame or repeats.
    int (*isKeyTyped)(std::uint8_t code) = nullptr;
    // Mouse button 0 left, 1 right (which also answers to Escape); non-zero on a click.
    int (*isButtonClicked)(std::uint8_t button) = nullptr;
    int (*isMouseButtonHeld)(std::uint8_t button) = nullptr;
    int (*isMouseButtonRepeated)(std::uint8_t button) = nullptr;
    // 1 towards the user, -1 away, 0 none.
    std::int16_t (*wheelDirection)() = nullptr;

    // Every entry on the game object, as the program runs.
    static UiServices Game();
    // Fills the input entries with the game object's queries.
    void UseGameInput();
    // Plays the sound effects and voices through the game object.
    void UseGameSound();

    void PlaySe(std::int16_t se) const {
        if (playSe) playSe(se);
    }
    void PlayVoice(std::int16_t id, std::int16_t system) const {
        if (playVoice) playVoice(id, system);
    }
    void GetMousePosition(std::int32_t& x, std::int32_t& y) const {
        x = y = -1;
        if (getMousePosition) getMousePosition(x, y);
    }
    void SetMousePosition(std::int16_t x, std::int16_t y) const {
        if (setMousePosition) setMousePosition(x, y);
    }
    int IsKeyReleased(std::uint8_t code) const { return isKeyReleased ? isKeyReleased(code) : 0; }
    int IsKeyTyped(std::uint8_t code) const { return isKeyTyped ? isKeyTyped(code) : 0; }
    int IsButtonClicked(std::uint8_t button) const {
        return isButtonClicked ? isButtonClicked(button) : 0;
    }
    int IsMouseButtonHeld(std::uint8_t button) const {
        return isMouseButtonHeld ? isMouseButtonHeld(button) : 0;
    }
    int IsMouseButtonRepeated(std::uint8_t button) const {
        return isMouseButtonRepeated ? isMouseButtonRepeated(button) : 0;
    }
    std::int16_t WheelDirection() const { return wheelDirection ? wheelDirection() : 0; }
};

extern UiServices uiServices;
