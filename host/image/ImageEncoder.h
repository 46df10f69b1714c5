#pragma once
#include <cstdint>
#include <vector>

#include "host/image/ImageDecoder.h"

namespace host::image {

// Encodes a picture as an image file in memory (for the data builders and tests).
enum class FileKind { Png, Bmp, Tga, Jpeg };
std::vector<std::uint8_t> Encode(const Picture& picture, FileKind kind);

}  // namespace host::image
