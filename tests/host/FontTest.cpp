/*
 * Checks the host font's glyph rendering and the Shift-JIS conversions against fixed expectations.
 * The fixture opens one font at cell height 20 and shares it through a static pointer among its
 * tests. Glyph tests hand GetGlyphOutline a buffer and hold the returned size, the metrics and the
 * bytes against one another, while failure cases prefill their outputs so that a stray write or a
 * missing reset shows. The conversion tests need no font and call the free functions directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/font/Font.h"
#include "host/font/ShiftJis.h"

namespace {

// The game's font: cell height 20.
class FontTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture object for each test, so the font has to be static to be loaded
    // once and reused.
    static void SetUpTestSuite() {
        font_ = new host::Font;
        ASSERT_EQ(font_->Open(20), host::FontOk) << font_->ErrorText();
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static host::Font* font_;
};
host::Font* FontTest::font_ = nullptr;

TEST_F(FontTest, TextMetricsFillTheTwentyPixelCell) {
    host::TextMetrics tm;
    ASSERT_TRUE(font_->GetTextMetrics(tm));
    EXPECT_EQ(tm.height, 20);
    // Ascent and descent share the cell with nothing left over, so an ascent of 17 leaves a
    // descent of 3.
    EXPECT_EQ(tm.ascent + tm.descent, tm.height);
    EXPECT_GE(tm.ascent, 15);
    EXPECT_LE(tm.ascent, 18);
    EXPECT_GE(tm.descent, 2);
    EXPECT_FALSE(font_->FilePath().empty());
}

struct GlyphCase {
    // A single-byte character is its own code; a double-byte one has the lead byte in the high
    // half and the trail byte in the low half.
    std::uint16_t code;
    const char* what;
    int advance;  // half or full cell of a fixed-pitch face
};

TEST_F(FontTest, GlyphsOfBothWidthsHaveSaneMetricsAndLevelsInBothFormats) {
    const GlyphCase cases[] = {
        {0x8ABF, "kanji 漢", 20},
        {0x82A0, "hiragana あ", 20},
        {0x0041, "ASCII A", 10},
        {0x0067, "ASCII g (descender)", 10},
        {0x00B1, "half-width katakana ｱ", 10},
    };
    host::TextMetrics tm;
    font_->GetTextMetrics(tm);
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (host::GlyphFormat format : {host::GlyphFormat::Gray8, host::GlyphFormat::Mono1}) {
            SCOPED_TRACE(format == host::GlyphFormat::Gray8 ? "gray" : "mono");
            // The fill 0xCD is 205, above the highest grey level of 64, so an unwritten grey byte
            // can't pass for a pixel.
            std::vector<std::uint8_t> buffer(4096, 0xCD);
            host::GlyphMetrics gm;
            const int size = font_->GetGlyphOutline(
                c.code, format, gm, static_cast<std::uint32_t>(buffer.size()), buffer.data());
            // This has to stop the test: the size is used below as an offset into the buffer, and
            // an error code must not get there.
            ASSERT_GT(size, 0);
            EXPECT_GT(gm.blackBoxX, 0);
            EXPECT_GT(gm.blackBoxY, 0);
            // One pixel of overhang past the advance is allowed, so a half-width glyph may reach
            // column 11.
            EXPECT_LE(gm.originX + gm.blackBoxX, c.advance + 1);
            EXPECT_GE(gm.originX, 0);
            // The box lies within the cell's ascent and descent.
            EXPECT_LE(gm.originY, tm.ascent);
            // originY is the height of the box's top above the baseline, so subtracting the box
            // height gives its lower edge. With a descent of 3, a box with its top at 12 and 15
            // rows ends at -3, just within the limit.
            EXPECT_GE(gm.originY - gm.blackBoxY, -tm.descent);
            EXPECT_EQ(gm.cellIncX, c.advance);
            EXPECT_EQ(gm.cellIncY, 0);

            const int pitch = host::GlyphRowPitch(format, gm.blackBoxX);
            // Rows are padded to whole groups of four bytes, so the pitch may exceed the box width
            // and must be used to step from row to row.
            EXPECT_EQ(pitch % 4, 0);
            EXPECT_EQ(size, pitch * gm.blackBoxY);
            // Only the bitmap is written; the rest of the buffer stays as it was.
            EXPECT_TRUE(std::all_of(buffer.begin() + size, buffer.end(),
                                    [](std::uint8_t b) { return b == 0xCD; }));

            int inked = 0;
            int full = 0;
            for (int row = 0; row < gm.blackBoxY; ++row) {
                // The loop runs over the whole pitch, padding included: one pixel a byte in grey,
                // eight in mono.
                for (int column = 0; column < pitch * (format == host::GlyphFormat::Gray8 ? 1 : 8);
                     ++column) {
                    int value;
                    if (format == host::GlyphFormat::Gray8) {
                        value = buffer[row * pitch + column];
                        // Grey levels run from 0 to 64, not to 255; 64 is full coverage.
                        EXPECT_LE(value, 64);
                        if (value == 64) ++full;
                    } else {
                        // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted
                        // right by 7 - 2 = 5.
                        value = (buffer[row * pitch + column / 8] >> (7 - column % 8)) & 1;
                    }
                    if (column >= gm.blackBoxX) {
                        EXPECT_EQ(value, 0) << "padding at row " << row;
                    } else if (value) {
                        ++inked;
                    }
                }
            }
            // A handful of set pixels is demanded so that an empty box or a stray dot doesn't
            // count as a glyph.
            EXPECT_GT(inked, 5);
            if (format == host::GlyphFormat::Gray8) {
                EXPECT_GT(full, 0);
            }
        }
    }
}

TEST_F(FontTest, SizeQueryMatchesTheRender) {
    host::GlyphMetrics query;
    host::GlyphMetrics render;
    std::uint8_t buffer[2048];
    // A size of 0 with a null buffer asks only for the byte count, yet the metrics are filled in
    // as for a real render.
    const int needed = font_->GetGlyphOutline(0x8ABF, host::GlyphFormat::Gray8, query, 0, nullptr);
    EXPECT_EQ(
        font_->GetGlyphOutline(0x8ABF, host::GlyphFormat::Gray8, render, sizeof buffer, buffer),
        needed);
    EXPECT_EQ(query.blackBoxX, render.blackBoxX);
    EXPECT_EQ(query.originY, render.originY);
}

TEST_F(FontTest, BadCodesAndShortBuffersFailClearlyAndTouchNothing) {
    struct Case {
        std::uint16_t code;
        std::uint32_t bufferSize;
        int expected;
    } const cases[] = {
        {0x817F, 1024, host::GlyphInvalidCode},  // 0x7F is no trail byte
        {0x8100, 1024, host::GlyphInvalidCode},
        {0x0081, 1024, host::GlyphInvalidCode},  // a lead byte alone
        {0x4142, 1024, host::GlyphInvalidCode},  // two single bytes in one code
        {0x00FF, 1024, host::GlyphInvalidCode},  // unassigned single byte
        {0xF040, 1024, host::GlyphMissing},      // user-defined area: no glyph in the font
        {0x8ABF, 16, host::GlyphBufferTooSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The buffer really holds 1024 bytes even where the case announces 16, so an overrun stays
        // inside it and shows up as a changed byte.
        std::vector<std::uint8_t> buffer(1024, 0xCD);
        host::GlyphMetrics gm;
        // Set to a value that is not zero, so that the zero expected below proves the failing call
        // cleared the metrics.
        gm.blackBoxX = 99;
        EXPECT_EQ(font_->GetGlyphOutline(c.code, host::GlyphFormat::Gray8, gm, c.bufferSize,
                                         buffer.data()),
                  c.expected);
        EXPECT_EQ(gm.blackBoxX, 0);
        EXPECT_EQ(gm.blackBoxY, 0);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](auto b) { return b == 0xCD; }));
    }
}

// Every double-byte character of code page 932 shows something in the game's cell, also those
// the main face lacks (they come from a second face or a look-alike); only the full-width space
// is blank, and the user-defined area has no glyphs.
TEST_F(FontTest, EveryDoubleByteCharacterDrawsSomething) {
    int characters = 0;
    std::vector<std::string> blank;
    std::vector<std::uint8_t> buffer(20 * 20 * 4);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // The values between the two lead ranges are not lead bytes; half-width katakana sit there
        // as single bytes.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            char32_t unicode = 0;
            if (host::ShiftJisCodeToUnicode(code, unicode) != host::TextOk) continue;
            // This is Unicode's private use area, where the user-defined codes land.
            if (unicode >= 0xE000 && unicode <= 0xF8FF) continue;
            ++characters;
            // The space is skipped only after being counted, so it is part of the total below.
            if (unicode == 0x3000) continue;
            host::GlyphMetrics gm;
            const int size =
                font_->GetGlyphOutline(code, host::GlyphFormat::Gray8, gm,
                                       static_cast<std::uint32_t>(buffer.size()), buffer.data());
            // Grey levels above 16 are the ones a 32-bit glyph texture shows.
            const bool shows =
                size > 0 && std::any_of(buffer.begin(), buffer.begin() + size,
                                        [](std::uint8_t level) { return level > 16; });
            if (!shows) {
                char name[16];
                std::snprintf(name, sizeof name, "0x%04X", code);
                blank.push_back(name);
            }
        }
    }
    // Codes that fail to decode are skipped silently above, so the fixed total is what catches a
    // decoder that refuses too many.
    EXPECT_EQ(characters, 7724);
    // The message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(blank.empty()) << blank.size() << " blank, the first " << blank.front();
}

TEST(Font, ClosedFontRendersNothing) {
    host::Font font;
    host::GlyphMetrics gm;
    host::TextMetrics tm;
    std::uint8_t buffer[64];
    EXPECT_FALSE(font.IsOpen());
    EXPECT_FALSE(font.GetTextMetrics(tm));
    EXPECT_EQ(font.GetGlyphOutline(0x0041, host::GlyphFormat::Gray8, gm, sizeof buffer, buffer),
              host::GlyphNotOpen);
    // A cell height of 0 is refused, and the failure leaves a text for the caller to show.
    EXPECT_EQ(font.Open(0), host::FontLoadFailed);
    EXPECT_FALSE(font.ErrorText().empty());
}

TEST(ShiftJis, SentenceRoundTripsThroughCodePage932) {
    const std::string sentence = "ゼリス戦記：吾輩は猫である。名前はまだ無い～ ABC 123 ｱｲｳ①";
    std::string sjis;
    ASSERT_EQ(host::Utf8ToShiftJis(sentence, sjis), host::TextOk);
    // Known bytes: "ゼ" 83 5B at the start; the NEC circled one 87 40 at the end.
    ASSERT_GE(sjis.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(sjis[0]), 0x83);
    EXPECT_EQ(static_cast<unsigned char>(sjis[1]), 0x5B);
    EXPECT_EQ(sjis.substr(sjis.size() - 2), "\x87\x40");
    // ASCII keeps its bytes and each half-width katakana takes a single one, here B1 to B3.
    EXPECT_NE(sjis.find("ABC 123 \xB1\xB2\xB3"), std::string::npos);
    std::string back;
    ASSERT_EQ(host::ShiftJisToUtf8(sjis, back), host::TextOk);
    EXPECT_EQ(back, sentence);
}

TEST(ShiftJis, BrokenTextIsRefusedWithItsOffset) {
    // Starts with old text so that the empty result below proves a failed conversion clears its
    // output.
    std::string out = "stale";
    std::size_t offset = 0;
    // A lead byte cut off at the end.
    EXPECT_EQ(host::ShiftJisToUtf8("\x82\xA0\x82", out, &offset), host::TextInvalid);
    // The first character takes bytes 0 and 1, so the lone lead byte is at 2.
    EXPECT_EQ(offset, 2u);
    EXPECT_TRUE(out.empty());
    // A bad trail byte.
    EXPECT_EQ(host::ShiftJisToUtf8("AB\x81\x7F", out, &offset), host::TextInvalid);
    // The offset names the start of the bad pair, not the trail byte at 3.
    EXPECT_EQ(offset, 2u);
    // Hangul has no Shift-JIS code; broken UTF-8 neither.
    EXPECT_EQ(host::Utf8ToShiftJis("あ한", out, &offset), host::TextInvalid);
    // Offsets count input bytes, not characters: あ takes three bytes in UTF-8.
    EXPECT_EQ(offset, 3u);
    EXPECT_EQ(host::Utf8ToShiftJis("a\xE3\x81", out, &offset), host::TextInvalid);
    EXPECT_EQ(offset, 1u);
}

TEST(ShiftJis, CharacterCodesDecodeAsTheGamePassesThem) {
    // The last case, 0x3042, is the Unicode value of あ; it is refused because 0x30 is no lead
    // byte.
    struct Case {
        std::uint16_t code;
        int result;
        char32_t expected;
    } const cases[] = {
        {0x82A0, host::TextOk, U'あ'},  {0x8140, host::TextOk, U'\u3000'},
        {0x0041, host::TextOk, U'A'},   {0x00B1, host::TextOk, U'ｱ'},
        {0x8ABF, host::TextOk, U'漢'},  {0x8160, host::TextOk, U'～'},
        {0x0082, host::TextInvalid, 0}, {0x82FF, host::TextInvalid, 0},
        {0x3042, host::TextInvalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        char32_t out = 0;
        EXPECT_EQ(host::ShiftJisCodeToUnicode(c.code, out), c.result);
        if (c.result == host::TextOk) {
            EXPECT_EQ(out, c.expected);
        }
    }
}

}  // namespace
