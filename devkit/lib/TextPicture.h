#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/image/ImageDecoder.h"

namespace devkit {

// A picture with a line of text drawn in the game's font (UTF-8 in, drawn from Shift-JIS
// codes as the game draws them), on a field of `background`, as a PNG file. The text starts at
// (x, y) of the picture; an empty vector when the font cannot be opened.
std::vector<std::uint8_t> TextPicture(const std::string& utf8, int width, int height,
                                      int cellHeight, int x, int y, std::uint32_t textArgb,
                                      std::uint32_t background);

// Draws a line of text in the game's font at a cell height into `picture`, its cell's top-left
// at (x, y), laid over what is there (source over), so that text on a filled shape keeps its
// smooth edges. Pixels outside the picture are left out. False when the font cannot be opened
// or the text has no Shift-JIS form.
bool DrawText(host::image::Picture& picture, const std::string& utf8, int cellHeight, int x, int y,
              std::uint32_t textArgb);

// The same line centred in the box (x, y, width, height) by its advances and the cell height.
bool DrawTextCentred(host::image::Picture& picture, const std::string& utf8, int cellHeight, int x,
                     int y, int width, int height, std::uint32_t textArgb);

// How far the pen moves over the line, in pixels; -1 when it cannot be drawn (as DrawText).
int TextAdvance(const std::string& utf8, int cellHeight);

// Lays `argb` over the pixel (x, y) with its alpha scaled by coverage/255 (source over,
// straight alpha). Pixels outside the picture are left out.
void BlendPixel(host::image::Picture& picture, int x, int y, std::uint32_t argb,
                int coverage = 255);

}  // namespace devkit
