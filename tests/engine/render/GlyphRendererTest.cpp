/*
 * Draws Shift JIS characters with a GlyphRenderer into plain memory laid out like a texture, then
 * reads the pixels back to check colour, alpha, placement and clipping. One font, opened at size
 * 20, serves the whole suite, while each test gets its own renderer. Most tests go through Draw
 * and a TestSurface; the texture test passes a recording device instead and compares the result
 * with a direct draw. The last test blends a line of text into a picture and writes it as a PNG.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/render/GlyphRenderer.h"
#include "host/font/Font.h"
#include "host/font/ShiftJis.h"
#include "host/gpu/GpuTypes.h"
#include "host/gpu/RecordingDevice.h"
#include "support/PngWriter.h"
#include "support/Process.h"

namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint16_t Kanji = 0x8ABF;  // 漢
constexpr std::uint16_t FullWidthSpace = 0x8140;

// A texture's pixels in CPU memory, sized exactly, so that a stray write is caught.
struct TestSurface {
    // The default fill 0xA5 is neither zero nor white, so a pixel the renderer skipped can be told
    // from one it wrote as transparent white.
    TestSurface(int w, int h, std::int32_t format, std::uint8_t fill = 0xA5)
        : bytesPerPixel(format == host::gpu::FormatA8R8G8B8 ? 4 : 2),
          pixels(static_cast<std::size_t>(w * h * bytesPerPixel), fill) {
        view = {pixels.data(), w * bytesPerPixel, w, h, format};
    }
    std::uint32_t At(int x, int y) const {
        std::uint32_t value = 0;
        // Copies two or four bytes into a zeroed value, so on a little-endian machine the bytes CE
        // FA of a 16-bit pixel read as 0xFACE.
        std::memcpy(&value, pixels.data() + y * view.pitch + x * bytesPerPixel, bytesPerPixel);
        return value;
    }
    std::uint32_t Alpha(int x, int y) const {
        // Alpha is the top byte or the top nibble, so the range depends on the format: 0..255 for
        // 32 bits, 0..15 for 16 bits, where 0xFACE gives 0xF.
        return bytesPerPixel == 4 ? At(x, y) >> 24 : At(x, y) >> 12;
    }
    // Must stay declared before pixels: members are initialised in declaration order, and the size
    // of pixels is computed from this value.
    int bytesPerPixel;
    std::vector<std::uint8_t> pixels;
    // Holds a raw pointer into pixels, so a copied TestSurface would still draw into the buffer of
    // the original.
    GlyphSurface view;
};

class GlyphRendererTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        font_ = new host::Font;
        ASSERT_EQ(font_->Open(20), host::FontOk) << font_->ErrorText();
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void Draw(TestSurface& s, std::uint16_t code, int cell, int x, int y, int antialias,
              std::uint32_t colour = White) {
        renderer_.DrawGlyph(*font_, code, cell, colour, s.view, x, y, antialias);
    }
    static host::Font* font_;
    GlyphRenderer renderer_;
};
host::Font* GlyphRendererTest::font_ = nullptr;

TEST_F(GlyphRendererTest, CellIsRewrittenInTheFlatColourAndNothingAroundIt) {
    for (std::int32_t format : {host::gpu::FormatA8R8G8B8, host::gpu::FormatA4R4G4B4}) {
        SCOPED_TRACE(format);
        TestSurface s(256, 256, format);
        const std::vector<std::uint8_t> before = s.pixels;
        // The colour carries 0x12 above its RGB part; that byte must not leak into the red, green
        // or blue of the result.
        Draw(s, Kanji, 24, 48, 24, 1, 0x12ABCDEF);
        // At four bits a channel AB, CD and EF become A, C and E, hence 0xACE.
        const std::uint32_t rgb = format == host::gpu::FormatA8R8G8B8 ? 0xABCDEF : 0xACE;
        const std::uint32_t rgbMask = format == host::gpu::FormatA8R8G8B8 ? 0xFFFFFF : 0xFFF;
        int inked = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                // A 24-pixel cell at (48, 24) covers columns 48..71 and rows 24..47, both ends
                // included.
                const bool inCell = x >= 48 && x <= 71 && y >= 24 && y <= 47;
                const std::size_t at =
                    static_cast<std::size_t>(y * s.view.pitch + x * s.bytesPerPixel);
                if (!inCell) {
                    ASSERT_EQ(std::memcmp(&s.pixels[at], &before[at], s.bytesPerPixel), 0)
                        << x << "," << y;
                    continue;
                }
                // Alpha is masked out because it varies with the glyph's coverage, while the
                // colour must be there even under fully transparent pixels.
                ASSERT_EQ(s.At(x, y) & rgbMask, rgb) << x << "," << y;
                if (s.Alpha(x, y)) ++inked;
            }
        }
        // Without this, a cell filled with the flat colour but holding no glyph at all would pass
        // the colour check.
        EXPECT_GT(inked, 30);
    }
}

TEST_F(GlyphRendererTest, BlankAndUnrenderableCharactersLeaveTheCellTransparent) {
    for (std::int32_t format : {host::gpu::FormatA8R8G8B8, host::gpu::FormatA4R4G4B4}) {
        // A blank, then a code whose trail byte 7F is not valid in Shift JIS, then one from the
        // user-defined range.
        for (std::uint16_t code : {FullWidthSpace, std::uint16_t{0x817F}, std::uint16_t{0xF040}}) {
            SCOPED_TRACE(code);
            TestSurface s(20, 20, format);
            Draw(s, code, 20, 0, 0, 1);
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    // Alpha 0 over the white drawing colour. Leftover 0xA5 bytes would fail here,
                    // so the cell has to be written even when there is nothing to show.
                    ASSERT_EQ(s.At(x, y), format == host::gpu::FormatA8R8G8B8 ? 0xFFFFFFu : 0xFFFu);
                }
            }
        }
    }
}

TEST_F(GlyphRendererTest, AlphaLevelsFollowTheSwitchAndTheTextureDepth) {
    std::set<std::uint32_t> hard32, hard16, grey32, grey16;
    TestSurface h32(20, 20, host::gpu::FormatA8R8G8B8), h16(20, 20, host::gpu::FormatA4R4G4B4);
    TestSurface g32(20, 20, host::gpu::FormatA8R8G8B8), g16(20, 20, host::gpu::FormatA4R4G4B4);
    int faintGrey = 0;
    for (std::uint16_t code : {Kanji, std::uint16_t{0x82A0}, std::uint16_t{0x0067}}) {
        // The surfaces are reused from one character to the next, which works because each draw
        // rewrites the whole 20 by 20 cell.
        Draw(h32, code, 20, 0, 0, 0);
        Draw(h16, code, 20, 0, 0, 0);
        Draw(g32, code, 20, 0, 0, 1);
        Draw(g16, code, 20, 0, 0, 1);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                hard32.insert(h32.Alpha(x, y));
                hard16.insert(h16.Alpha(x, y));
                const std::uint32_t a32 = g32.Alpha(x, y);
                const std::uint32_t a16 = g16.Alpha(x, y);
                grey32.insert(a32);
                grey16.insert(a16);
                // Level v > 16 gives v × 4 − 1 (67..255); any level gives nibble 8..15.
                if (a32) {
                    // Level 17 gives 17 × 4 − 1 = 67 and level 64 gives 255, so adding 1 must
                    // leave a multiple of 4.
                    EXPECT_GE(a32, 67u);
                    EXPECT_EQ((a32 + 1) % 4, 0u);
                    EXPECT_GE(a16, 10u);  // level 17 and up
                }
                if (a16) {
                    EXPECT_GE(a16, 8u);
                }
                // Faint levels vanish at 32 bits yet stay visible at 16 bits, so the two depths
                // disagree on which pixels have ink.
                if (!a32 && a16) {
                    EXPECT_LE(a16, 9u);  // levels 1..16
                    ++faintGrey;
                }
            }
        }
    }
    EXPECT_EQ(hard32, (std::set<std::uint32_t>{0, 0xFF}));
    EXPECT_EQ(hard16, (std::set<std::uint32_t>{0, 0xF}));
    // More than eight distinct values prove real grey steps, not just the two that drawing without
    // antialiasing gives.
    EXPECT_GT(grey32.size(), 8u);
    EXPECT_TRUE(grey32.count(0xFF));
    EXPECT_TRUE(grey16.count(0xF));
    // Makes sure the faint case above was really met; otherwise its check would pass without
    // having run.
    EXPECT_GT(faintGrey, 0);
}

TEST_F(GlyphRendererTest, RedrawingACellKeepsNothingOfItsPreviousContents) {
    TestSurface once(20, 20, host::gpu::FormatA8R8G8B8);
    // Starts from a different fill than the other surface. The cell is as large as the surface, so
    // equal buffers mean no byte kept its old value.
    TestSurface again(20, 20, host::gpu::FormatA8R8G8B8, 0x00);
    Draw(once, Kanji, 20, 0, 0, 1);
    Draw(again, 0x8ECA, 20, 0, 0, 1);  // another kanji first
    Draw(again, Kanji, 20, 0, 0, 1);
    EXPECT_EQ(once.pixels, again.pixels);
}

TEST_F(GlyphRendererTest, GlyphBoxSitsOnTheBaselineAtItsOrigin) {
    host::TextMetrics tm;
    font_->GetTextMetrics(tm);
    for (std::uint16_t code : {Kanji, std::uint16_t{0x0041}, std::uint16_t{0x0067}}) {
        SCOPED_TRACE(code);
        // Rows are padded to four bytes, so 1024 bytes hold 256 rows of a box up to 32 pixels
        // wide.
        std::uint8_t bitmap[1024];
        host::GlyphMetrics gm;
        ASSERT_GT(font_->GetGlyphOutline(code, host::GlyphFormat::Mono1, gm, sizeof bitmap, bitmap),
                  0);
        TestSurface s(40, 40, host::gpu::FormatA8R8G8B8);
        // Drawn without antialiasing, so that a pixel's alpha is simply zero or not and can be
        // compared with the one-bit bitmap.
        Draw(s, code, 20, 10, 10, 0);
        // The inked pixels, relative to the cell, lie in the box the metrics give.
        int left = 99, top = 99, right = -1, bottom = -1;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                if (s.Alpha(10 + x, 10 + y) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_GE(left, gm.originX);
        EXPECT_LE(right, gm.originX + gm.blackBoxX - 1);
        // originY counts upwards from the baseline while rows count downwards from the cell's top.
        // With an ascent of 17 and an originY of 15 the box would start at row 2.
        EXPECT_GE(top, tm.ascent - gm.originY);
        EXPECT_LE(bottom, tm.ascent - gm.originY + gm.blackBoxY - 1);
        // Also catches a glyph without ink, since the starting values 99 and -1 would then be left
        // as they were.
        EXPECT_LT(left, right);
        // Every bitmap pixel lands where the box puts it.
        for (int y = 0; y < gm.blackBoxY; ++y) {
            for (int x = 0; x < gm.blackBoxX; ++x) {
                // Each row is rounded up to whole 32-bit words: a width of 18 takes 49 / 32 × 4 =
                // 4 bytes. The leftmost pixel is the highest bit, so x = 10 is bit 5 of byte 1.
                const bool set =
                    (bitmap[y * ((gm.blackBoxX + 31) / 32 * 4) + x / 8] >> (7 - x % 8)) & 1;
                const int cx = gm.originX + x, cy = tm.ascent - gm.originY + y;
                // Parts of the box beyond the cell's right or bottom edge are cut off, so they
                // have no pixel to compare.
                if (cx < 20 && cy < 20) {
                    ASSERT_EQ(s.Alpha(10 + cx, 10 + cy) != 0, set);
                }
            }
        }
    }
}

TEST_F(GlyphRendererTest, SmallCellCutsTheBoxAtItsRightAndBottomEdges) {
    TestSurface whole(20, 20, host::gpu::FormatA8R8G8B8);
    TestSurface small(10, 10, host::gpu::FormatA8R8G8B8);
    Draw(whole, Kanji, 20, 0, 0, 1);
    // The font stays at size 20, so a 10-pixel cell shows the top left quarter of the same glyph,
    // not a smaller one.
    Draw(small, Kanji, 10, 0, 0, 1);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) ASSERT_EQ(small.At(x, y), whole.At(x, y)) << x << "," << y;
    }
}

TEST_F(GlyphRendererTest, CellsReachingPastTheSurfaceWriteOnlyInside) {
    // An exactly sized buffer: the sanitizer catches any write outside it.
    TestSurface s(64, 64, host::gpu::FormatA8R8G8B8);
    // This cell would span 54..73 on a surface that ends at 63; the next one starts at -10 and
    // leaves just its last ten rows and columns inside.
    Draw(s, Kanji, 20, 54, 54, 1);
    Draw(s, Kanji, 20, -10, -10, 1);
    Draw(s, Kanji, 100, 0, 0, 1);  // bigger than the glyph buffer is meant for
    // The 100-pixel cell covers the whole surface, so its colour must reach the last column even
    // though the cell itself is cut there.
    for (int y = 0; y < 64; ++y) EXPECT_EQ(s.At(63, y) & 0xFFFFFF, 0xFFFFFFu);
    // A 16-bit format claimed for fewer bytes than a 32-bit row would need.
    TestSurface narrow(32, 4, host::gpu::FormatA4R4G4B4);
    // The pitch stays at 64 bytes. In row 3, which starts at byte 192, 20 pixels of four bytes
    // would end at 272, past the 256 bytes there are.
    narrow.view.format = host::gpu::FormatA8R8G8B8;
    Draw(narrow, Kanji, 20, 0, 0, 1);
}

TEST_F(GlyphRendererTest, DrawsIntoALockedSystemTextureInItsRecordedFormat) {
    host::gpu::RecordingDevice device;
    const host::gpu::TextureHandle texture =
        device.CreateTexture(256, 256, host::gpu::FormatA4R4G4B4, host::gpu::PoolSystem);
    ASSERT_NE(texture, 0u);
    renderer_.DrawGlyph(*font_, Kanji, 20, White, device, texture, host::gpu::FormatA4R4G4B4, 40,
                        20, 1);
    // The same glyph drawn straight into memory of the same layout.
    TestSurface expected(256, 256, host::gpu::FormatA4R4G4B4, 0x00);
    // The surface was filled with 0 because the comparison takes in the entire texture, including
    // all that lies outside the cell.
    Draw(expected, Kanji, 20, 40, 20, 1);
    const std::vector<std::uint8_t>* pixels = device.TexturePixels(texture);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(*pixels, expected.pixels);
    // Locked once, unlocked once.
    int locks = 0, unlocks = 0;
    for (const auto& call : device.Calls()) {
        locks += call.call == host::gpu::Call::LockTexture;
        unlocks += call.call == host::gpu::Call::UnlockTexture;
    }
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(unlocks, 1);
}

// Renders a line as the message window would, one 20-pixel cell a character, over a dark
// background, and writes it as a picture to look at.
TEST_F(GlyphRendererTest, RendersALineOfText) {
    const std::string line = "ゼリス戦記　吾輩は猫である。名前はまだ無い。Zerithl Ag";
    std::string sjis;
    ASSERT_EQ(host::Utf8ToShiftJis(line, sjis), host::TextOk);
    std::vector<std::uint16_t> codes;
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const auto lead = static_cast<std::uint8_t>(sjis[i]);
        // A lead byte at the very end has no trail byte to read, so it is kept as a single code.
        if (host::IsShiftJisLeadByte(lead) && i + 1 < sjis.size()) {
            // Bytes 8A and BF join to 0x8ABF. The cast to unsigned matters because a signed char
            // would extend BF's sign over the lead byte.
            codes.push_back(
                static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(sjis[++i])));
        } else {
            codes.push_back(lead);
        }
    }
    // The extra 8 is a margin of 4 pixels on either side; the height has the same margins around
    // two rows of 22.
    const int width = static_cast<int>(codes.size()) * 20 + 8;
    const int height = 2 * 22 + 8;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (std::size_t p = 0; p < rgba.size(); p += 4) {
        rgba[p] = 0x20, rgba[p + 1] = 0x28, rgba[p + 2] = 0x48, rgba[p + 3] = 0xFF;
    }
    for (int antialias : {1, 0}) {
        TestSurface s(width, 22, host::gpu::FormatA8R8G8B8);
        for (std::size_t k = 0; k < codes.size(); ++k) {
            Draw(s, codes[k], 20, static_cast<int>(k) * 20, 0, antialias);
            int inked = 0;
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) inked += s.Alpha(static_cast<int>(k) * 20 + x, y) != 0;
            }
            if (codes[k] != FullWidthSpace && codes[k] != ' ') {
                EXPECT_GT(inked, 3) << k;
            }
        }
        // The antialiased line comes first, at row 4, and the hard-edged one below it at row 26.
        const int top = 4 + (1 - antialias) * 22;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < width - 8; ++x) {
                const std::uint32_t a = s.Alpha(x, y);
                // White is laid over the background by alpha: 0x20 under alpha 67 becomes (32 ×
                // 188 + 255 × 67) / 255 = 90. The picture's own alpha stays 0xFF.
                std::uint8_t* p = &rgba[static_cast<std::size_t>(((top + y) * width + 4 + x) * 4)];
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>((p[c] * (255 - a) + 255 * a) / 255);
            }
        }
    }
    EXPECT_TRUE(WritePng(TestPicturePath("glyph-line.png"), width, height, rgba.data()));
}

}  // namespace
