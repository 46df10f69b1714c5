#pragma once
#include <cstdint>

// A system-memory picture registered with the panel manager for images and ornaments.
struct PictureSlot {
    std::int16_t texture = -1;  // system-memory source
    std::int16_t kind = 0;      // 1 loaded by the manager, 2 restore source of a caller's texture
    std::int16_t inUse = 0;
    std::int16_t vramCopy = -1;  // index of its VRAM copy record
};

// The square video-memory texture that a picture slot's images and ornaments show.
struct VramCopy {
    std::int16_t texture = -1;
    std::int16_t inUse = 0;
    std::int16_t owner = -1;  // picture slot
};
