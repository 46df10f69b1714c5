#pragma once
#include <array>
#include <cstdint>

// The animation command language: opcodes, their packed lengths and their names, shared by the
// script expansion, the animation player and the devkit's animation assembler. Kept to
// constants so that the devkit can use them without linking the game.

// Opcodes 0..52 have names; only 1..52 are commands (0 names none).
constexpr int AnimOpcodeCount = 53;
// The length table has one more entry (53, length 0) than there are names.
constexpr int AnimLengthTableSize = 54;
// Words of an expanded command record: opcode, frame and six operands.
constexpr int AnimCommandWords = 8;
// The longest packed command: opcode, frame and five operands (w7 is never filled).
constexpr int AnimMaxPackedWords = 7;
// Animated objects of a player; object operands name 0..19.
constexpr int AnimObjectCount = 20;

enum class AnimOpcode : std::int16_t {
    DRAW_NONE = 0,
    DRAW_ON = 1,
    DRAW_OFF = 2,
    POS = 3,
    IDO = 4,
    TEXTURE_CHANGE = 5,
    END = 6,
    ROTATE = 7,
    ROTATE_KEIZOKU = 8,
    SCALE = 9,
    SCALE_KEIZOKU = 10,
    TOUMEIDO = 11,
    TOUMEIDO_KEIZOKU = 12,
    DRAW_MODE = 13,
    COLOR_MODE = 14,
    FILTER_MODE = 15,
    BG_SCROLL_SPEED = 16,
    BG_SCROLL_KASOKU = 17,
    BG_SCROLL_STOP = 18,
    BG_SCROLL_ICHI = 19,
    BG_DRAW_ON = 20,
    BG_DRAW_OFF = 21,
    BG_FADE_IN = 22,
    BG_FADE_OUT = 23,
    BG_FADE_IN_LIMIT = 24,
    BG_FADE_OUT_LIMIT = 25,
    BGM_PLAY = 26,
    CAMERA_EYE_POS = 27,
    CAMERA_AT_POS = 28,
    CAMERA_EYE_KAKUDO = 29,
    CAMERA_AT_KAKUDO = 30,
    CAMERA_EYE_KYORI = 31,
    CAMERA_AT_KYORI = 32,
    CHANGE_FACE = 33,
    DRAW_MESSAGE = 34,
    KAGE_ON = 35,
    KAGE_OFF = 36,
    TEXTURE_CHANGE_KEIZOKU = 37,
    KOUKA_TIMING = 38,
    SOUTAI_TRANSLATE = 39,
    REPEAT = 40,
    PAUSE = 41,
    TEXTURE_CHANGE_REPEAT = 42,
    CENTER = 43,
    GAMEN_YURASHI = 44,
    CAMERA_RESET = 45,
    CAMERA_KAKUDO_KEIZOKU = 46,
    CAMERA_IDO = 47,
    SE_PLAY = 48,
    ZBUFFER_MODE = 49,
    SHINPUKU = 50,
    SE_PLAY_LOOP = 51,
    SE_PLAY_STOP = 52,
};

// Packed length of each opcode in words, opcode and frame included; 0 where no command is.
inline constexpr std::array<std::int16_t, AnimLengthTableSize> AnimOpcodeLengths = {
    0, 3, 3, 6, 7, 4, 2, 6, 7, 6,  // 0-9
    7, 4, 5, 4, 4, 4, 4, 4, 2, 4,  // 10-19
    2, 2, 3, 3, 4, 4, 3, 5, 5, 5,  // 20-29
    5, 3, 3, 3, 4, 3, 3, 6, 6, 7,  // 30-39
    2, 2, 7, 5, 4, 2, 6, 6, 3, 4,  // 40-49
    7, 3, 3, 0,                    // 50-53
};

// The command names, as scripts and tools spell them.
inline constexpr std::array<const char*, AnimOpcodeCount> AnimOpcodeNames = {
    "DRAW_NONE",
    "DRAW_ON",
    "DRAW_OFF",
    "POS",
    "IDO",
    "TEXTURE_CHANGE",
    "END",
    "ROTATE",
    "ROTATE_KEIZOKU",
    "SCALE",
    "SCALE_KEIZOKU",
    "TOUMEIDO",
    "TOUMEIDO_KEIZOKU",
    "DRAW_MODE",
    "COLOR_MODE",
    "FILTER_MODE",
    "BG_SCROLL_SPEED",
    "BG_SCROLL_KASOKU",
    "BG_SCROLL_STOP",
    "BG_SCROLL_ICHI",
    "BG_DRAW_ON",
    "BG_DRAW_OFF",
    "BG_FADE_IN",
    "BG_FADE_OUT",
    "BG_FADE_IN_LIMIT",
    "BG_FADE_OUT_LIMIT",
    "BGM_PLAY",
    "CAMERA_EYE_POS",
    "CAMERA_AT_POS",
    "CAMERA_EYE_KAKUDO",
    "CAMERA_AT_KAKUDO",
    "CAMERA_EYE_KYORI",
    "CAMERA_AT_KYORI",
    "CHANGE_FACE",
    "DRAW_MESSAGE",
    "KAGE_ON",
    "KAGE_OFF",
    "TEXTURE_CHANGE_KEIZOKU",
    "KOUKA_TIMING",
    "SOUTAI_TRANSLATE",
    "REPEAT",
    "PAUSE",
    "TEXTURE_CHANGE_REPEAT",
    "CENTER",
    "GAMEN_YURASHI",
    "CAMERA_RESET",
    "CAMERA_KAKUDO_KEIZOKU",
    "CAMERA_IDO",
    "SE_PLAY",
    "ZBUFFER_MODE",
    "SHINPUKU",
    "SE_PLAY_LOOP",
    "SE_PLAY_STOP",
};

constexpr std::int16_t AnimOpcodeNumber(AnimOpcode op) {
    return static_cast<std::int16_t>(op);
}

// The packed length in words of a command's opcode, or 0 when the opcode names no command
// (0, 53, anything outside the table): a script holding one cannot be read on.
constexpr int AnimPackedLength(std::int32_t opcode) {
    return opcode >= 0 && opcode < AnimLengthTableSize ? AnimOpcodeLengths[opcode] : 0;
}
