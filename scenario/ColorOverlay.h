#pragma once
#include <cstdint>

// One of the story scene's two full-screen colour quads, as kept in the save block so that a
// loaded game shows it again. Its layout is part of the stored block.
struct ColorOverlay {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    std::int16_t blendMode = 0;  // 1 opaque, 2 alpha, 3 additive
    std::int16_t shown = 0;
};
static_assert(sizeof(ColorOverlay) == 8, "a colour overlay record is 8 bytes");
