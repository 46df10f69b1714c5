#pragma once
#include <cstdint>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "host/image/ImageDecoder.h"

// Small drawing helpers of the demo picture builders.
namespace devkit {

host::image::Picture BlankPicture(int width, int height, std::uint32_t argb);
// Sets the pixels of a rectangle (no blending); the rectangle must lie inside the picture.
void FillRect(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t argb);
// A filled box with a one-pixel border.
void BorderedBox(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t fill,
                 std::uint32_t border);
// Each channel (alpha too) from a to b at t in 0..1, rounded.
std::uint32_t MixColour(std::uint32_t a, std::uint32_t b, float t);
// A caption in the game font centred in the box, over a soft shadow one pixel down and right.
// False when the font cannot be opened.
bool ShadowedCaption(host::image::Picture& picture, const std::string& utf8, int x, int y, int w,
                     int h, int cellHeight, std::uint32_t argb);
// The picture as a PNG entry of the archive.
bool PutPicture(ArchivePacker& packer, int number, const host::image::Picture& picture);

}  // namespace devkit
