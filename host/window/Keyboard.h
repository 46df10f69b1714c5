#pragma once
#include <cstdint>

namespace host {

// The virtual-key codes the test hooks and the mouse buttons go by.
enum VirtualKey : int {
    VkLeftButton = 0x01,
    VkRightButton = 0x02,
    VkMiddleButton = 0x04,
    VkEnter = 0x0D,
    VkEscape = 0x1B,
    VkUp = 0x26,
    VkDown = 0x28,
};

// Fills 256 bytes indexed by virtual-key code with 0x80 for every key or mouse button that is
// down now (the mouse buttons sit at 1 left, 2 right and 4 middle; the combined Shift, Ctrl
// and Alt keys at 0x10, 0x11 and 0x12 answer for either side).
void ReadKeyboardState(std::uint8_t state[256]);

// Tests hold keys by virtual-key code; held keys are added to what the keyboard says.
void HoldTestKey(int virtualKey, bool down);
void ReleaseAllTestKeys();

}  // namespace host
