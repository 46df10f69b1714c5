/*
 * Translates SDL key and mouse events into a table indexed by Windows virtual-key code, where 0x80
 * means down and 0 means up. NoteKeyboardEvent keeps the table current from the event stream,
 * tests hold keys in a second table, and ReadKeyboardState merges both into the caller's array.
 */
#include "host/window/Keyboard.h"

#include <SDL.h>

#include <cstring>

#include "host/window/KeyboardEvents.h"

namespace host {
namespace {

// Keys and buttons as the window's events left them, and keys held by tests.
std::uint8_t eventKeys[256];
// Kept apart so that losing focus does not release keys held by a test.
std::uint8_t testKeys[256];

// SDL keycode -> virtual-key code for the keys that are not letters, digits or F-keys.
struct KeyToVk {
    SDL_Keycode key;
    std::uint8_t vk;
};

// Shift, Ctrl and Alt map to their left and right codes here; ReadKeyboardState derives the
// combined ones. Both Enter keys share one entry.
constexpr KeyToVk KeyTable[] = {
    {SDLK_BACKSPACE, 0x08},    {SDLK_TAB, 0x09},         {SDLK_RETURN, 0x0D},
    {SDLK_KP_ENTER, 0x0D},     {SDLK_PAUSE, 0x13},       {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, 0x1B},       {SDLK_SPACE, 0x20},       {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},     {SDLK_END, 0x23},         {SDLK_HOME, 0x24},
    {SDLK_LEFT, 0x25},         {SDLK_UP, 0x26},          {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},         {SDLK_INSERT, 0x2D},      {SDLK_DELETE, 0x2E},
    {SDLK_LGUI, 0x5B},         {SDLK_RGUI, 0x5C},        {SDLK_APPLICATION, 0x5D},
    {SDLK_KP_0, 0x60},         {SDLK_KP_1, 0x61},        {SDLK_KP_2, 0x62},
    {SDLK_KP_3, 0x63},         {SDLK_KP_4, 0x64},        {SDLK_KP_5, 0x65},
    {SDLK_KP_6, 0x66},         {SDLK_KP_7, 0x67},        {SDLK_KP_8, 0x68},
    {SDLK_KP_9, 0x69},         {SDLK_KP_MULTIPLY, 0x6A}, {SDLK_KP_PLUS, 0x6B},
    {SDLK_KP_MINUS, 0x6D},     {SDLK_KP_PERIOD, 0x6E},   {SDLK_KP_DIVIDE, 0x6F},
    {SDLK_NUMLOCKCLEAR, 0x90}, {SDLK_SCROLLLOCK, 0x91},  {SDLK_LSHIFT, 0xA0},
    {SDLK_RSHIFT, 0xA1},       {SDLK_LCTRL, 0xA2},       {SDLK_RCTRL, 0xA3},
    {SDLK_LALT, 0xA4},         {SDLK_RALT, 0xA5},        {SDLK_SEMICOLON, 0xBA},
    {SDLK_EQUALS, 0xBB},       {SDLK_COMMA, 0xBC},       {SDLK_MINUS, 0xBD},
    {SDLK_PERIOD, 0xBE},       {SDLK_SLASH, 0xBF},       {SDLK_BACKQUOTE, 0xC0},
    {SDLK_LEFTBRACKET, 0xDB},  {SDLK_BACKSLASH, 0xDC},   {SDLK_RIGHTBRACKET, 0xDD},
    {SDLK_QUOTE, 0xDE},
};

// Letters, digits and F-keys run in sequence in both numberings, so an offset is enough: SDLK_c
// gives 'A' + 2, or 0x43, and F5 gives 0x70 + 4, or 0x74. A key without a code gives 0, which
// NoteKeyboardEvent skips.
int VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 0x70 + (key - SDLK_F1);
    for (const auto& e : KeyTable) {
        if (e.key == key) return e.vk;
    }
    return 0;
}

}  // namespace

void NoteKeyboardEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (int vk = VirtualKeyOf(e.key.keysym.sym))
                eventKeys[vk] = e.type == SDL_KEYDOWN ? 0x80 : 0;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse buttons share the table with the keys, under codes 1, 2 and 4; other buttons
            // are ignored.
            int vk = e.button.button == SDL_BUTTON_LEFT     ? 0x01
                     : e.button.button == SDL_BUTTON_RIGHT  ? 0x02
                     : e.button.button == SDL_BUTTON_MIDDLE ? 0x04
                                                            : 0;
            if (vk) eventKeys[vk] = e.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0;
            break;
        }
        case SDL_WINDOWEVENT:
            // Keys released while the window had no focus never arrive.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                std::memset(eventKeys, 0, sizeof(eventKeys));
            break;
        default:
            break;
    }
}

void ReadKeyboardState(std::uint8_t state[256]) {
    // A key is down when either source holds it, so a real key release does not lift a key held by
    // a test.
    for (int i = 0; i < 256; ++i) state[i] = eventKeys[i] | testKeys[i];
    // The combined keys answer for either side.
    if (state[0xA0] | state[0xA1]) state[0x10] = 0x80;
    // Set in the caller's copy only, so a combined key goes up once both sides are up: with 0xA2
    // and 0xA3 held, releasing one still leaves 0x11 down.
    if (state[0xA2] | state[0xA3]) state[0x11] = 0x80;
    if (state[0xA4] | state[0xA5]) state[0x12] = 0x80;
}

void HoldTestKey(int virtualKey, bool down) {
    // Codes outside the table are ignored. The key stays down until it is released here or by
    // ReleaseAllTestKeys.
    if (virtualKey >= 0 && virtualKey < 256) testKeys[virtualKey] = down ? 0x80 : 0;
}

void ReleaseAllTestKeys() {
    // Keys held through window events are not touched.
    std::memset(testKeys, 0, sizeof(testKeys));
}

}  // namespace host
