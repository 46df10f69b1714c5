#pragma once
#include <cstdint>
#include <string>

// Writes 8-bit RGBA pixels (rows top to bottom) as a PNG, to look at what a test rendered.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba);

// Writes back-buffer pixels (0xXXRRGGBB, rows top to bottom) as an opaque PNG.
bool WriteFramePng(const std::string& path, int width, int height, const std::uint32_t* xrgb);
