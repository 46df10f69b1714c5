/*
 * Maps an animation opcode to the function that carries it out. The opcode itself is the index
 * into a constant array, so the rows must stay in opcode order: a row dropped from the middle
 * would shift the later commands by one, and one dropped from the end would leave a null entry
 * without a compile error. AnimHandlerOf is the way in from outside, as the array is local to this
 * file.
 */
#include <array>

#include "battle/AnimCommands.h"

namespace {

using namespace animcmd;

// The command handlers by opcode; 0 names no command.
constexpr std::array<AnimCommandHandler, AnimOpcodeCount> Handlers = {
    nullptr,               // 0 DRAW_NONE
    DrawOn,                // 1
    DrawOff,               // 2
    Pos,                   // 3
    Ido,                   // 4
    TextureChange,         // 5
    End,                   // 6
    Rotate,                // 7
    RotateKeizoku,         // 8
    Scale,                 // 9
    ScaleKeizoku,          // 10
    Toumeido,              // 11
    ToumeidoKeizoku,       // 12
    DrawMode,              // 13
    ColorMode,             // 14
    FilterMode,            // 15
    BgScrollSpeed,         // 16
    BgScrollKasoku,        // 17
    BgScrollStop,          // 18
    BgScrollIchi,          // 19
    BgDrawOn,              // 20
    BgDrawOff,             // 21
    BgFadeIn,              // 22
    BgFadeOut,             // 23
    BgFadeInLimit,         // 24
    BgFadeOutLimit,        // 25
    BgmPlay,               // 26
    CameraEyePos,          // 27
    CameraAtPos,           // 28
    CameraEyeKakudo,       // 29
    CameraAtKakudo,        // 30
    CameraEyeKyori,        // 31
    CameraAtKyori,         // 32
    ChangeFace,            // 33
    DrawMessage,           // 34
    KageOn,                // 35
    KageOff,               // 36
    TextureChangeKeizoku,  // 37
    KoukaTiming,           // 38
    SoutaiTranslate,       // 39
    Repeat,                // 40
    Pause,                 // 41
    TextureChangeRepeat,   // 42
    Center,                // 43
    GamenYurashi,          // 44
    CameraReset,           // 45
    CameraKakudoKeizoku,   // 46
    CameraIdo,             // 47
    SePlay,                // 48
    ZbufferMode,           // 49
    Shinpuku,              // 50
    SePlayLoop,            // 51
    SePlayStop,            // 52
};

}  // namespace

// Null comes from two places: opcode 0 finds the empty first row, while -1 or 53 fails the range
// test before the array is touched. The caller has to test the result before calling it; 52 gives
// SePlayStop.
AnimCommandHandler AnimHandlerOf(std::int32_t opcode) {
    return opcode >= 0 && opcode < AnimOpcodeCount ? Handlers[opcode] : nullptr;
}
