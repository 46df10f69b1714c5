#pragma once
#include <cstdint>
#include <vector>

namespace devkit {

// A placeholder picture of our own: a coloured field with a frame and its picture number
// written large in the middle, as a PNG file.
std::vector<std::uint8_t> PlaceholderPicture(int number, int width, int height, std::uint32_t argb);

}  // namespace devkit
