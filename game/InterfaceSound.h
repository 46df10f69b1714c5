#pragma once
#include <cstdint>

// Sound effects of the interface, by their number in the sound-effect table.
enum InterfaceSound : std::int16_t {
    SeOpen = 236,
    SeUnavailable = 237,
    SePick = 238,
    SeDone = 239,
    SeCancel = 254,
    SeCursor = 255,
};
