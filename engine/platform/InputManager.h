#pragma once
#include <cstdint>

class GameWindow;

// DirectInput key code -> virtual-key code; entries 240..243 serve mouse buttons 0..3.
extern const std::uint8_t (&DikToVkTable)[244];

// Turns the keyboard and the mouse buttons into per-frame states that the game queries by
// DirectInput key code in one of four modes: 0 pressed or auto-repeated, 1 released in this
// frame, 2 pressed in this frame, 3 held.
class InputManager {
  public:
    InputManager() = default;
    virtual ~InputManager() { ReleaseDevices(); }

    virtual void ClearAll();
    virtual int TestKey(std::uint8_t code, std::int16_t mode);
    virtual int Update();
    virtual int KeyRepeat(std::uint8_t code);
    virtual int KeyReleased(std::uint8_t code);
    virtual int KeyPressed(std::uint8_t code);
    virtual int KeyHeld(std::uint8_t code);
    virtual int TestMouseButton(std::uint8_t button, std::int16_t mode);
    virtual int MouseRepeat(std::uint8_t button);
    virtual int MouseReleased(std::uint8_t button);
    virtual int MousePressed(std::uint8_t button);
    virtual int MouseHeld(std::uint8_t button);
    virtual std::int16_t TakeWheel();
    virtual void OnMouseWheel(std::uint32_t wParam, std::uint32_t lParam);
    virtual int UpdateKeyboard();
    virtual int UpdateMouse();
    virtual int UpdateJoystick();
    virtual void ClearKeyboard();
    virtual void ClearMouse();
    virtual void ClearJoystick();
    virtual int Init();
    virtual int ReleaseDevices();
    virtual void SetKeyboardSource(std::int32_t source);
    virtual std::int16_t CreateDevices();
    virtual void SetWindow(GameWindow* window);

  private:
    // Index into the key arrays for a key code and mode, with the keyboard-state source.
    int Lookup(const std::uint8_t* array, std::uint8_t code) const;

    std::int16_t wheelNotches_ = 0;
    std::int32_t keyboardSource_ = 1;
    std::uint32_t keyTimers_[256] = {};
    std::uint8_t keyReleased_[256] = {};
    std::uint8_t keyState_[256] = {};
    std::uint8_t keyPressed_[256] = {};
    std::uint8_t keyRepeat_[256] = {};
    GameWindow* window_ = nullptr;
};
