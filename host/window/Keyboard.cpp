#include "host/window/Keyboard.h"

#include <SDL.h>

#include <cstring>

namespace host {
namespace {

std::uint8_t testKeys[256];

// SDL scancode -> virtual-key code, for the keys a player can press.
struct ScanToVk {
    SDL_Scancode scan;
    std::uint8_t vk;
};

constexpr ScanToVk ScanTable[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_TAB, 0x09},      {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},  {SDL_SCANCODE_PAUSE, 0x13},    {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},    {SDL_SCANCODE_SPACE, 0x20},    {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},  {SDL_SCANCODE_END, 0x23},      {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},      {SDL_SCANCODE_UP, 0x26},       {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},      {SDL_SCANCODE_INSERT, 0x2D},   {SDL_SCANCODE_DELETE, 0x2E},
    {SDL_SCANCODE_LGUI, 0x5B},      {SDL_SCANCODE_RGUI, 0x5C},     {SDL_SCANCODE_APPLICATION, 0x5D},
    {SDL_SCANCODE_KP_0, 0x60},      {SDL_SCANCODE_KP_1, 0x61},     {SDL_SCANCODE_KP_2, 0x62},
    {SDL_SCANCODE_KP_3, 0x63},      {SDL_SCANCODE_KP_4, 0x64},     {SDL_SCANCODE_KP_5, 0x65},
    {SDL_SCANCODE_KP_6, 0x66},      {SDL_SCANCODE_KP_7, 0x67},     {SDL_SCANCODE_KP_8, 0x68},
    {SDL_SCANCODE_KP_9, 0x69},      {SDL_SCANCODE_KP_MULTIPLY, 0x6A}, {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_MINUS, 0x6D},  {SDL_SCANCODE_KP_PERIOD, 0x6E}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_LSHIFT, 0xA0},    {SDL_SCANCODE_RSHIFT, 0xA1},   {SDL_SCANCODE_LCTRL, 0xA2},
    {SDL_SCANCODE_RCTRL, 0xA3},     {SDL_SCANCODE_LALT, 0xA4},     {SDL_SCANCODE_RALT, 0xA5},
    {SDL_SCANCODE_MINUS, 0xBD},     {SDL_SCANCODE_EQUALS, 0xBB},   {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_BACKSLASH, 0xDC}, {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_GRAVE, 0xC0},   {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},    {SDL_SCANCODE_SLASH, 0xBF},    {SDL_SCANCODE_INTERNATIONAL3, 0xDC},
    {SDL_SCANCODE_INTERNATIONAL1, 0xE2},
};

}  // namespace

void ReadKeyboardState(std::uint8_t state[256]) {
    std::memset(state, 0, 256);
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        auto down = [&](SDL_Scancode s) { return s < count && keys[s]; };
        for (int i = 0; i < 26; ++i) {
            if (down(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i))) state['A' + i] = 0x80;
        }
        for (int i = 0; i < 9; ++i) {
            if (down(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i))) state['1' + i] = 0x80;
        }
        if (down(SDL_SCANCODE_0)) state['0'] = 0x80;
        for (int i = 0; i < 12; ++i) {
            if (down(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i))) state[0x70 + i] = 0x80;
        }
        for (const auto& e : ScanTable) {
            if (down(e.scan)) state[e.vk] = 0x80;
        }
        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        if (buttons & SDL_BUTTON_LMASK) state[0x01] = 0x80;
        if (buttons & SDL_BUTTON_RMASK) state[0x02] = 0x80;
        if (buttons & SDL_BUTTON_MMASK) state[0x04] = 0x80;
    }
    for (int i = 0; i < 256; ++i) state[i] |= testKeys[i];
    // The combined keys answer for either side.
    if (state[0xA0] | state[0xA1]) state[0x10] = 0x80;
    if (state[0xA2] | state[0xA3]) state[0x11] = 0x80;
    if (state[0xA4] | state[0xA5]) state[0x12] = 0x80;
}

void HoldTestKey(int virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256) testKeys[virtualKey] = down ? 0x80 : 0;
}

void ReleaseAllTestKeys() { std::memset(testKeys, 0, sizeof(testKeys)); }

}  // namespace host
