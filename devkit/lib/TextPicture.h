#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace devkit {

// A picture with a line of text drawn in the game's font (UTF-8 in, drawn from Shift-JIS
// codes as the game draws them), on a field of `background`, as a PNG file. The text starts at
// (x, y) of the picture; an empty vector when the font cannot be opened.
std::vector<std::uint8_t> TextPicture(const std::string& utf8, int width, int height, int cellHeight,
                                      int x, int y, std::uint32_t textArgb, std::uint32_t background);

}  // namespace devkit
