#pragma once
#include <cstdint>

// One numeral glyph of the panel manager's glyph pool.
struct DigitGlyph {
    std::int16_t sprite = -1;
    std::int16_t inUse = 0;
    std::int32_t code = 0;
};

// A short text of numeral glyph sprites, free on the screen or attached to a Panel.
struct DigitLabel {
    static constexpr int MaxGlyphs = 20;

    std::int16_t glyphs[MaxGlyphs] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::int16_t inUse = 0;
    std::int16_t count = 0;
    float advance = 0;
    float x = 0, y = 0;
    float originX = 0, originY = 0;
    float textWidth = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    std::int16_t font = 0;
    std::int16_t panel = -1;
    std::int16_t anchor = 0;  // attached: 1 frame corner, 0 content area
    std::int16_t blendMode = 1;
    std::int16_t colorOp = 1;
    std::int16_t filter = 1;
    std::int16_t alignment = 1;  // 0 text starts at the origin, 1 text ends there
    std::int16_t visible = 0;
    std::uint8_t alpha = 255, red = 0, green = 0, blue = 0;
};
