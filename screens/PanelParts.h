#pragma once
#include <cstdint>

// The parts the menu screens make on their panels: made once, hidden, and shown when a screen
// fills them.

// An image cut from the slot's picture at (cx, cy, w, h), placed at (x, y) by its anchor.
std::int16_t HiddenImage(std::int16_t panel, std::int16_t slot, float cx, float cy, float w,
                         float h, float x, float y, std::int16_t anchor);
// A digit label on the panel at (x, y), showing "0" until it is set.
std::int16_t HiddenDigitLabel(std::int16_t panel, float x, float y, std::int16_t anchor,
                              std::int16_t align);
// Copies the whole of a loaded picture, clipped to w x h and to the picture's size, into the
// texture dst at (x, y); nothing for a missing picture or texture.
void CopyPicture(std::int16_t dst, int x, int y, std::int16_t picture, int w, int h);
// Whether the pointer is on the shown image of the panel.
bool PointerOn(std::int16_t panel, std::int16_t image);
