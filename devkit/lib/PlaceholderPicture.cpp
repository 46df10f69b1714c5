/*
 * Fills a picture with one colour, draws a white frame and then the number in black from a small
 * bitmap font, and returns it encoded. Both the frame and the digits go through one clipping
 * helper, so sizes too small for them still work.
 */
#include "devkit/lib/PlaceholderPicture.h"

#include <algorithm>
#include <string>

#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

// 3 x 5 digit shapes, one row of three bits per entry, top row first.
constexpr std::uint8_t Digits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

}  // namespace

std::vector<std::uint8_t> PlaceholderPicture(int number, int width, int height,
                                             std::uint32_t argb) {
    host::image::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.argb.assign(static_cast<size_t>(width) * height, argb);
    auto put = [&](int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            picture.argb[static_cast<size_t>(y) * width + x] = c;
    };
    // A frame, so the picture's edges show.
    for (int x = 0; x < width; ++x) {
        put(x, 0, 0xFFFFFFFFu);
        put(x, height - 1, 0xFFFFFFFFu);
    }
    for (int y = 0; y < height; ++y) {
        put(0, y, 0xFFFFFFFFu);
        put(width - 1, y, 0xFFFFFFFFu);
    }
    std::string text = std::to_string(number);
    // A digit takes three columns and a gap, with no gap after the last one.
    int cells = static_cast<int>(text.size()) * 4 - 1;
    // The number gets at most three quarters of the width and half the height. For 12 at 64 x 48:
    // 7 cells, min(48 / 7, 24 / 5) = 4, so left is 18 and top 14. The lower bound of 1 keeps
    // digits visible on tiny pictures.
    int scale = std::max(1, std::min(width * 3 / 4 / cells, height / 2 / 5));
    int left = (width - cells * scale) / 2;
    int top = (height - 5 * scale) / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* shape = Digits[text[i] - '0'];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                // The highest of the three bits is the left column: 6 fills columns 0 and 1.
                if (!(shape[row] & (4 >> col))) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        put(left + (static_cast<int>(i) * 4 + col) * scale + dx,
                            top + row * scale + dy, 0xFF000000u);
                    }
                }
            }
        }
    }
    return host::image::Encode(picture, host::image::FileKind::Png);
}

}  // namespace devkit
