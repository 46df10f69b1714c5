/*
 * Compares each keyboard reading with the one before and derives pressed, released, held and
 * repeated flags for 256 virtual keys. Queries use DirectInput codes, which Lookup turns into an
 * index through DikToVkTable; mouse buttons take the same way as codes 240 to 243. SetWindow has
 * to come after Init, which forgets the window, because without one Update clears the key arrays
 * and reads nothing. The wheel is kept apart: OnMouseWheel stores it and TakeWheel empties it.
 */
#include "engine/platform/InputManager.h"

#include <cstring>

#include "host/os/Clock.h"
#include "host/window/Keyboard.h"

namespace {

constexpr std::uint8_t Unmapped = 0x30;  // the digit 0 key: what an unmapped code reads

// Builds the table at compile time. The default fill must come first, since the later lines
// overwrite single entries; a code that none of them names, such as 26, keeps Unmapped.
struct TableBuilder {
    std::uint8_t t[244];
    constexpr TableBuilder() : t() {
        for (auto& v : t) v = Unmapped;
        // These codes lead to slot 0 of the key arrays and so do not follow the digit 0 key as
        // other unnamed codes do.
        t[0] = t[202] = t[238] = t[239] = 0;
        // Maps consecutive codes to consecutive virtual keys, both ends included: run(2, 10, 0x31)
        // gives 0x31 for code 2 and 0x39 for code 10.
        auto run = [this](int from, int to, int vk) {
            for (int k = from; k <= to; ++k) t[k] = static_cast<std::uint8_t>(vk + (k - from));
        };
        t[1] = 0x1B;
        run(2, 10, 0x31);
        // Code 11 cannot join the run above, which would give it 0x3A.
        t[11] = 0x30;
        t[12] = 0x2D;
        t[13] = 0x3D;
        t[14] = 0x08;
        t[15] = 0x09;
        t[16] = 0x51;
        t[17] = 0x57;
        t[18] = 0x45;
        t[19] = 0x52;
        t[20] = 0x54;
        t[21] = 0x59;
        t[22] = 0x55;
        t[23] = 0x49;
        t[24] = 0x4F;
        t[25] = 0x50;
        t[28] = 0x0D;
        t[29] = 0x11;
        t[30] = 0x41;
        t[31] = 0x53;
        t[32] = 0x44;
        run(33, 35, 0x46);
        run(36, 38, 0x4A);
        t[39] = 0x22;
        t[42] = 0x10;
        t[43] = 0x5C;
        t[44] = 0x5A;
        t[45] = 0x58;
        t[46] = 0x43;
        t[47] = 0x56;
        t[48] = 0x42;
        t[49] = 0x4E;
        t[50] = 0x4D;
        t[51] = 0x2C;
        t[52] = 0x2E;
        t[53] = 0x2F;
        t[54] = 0x10;
        t[55] = 0x6A;
        t[56] = 0xA4;
        t[57] = 0x20;
        t[58] = 0x14;
        run(59, 68, 0x70);
        t[69] = 0x90;
        t[70] = 0x91;
        run(71, 73, 0x67);
        t[74] = 0x6D;
        run(75, 77, 0x64);
        t[78] = 0x6B;
        run(79, 81, 0x61);
        t[82] = 0x60;
        t[83] = 0x6E;
        t[87] = 0x7A;
        t[88] = 0x7B;
        run(100, 102, 0x7C);
        t[112] = 0x15;
        t[121] = 0x1C;
        t[125] = 0x5C;
        t[146] = 0x2E;
        t[147] = 0x5F;
        t[148] = 0x19;
        t[157] = 0x11;
        t[181] = 0x6F;
        t[184] = 0xA5;
        t[197] = 0x13;
        t[199] = 0x24;
        t[200] = 0x26;
        t[201] = 0x21;
        t[203] = 0x25;
        t[205] = 0x27;
        t[207] = 0x23;
        t[208] = 0x28;
        t[209] = 0x22;
        t[210] = 0x2D;
        t[211] = 0x2E;
        run(219, 221, 0x5B);
        // Mouse queries arrive as 240 + button. Virtual key 3 is not a mouse button, so the third
        // one jumps to 4, and button 3 reads slot 0.
        t[240] = 0x01;
        t[241] = 0x02;
        t[242] = 0x04;
        t[243] = 0;
    }
};

constexpr TableBuilder BuiltTable{};

// Auto-repeat: first after this long held, then every (RepeatDelay - RepeatRewind) ms.
constexpr std::uint32_t RepeatDelay = 1000;
constexpr std::uint32_t RepeatRewind = 967;

}  // namespace

const std::uint8_t (&DikToVkTable)[244] = BuiltTable.t;

void InputManager::ClearAll() {
    ClearKeyboard();
    ClearMouse();
    ClearJoystick();
}

int InputManager::Lookup(const std::uint8_t* array, std::uint8_t code) const {
    // Codes past the table's end name no key.
    if (keyboardSource_ == 1) return code < 244 ? array[DikToVkTable[code]] : 0;
    return 0;  // the device source is not built: its arrays stay clear
}

int InputManager::TestKey(std::uint8_t code, std::int16_t mode) {
    switch (mode) {
        case 0:
            return KeyRepeat(code);
        case 1:
            return KeyReleased(code);
        case 2:
            return KeyPressed(code);
        case 3:
            return KeyHeld(code);
        default:
            return 0;
    }
}

int InputManager::Update() {
    // A source that returns 0 gave no reading; clearing it keeps the last frame's flags from being
    // seen a second time.
    if (!UpdateKeyboard()) ClearKeyboard();
    if (!UpdateMouse()) ClearMouse();
    if (!UpdateJoystick()) ClearJoystick();
    return 0;
}

int InputManager::KeyRepeat(std::uint8_t code) {
    return Lookup(keyRepeat_, code);
}
int InputManager::KeyReleased(std::uint8_t code) {
    return Lookup(keyReleased_, code);
}
int InputManager::KeyPressed(std::uint8_t code) {
    return Lookup(keyPressed_, code);
}
int InputManager::KeyHeld(std::uint8_t code) {
    return Lookup(keyState_, code);
}

int InputManager::TestMouseButton(std::uint8_t button, std::int16_t mode) {
    switch (mode) {
        case 0:
            return MouseRepeat(button);
        case 1:
            return MouseReleased(button);
        case 2:
            return MousePressed(button);
        case 3:
            return MouseHeld(button);
        default:
            return 0;
    }
}

// With the keyboard-state source the mouse buttons live in the key arrays.
int InputManager::MouseRepeat(std::uint8_t button) {
    // The range test comes before the narrowing cast: 240 + 16 would otherwise wrap round to code
    // 0.
    return button < 4 ? Lookup(keyRepeat_, static_cast<std::uint8_t>(240 + button)) : 0;
}
int InputManager::MouseReleased(std::uint8_t button) {
    return button < 4 ? Lookup(keyReleased_, static_cast<std::uint8_t>(240 + button)) : 0;
}
int InputManager::MousePressed(std::uint8_t button) {
    return button < 4 ? Lookup(keyPressed_, static_cast<std::uint8_t>(240 + button)) : 0;
}
int InputManager::MouseHeld(std::uint8_t button) {
    return button < 4 ? Lookup(keyState_, static_cast<std::uint8_t>(240 + button)) : 0;
}

std::int16_t InputManager::TakeWheel() {
    // The sign is turned round, so a stored 1 is returned as -1. Taking the value empties it, and
    // a second call returns 0 until the wheel moves again.
    std::int16_t n = static_cast<std::int16_t>(-wheelNotches_);
    wheelNotches_ = 0;
    return n;
}

void InputManager::OnMouseWheel(std::uint32_t wParam, std::uint32_t) {
    // The high half is a signed delta with 120 to a notch: 0xFF880000 gives -120 and so -1.
    auto delta = static_cast<std::int16_t>(wParam >> 16);
    wheelNotches_ = static_cast<std::int16_t>(delta / 120);
}

int InputManager::UpdateKeyboard() {
    if (!window_) return 0;
    std::uint8_t now[256];
    if (keyboardSource_ == 1) {
        host::ReadKeyboardState(now);
    } else {
        return 0;
    }
    for (int i = 0; i < 256; ++i) {
        // Only the top bit tells that a key is down; the other bits are dropped so that they
        // cannot look like a change.
        std::uint8_t n = now[i] & 0x80;
        std::uint8_t o = keyState_[i];
        // Old 0 and new 0x80 set pressed, old 0x80 and new 0 set released, and two equal readings
        // set neither.
        keyPressed_[i] = n & ~o & 0x80;
        keyReleased_[i] = o & ~n & 0x80;
        now[i] = n;
    }
    // The unsigned difference below stays right when the clock wraps: from 0xFFFFFF00 to 0x2E8 is
    // still 1000 ms.
    std::uint32_t t = host::NowMs();
    for (int i = 0; i < 256; ++i) {
        keyRepeat_[i] = keyPressed_[i];
        // The timer restarts unless the key was down in both readings, so it holds the moment of
        // the press for as long as the key stays down.
        if (!keyState_[i] || !now[i]) {
            keyTimers_[i] = t;
        } else if (t - keyTimers_[i] >= RepeatDelay) {
            // Moving the timer to 967 ms ago leaves 33 ms to the next repeat: one at 5000 sets it
            // to 4033, and the next is due at 5033.
            keyTimers_[i] = t - RepeatRewind;
            keyRepeat_[i] = 0x80;
        }
    }
    // Copied last, because both loops compare against the previous reading.
    std::memcpy(keyState_, now, sizeof(keyState_));
    return 1;
}

int InputManager::UpdateMouse() {
    // The buttons were already read together with the keys, so there is nothing more to do for
    // source 1.
    return keyboardSource_ == 1 ? 1 : 0;
}

int InputManager::UpdateJoystick() {
    return 0;
}

void InputManager::ClearKeyboard() {
    std::memset(keyTimers_, 0, sizeof(keyTimers_));
    std::memset(keyReleased_, 0, sizeof(keyReleased_));
    // With the old state gone, a key still down at the next update counts as newly pressed.
    std::memset(keyState_, 0, sizeof(keyState_));
    std::memset(keyPressed_, 0, sizeof(keyPressed_));
    std::memset(keyRepeat_, 0, sizeof(keyRepeat_));
}

void InputManager::ClearMouse() {}
void InputManager::ClearJoystick() {}

int InputManager::Init() {
    window_ = nullptr;
    ClearAll();
    return 1;
}

int InputManager::ReleaseDevices() {
    return 1;
}

void InputManager::SetKeyboardSource(std::int32_t source) {
    // Only source 1 is read. With another value UpdateKeyboard returns 0, the arrays are cleared
    // and every key and button query gives 0.
    keyboardSource_ = source;
}

std::int16_t InputManager::CreateDevices() {
    return window_ ? 0 : -1;
}

void InputManager::SetWindow(GameWindow* window) {
    // The pointer is borrowed and serves here only as a sign that a window exists; it is tested
    // for null but not followed.
    window_ = window;
}
