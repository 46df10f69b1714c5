#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host::image {

// A decoded picture: 0xAARRGGBB values, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Decodes a PNG, BMP, TGA or JPEG file held in memory. The size is the image's own; pictures
// without alpha get alpha 255. False for data that is no image of those kinds.
bool Decode(const void* data, std::size_t size, Picture& out);

// Writes the picture into pixels of a texture format (top bits of each channel, no
// dithering), `pitch` bytes per row. False for a format the device does not know.
bool Convert(const Picture& picture, std::int32_t format, std::uint8_t* pixels, int pitch);

}  // namespace host::image
