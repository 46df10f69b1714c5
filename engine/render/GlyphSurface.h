#pragma once
#include <cstdint>

// Locked pixels of a texture's top level as the glyph renderer writes them: rows top to
// bottom, `pitch` bytes apart, each pixel a native-endian 32-bit 0xAARRGGBB value when the
// format is A8R8G8B8 (21), else a 16-bit A4R4G4B4 value 0xARGB.
struct GlyphSurface {
    std::uint8_t* bits = nullptr;
    std::int32_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t format = 0;
};
