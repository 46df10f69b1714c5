/*
 * Turns image files in memory into 0xAARRGGBB pictures through stb_image, whose implementation is
 * compiled here, and writes such pictures out in a texture format. Decode fills a Picture, and
 * Convert then stores it pixel by pixel through WritePixel.
 */
#include "host/image/ImageDecoder.h"

#include "host/gpu/PixelFormat.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace host::image {

bool Decode(const void* data, std::size_t size, Picture& out) {
    out = Picture{};
    // stb_image takes the length as an int, so larger sizes are refused before the cast.
    if (!data || size == 0 || size > 0x7fffffffu) return false;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used.
    stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(data),
                                            static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) return false;
    out.width = w;
    out.height = h;
    out.argb.resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < out.argb.size(); ++i) {
        const stbi_uc* p = pixels + i * 4;
        // stb_image's bytes run R, G, B, A: 10 20 30 FF in hex becomes 0xFF102030.
        out.argb[i] =
            std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    stbi_image_free(pixels);
    return true;
}

// The buffer must have room for picture.height rows at this pitch, since the size is not checked
// here.
bool Convert(const Picture& picture, std::int32_t format, std::uint8_t* pixels, int pitch) {
    int bpp = host::gpu::BytesPerPixel(format);
    if (bpp == 0 || !pixels) return false;
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = pixels + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < picture.width; ++x) {
            host::gpu::WritePixel(format,
                                  picture.argb[static_cast<std::size_t>(y) * picture.width + x],
                                  row + static_cast<std::size_t>(x) * bpp);
        }
    }
    return true;
}

}  // namespace host::image
