/*
 * Converts single pixels between the packed texture layouts, stored low byte first, and 32-bit
 * 0xAARRGGBB values. Reading widens each channel to 8 bits, writing keeps only its top bits, so a
 * value that has been written and read once survives further round trips unchanged. No state is
 * kept, and the caller must supply a pointer with BytesPerPixel bytes behind it. An unsupported
 * format has size 0, reads as 0 and writes nothing.
 */
#include "host/gpu/PixelFormat.h"

#include "host/gpu/GpuTypes.h"

namespace host::gpu {
namespace {

// Needs a value that fits in the given bits, and at least 4 of them, or one copy would not fill
// the gap. A 5-bit 16 becomes 128, then 128 | 4 = 132.
std::uint32_t Expand(std::uint32_t value, int bits) {
    // Replicates the top bits into the low ones so that full scale maps to 255.
    std::uint32_t v = value << (8 - bits);
    return v | (v >> bits);
}

// Built from single bytes, so p needs no 2-byte alignment.
std::uint16_t Load16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

void Store16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

int BytesPerPixel(std::int32_t format) {
    switch (format) {
        case FormatA8R8G8B8:
        case FormatX8R8G8B8:
            return 4;
        case FormatR5G6B5:
        case FormatX1R5G5B5:
        case FormatA1R5G5B5:
        case FormatA4R4G4B4:
        case FormatX4R4G4B4:
            return 2;
        default:
            return 0;
    }
}

bool HasAlpha(std::int32_t format) {
    return format == FormatA8R8G8B8 || format == FormatA1R5G5B5 || format == FormatA4R4G4B4;
}

std::uint32_t ReadPixel(std::int32_t format, const std::uint8_t* p) {
    switch (format) {
        case FormatA8R8G8B8:
            // The top byte is made unsigned before the shift, because as an int a value of 128 or
            // more would reach the sign bit.
            return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        case FormatX8R8G8B8:
            return p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u;
        case FormatR5G6B5: {
            std::uint32_t v = Load16(p);
            return 0xFF000000u | (Expand(v >> 11, 5) << 16) | (Expand((v >> 5) & 63, 6) << 8) |
                   Expand(v & 31, 5);
        }
        case FormatX1R5G5B5:
        case FormatA1R5G5B5: {
            std::uint32_t v = Load16(p);
            std::uint32_t a = (format == FormatX1R5G5B5 || (v & 0x8000)) ? 0xFFu : 0u;
            return (a << 24) | (Expand((v >> 10) & 31, 5) << 16) | (Expand((v >> 5) & 31, 5) << 8) |
                   Expand(v & 31, 5);
        }
        case FormatA4R4G4B4:
        case FormatX4R4G4B4: {
            std::uint32_t v = Load16(p);
            std::uint32_t a = format == FormatX4R4G4B4 ? 0xFFu : Expand(v >> 12, 4);
            return (a << 24) | (Expand((v >> 8) & 15, 4) << 16) | (Expand((v >> 4) & 15, 4) << 8) |
                   Expand(v & 15, 4);
        }
        default:
            return 0;
    }
}

void WritePixel(std::int32_t format, std::uint32_t argb, std::uint8_t* p) {
    std::uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format) {
        case FormatA8R8G8B8:
        case FormatX8R8G8B8:
            p[0] = static_cast<std::uint8_t>(b);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(r);
            p[3] = static_cast<std::uint8_t>(format == FormatX8R8G8B8 ? 0xFF : a);
            break;
        case FormatR5G6B5:
            // For 0xFFFF8040 the fields are 31, 32 and 8, which pack to 0xFC08.
            Store16(p, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            break;
        case FormatX1R5G5B5:
        case FormatA1R5G5B5:
            // One bit of alpha is left: 0x80 and above set it, 0x7F and below clear it. The X
            // format sets it regardless.
            Store16(p, ((format == FormatX1R5G5B5 || a >= 0x80) ? 0x8000u : 0u) | ((r >> 3) << 10) |
                           ((g >> 3) << 5) | (b >> 3));
            break;
        case FormatA4R4G4B4:
        case FormatX4R4G4B4:
            Store16(p, ((format == FormatX4R4G4B4 ? 15u : (a >> 4)) << 12) | ((r >> 4) << 8) |
                           ((g >> 4) << 4) | (b >> 4));
            break;
        default:
            break;
    }
}

}  // namespace host::gpu
