#pragma once
#include <cstdint>

// Pixel layouts of the texture and back-buffer formats, as 0xAARRGGBB values.
namespace host::gpu {

// Bytes per pixel of a format the device supports, 0 for any other.
int BytesPerPixel(std::int32_t format);
// Whether the format carries an alpha channel.
bool HasAlpha(std::int32_t format);
// Reads one pixel as 0xAARRGGBB (alpha 0xFF for formats without alpha).
std::uint32_t ReadPixel(std::int32_t format, const std::uint8_t* pixel);
// Writes one 0xAARRGGBB value, dropping the bits the format does not keep.
void WritePixel(std::int32_t format, std::uint32_t argb, std::uint8_t* pixel);

}  // namespace host::gpu
