/*
 * Round trips check the picture code: a small picture is encoded to each listed file kind, decoded
 * from memory and compared with its source. Damaged or empty input must make the decoder return
 * false. A separate check packs one pixel into 16-bit layouts and compares the words.
 */
#include <gtest/gtest.h>

#include "host/gpu/GpuTypes.h"
#include "host/gpu/PixelFormat.h"
#include "host/image/ImageDecoder.h"
#include "host/image/ImageEncoder.h"

namespace {

// Six different pixels, row by row, so a flipped or shifted picture shows up; 0x80FFFFFF and
// 0x00000000 bring in partial and zero alpha.
host::image::Picture Sample() {
    host::image::Picture p;
    p.width = 3;
    p.height = 2;
    p.argb = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu, 0x00000000u, 0xFF000000u};
    return p;
}

}  // namespace

TEST(Image, EveryFileKindDecodesToItsOwnSize) {
    using K = host::image::FileKind;
    // exact marks the kinds that must return each pixel unchanged, alpha included; Jpeg is lossy,
    // so only its size and opacity are checked.
    struct Case {
        K kind;
        bool exact;
    } cases[] = {{K::Png, true}, {K::Bmp, true}, {K::Tga, true}, {K::Jpeg, false}};
    for (const auto& c : cases) {
        auto bytes = host::image::Encode(Sample(), c.kind);
        host::image::Picture out;
        ASSERT_TRUE(host::image::Decode(bytes.data(), bytes.size(), out)) << int(c.kind);
        EXPECT_EQ(out.width, 3);
        EXPECT_EQ(out.height, 2);
        if (c.exact) {
            EXPECT_EQ(out.argb, Sample().argb) << int(c.kind);
        } else {
            EXPECT_EQ(out.argb[0] >> 24, 0xFFu) << "no alpha in the file: opaque";
        }
    }
    // Black stays black and opaque: no colour key.
    auto png = host::image::Encode(Sample(), K::Png);
    host::image::Picture out;
    host::image::Decode(png.data(), png.size(), out);
    EXPECT_EQ(out.argb[5], 0xFF000000u);
}

TEST(Image, BrokenDataIsRefused) {
    host::image::Picture out;
    // Begins like a PNG signature but differs from the fifth byte on.
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
    EXPECT_FALSE(host::image::Decode(junk, sizeof(junk), out));
    EXPECT_FALSE(host::image::Decode(nullptr, 0, out));
    auto png = host::image::Encode(Sample(), host::image::FileKind::Png);
    EXPECT_FALSE(host::image::Decode(png.data(), png.size() / 2, out));
}

TEST(Image, SixteenBitFormatsKeepTheTopBits) {
    host::image::Picture p;
    p.width = 1;
    p.height = 1;
    p.argb = {0x9FC3A55Fu};
    // Low bits are cut off, not rounded: blue 0x5F >> 3 is 11, where rounding would give 12.
    // R5G6B5 therefore packs 24, 41 and 11 into 0xC52B.
    struct Case {
        std::int32_t format;
        std::uint16_t expect;
    } cases[] = {
        {host::gpu::FormatR5G6B5,
         static_cast<std::uint16_t>((0xC3 >> 3) << 11 | (0xA5 >> 2) << 5 | (0x5F >> 3))},
        {host::gpu::FormatA1R5G5B5,
         static_cast<std::uint16_t>(1 << 15 | (0xC3 >> 3) << 10 | (0xA5 >> 3) << 5 | (0x5F >> 3))},
        {host::gpu::FormatA4R4G4B4,
         static_cast<std::uint16_t>(0x9 << 12 | 0xC << 8 | 0xA << 4 | 0x5)},
    };
    for (const auto& c : cases) {
        std::uint8_t px[2] = {};
        ASSERT_TRUE(host::image::Convert(p, c.format, px, 2));
        // The low byte comes first in memory.
        EXPECT_EQ(static_cast<std::uint16_t>(px[0] | px[1] << 8), c.expect) << c.format;
    }
}
