#pragma once
#include <cstdint>

// Sound effects of the interface, by their number in the sound-effect table.
enum InterfaceSound : std::int16_t {
    SeOpen = 236,
    SeUnavailable = 237,
    SePick = 238,
    SeDone = 239,
    SeDemolished = 241,  // a facility torn down
    SePointed = 242,     // the pointer moved onto another card, squad or entry
    SeMarch = 251,       // a squad marker steps along its road
    SeReleased = 253,    // a unit let go from the army
    SeCancel = 254,
    SeCursor = 255,
};
