#include "devkit/lib/DemoDrawing.h"

#include <cmath>

#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {

host::image::Picture BlankPicture(int width, int height, std::uint32_t argb) {
    host::image::Picture p;
    p.width = width;
    p.height = height;
    p.argb.assign(static_cast<size_t>(width) * height, argb);
    return p;
}

void FillRect(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t argb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            picture.argb[static_cast<size_t>(j) * picture.width + i] = argb;
}

void BorderedBox(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t fill,
                 std::uint32_t border) {
    FillRect(picture, x, y, w, h, border);
    FillRect(picture, x + 1, y + 1, w - 2, h - 2, fill);
}

std::uint32_t MixColour(std::uint32_t a, std::uint32_t b, float t) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>(a >> shift & 0xFF);
        const float cb = static_cast<float>(b >> shift & 0xFF);
        out |= static_cast<std::uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

bool ShadowedCaption(host::image::Picture& picture, const std::string& utf8, int x, int y, int w,
                     int h, int cellHeight, std::uint32_t argb) {
    return DrawTextCentred(picture, utf8, cellHeight, x + 1, y + 1, w, h, 0x80000000u) &&
           DrawTextCentred(picture, utf8, cellHeight, x, y, w, h, argb);
}

bool PutPicture(ArchivePacker& packer, int number, const host::image::Picture& picture) {
    return packer.Put(static_cast<std::int16_t>(number),
                      host::image::Encode(picture, host::image::FileKind::Png));
}

}  // namespace devkit
