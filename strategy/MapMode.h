#pragma once
#include <cstdint>

// The strategy map's states. A mode's handler runs once a frame with a frame counter that
// starts at 0; the mode ends by requesting another, directly or through the next queued event.
enum MapMode : std::int16_t {
    MAP_MODE_NONE = 0,
    MAP_MODE_RUN_SCRIPT = 1,
    MAP_MODE_TURN = 2,
    MAP_MODE_PHASE_BANNER = 3,
    MAP_MODE_END_MAP = 4,
    MAP_MODE_LEAVE = 5,
    MAP_MODE_HIGHLIGHT_NODE = 6,
    MAP_MODE_SQUAD_MARKER = 7,
    MAP_MODE_SQUAD_APPEARS = 8,
    MAP_MODE_SQUAD_LEAVES = 9,
    MAP_MODE_BATTLE_SETUP = 10,
    MAP_MODE_INFO_POPUP = 11,
    MAP_MODE_EVALUATE_RULES = 12,
    MAP_MODE_CHOICE = 13,
    MAP_MODE_PICTURE = 14,
    MAP_MODE_CLEARED = 15,
    MAP_MODE_RESULT = 16,
    MAP_MODE_BRIGHTNESS = 17,
    MAP_MODE_FLASH_SQUADS = 18,
    MAP_MODE_CAMERA = 19,
    MAP_MODE_SWITCH_STAGE = 20,
    MAP_MODE_SAVE_PROMPT = 21,
    MAP_MODE_EFFECT = 22,
    MAP_MODE_SQUAD_VALUE = 23,
    MAP_MODE_BATTLE_REQUEST = 24,
    MAP_MODE_REST = 25,
};
constexpr int MapModeCount = 26;
