/*
 * Encodes a picture as PNG, BMP, TGA or JPEG in memory through stb_image_write, whose
 * implementation is compiled here. Encode reorders the pixels into RGBA bytes, and the chosen
 * writer passes its output to Append, which collects it in the returned vector.
 */
#include "host/image/ImageEncoder.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace host::image {
namespace {

// The writer may deliver a file in several pieces, so each goes after the last; context is the
// vector given to the writer.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// The writers read width x height pixels, so picture.argb must hold that many.
std::vector<std::uint8_t> Encode(const Picture& picture, FileKind kind) {
    std::vector<std::uint8_t> rgba(picture.argb.size() * 4);
    for (std::size_t i = 0; i < picture.argb.size(); ++i) {
        std::uint32_t p = picture.argb[i];
        // 0x80102030 becomes the bytes 10 20 30 80 in hex.
        rgba[i * 4 + 0] = (p >> 16) & 0xff;
        rgba[i * 4 + 1] = (p >> 8) & 0xff;
        rgba[i * 4 + 2] = p & 0xff;
        rgba[i * 4 + 3] = p >> 24;
    }
    std::vector<std::uint8_t> out;
    int w = picture.width, h = picture.height;
    switch (kind) {
        case FileKind::Png:
            stbi_write_png_to_func(Append, &out, w, h, 4, rgba.data(), w * 4);
            break;
        case FileKind::Bmp:
            stbi_write_bmp_to_func(Append, &out, w, h, 4, rgba.data());
            break;
        case FileKind::Tga:
            stbi_write_tga_to_func(Append, &out, w, h, 4, rgba.data());
            break;
        case FileKind::Jpeg:
            // JPEG has no alpha, so that channel is lost; 95 is the quality out of 100.
            stbi_write_jpg_to_func(Append, &out, w, h, 4, rgba.data(), 95);
            break;
    }
    return out;
}

}  // namespace host::image
