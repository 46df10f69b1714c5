/*
 * Draws a line of text into an ARGB picture, glyph by glyph, from the font's gray coverage maps.
 * Each text function opens a TextLine of its own, which must succeed before the line is measured
 * or drawn, then walks the Shift-JIS codes. Every covered pixel ends in BlendPixel, which clips to
 * the picture and mixes the colours.
 */
#include "devkit/lib/TextPicture.h"

#include "host/font/Font.h"
#include "host/font/ShiftJis.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

// The game's font opened at a cell height with a line already in Shift-JIS.
struct TextLine {
    host::Font font;
    host::TextMetrics metrics;
    std::string sjis;

    bool Open(const std::string& utf8, int cellHeight) {
        if (font.Open(cellHeight) != host::FontOk) return false;
        if (host::Utf8ToShiftJis(utf8, sjis) != host::TextOk) return false;
        return font.GetTextMetrics(metrics);
    }

    // Calls visit(code) for each character code of the line, single- or double-byte.
    template <typename Visit>
    void ForEachCode(Visit visit) const {
        // Bytes 41 82 A0 give the codes 0x41 and 0x82A0. A lead byte at the very end has no
        // partner and is passed on alone, so the walk never reads past the string.
        for (size_t i = 0; i < sjis.size(); ++i) {
            auto lead = static_cast<std::uint8_t>(sjis[i]);
            std::uint16_t code = lead;
            if (host::IsShiftJisLeadByte(lead) && i + 1 < sjis.size())
                code = static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(sjis[++i]));
            visit(code);
        }
    }

    int Advance() const {
        int advance = 0;
        ForEachCode([&](std::uint16_t code) {
            host::GlyphMetrics gm;
            // An empty buffer asks for the metrics alone. A glyph that fails adds nothing here and
            // does not move the pen in Draw, so the measured and drawn widths agree.
            if (font.GetGlyphOutline(code, host::GlyphFormat::Gray8, gm, 0, nullptr) >= 0)
                advance += gm.cellIncX;
        });
        return advance;
    }

    void Draw(host::image::Picture& picture, int x, int y, std::uint32_t textArgb) const {
        std::vector<std::uint8_t> bitmap(16384);
        int penX = x;
        ForEachCode([&](std::uint16_t code) {
            host::GlyphMetrics gm;
            int size =
                font.GetGlyphOutline(code, host::GlyphFormat::Gray8, gm,
                                     static_cast<std::uint32_t>(bitmap.size()), bitmap.data());
            if (size < 0) return;
            // Rows are stepped by the pitch, which may be wider than the glyph's box.
            int pitch = host::GlyphRowPitch(host::GlyphFormat::Gray8, gm.blackBoxX);
            for (int row = 0; row < gm.blackBoxY; ++row) {
                for (int col = 0; col < gm.blackBoxX; ++col) {
                    // Gray levels run 0..64.
                    int level = bitmap[static_cast<size_t>(row) * pitch + col];
                    if (level == 0) continue;
                    // The glyph's origin is measured up from the baseline, which lies `ascent`
                    // below y: with ascent 20 and originY 18 the first row lands at y + 2. Level
                    // 64 becomes coverage 255, level 32 becomes 127.
                    BlendPixel(picture, penX + gm.originX + col,
                               y + metrics.ascent - gm.originY + row, textArgb, level * 255 / 64);
                }
            }
            penX += gm.cellIncX;
        });
    }
};

}  // namespace

// Coverage must stay within 0..255, or the resulting alpha would leave its byte.
void BlendPixel(host::image::Picture& picture, int x, int y, std::uint32_t argb, int coverage) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    const std::uint32_t srcA = static_cast<std::uint32_t>(coverage) * (argb >> 24) / 255;
    // Leaving here also keeps outA above zero for the division below.
    if (srcA == 0) return;
    std::uint32_t& dst = picture.argb[static_cast<size_t>(y) * picture.width + x];
    const std::uint32_t dstA = dst >> 24;
    // What shows of the old pixel through the new one, on the 0..255 scale.
    const std::uint32_t under = dstA * (255 - srcA) / 255;
    // The sum cannot pass 255: srcA 127 over an opaque pixel leaves under = 128 and gives 255.
    const std::uint32_t outA = srcA + under;
    std::uint32_t out = outA << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t s = argb >> shift & 0xFF, d = dst >> shift & 0xFF;
        // An average weighted by alpha, so the colour of a fully transparent old pixel does not
        // count. Half of outA is added to round to the nearest value.
        out |= (s * srcA + d * under + outA / 2) / outA << shift;
    }
    dst = out;
}

bool DrawText(host::image::Picture& picture, const std::string& utf8, int cellHeight, int x, int y,
              std::uint32_t textArgb) {
    TextLine line;
    if (!line.Open(utf8, cellHeight)) return false;
    line.Draw(picture, x, y, textArgb);
    return true;
}

bool DrawTextCentred(host::image::Picture& picture, const std::string& utf8, int cellHeight, int x,
                     int y, int width, int height, std::uint32_t textArgb) {
    TextLine line;
    if (!line.Open(utf8, cellHeight)) return false;
    // An advance of 60 in a width of 100 starts the text 20 pixels in. A line wider than the box
    // gets a negative offset and sticks out on both sides, as only the picture's edges clip it.
    line.Draw(picture, x + (width - line.Advance()) / 2, y + (height - cellHeight) / 2, textArgb);
    return true;
}

int TextAdvance(const std::string& utf8, int cellHeight) {
    TextLine line;
    return line.Open(utf8, cellHeight) ? line.Advance() : -1;
}

std::vector<std::uint8_t> TextPicture(const std::string& utf8, int width, int height,
                                      int cellHeight, int x, int y, std::uint32_t textArgb,
                                      std::uint32_t background) {
    host::image::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.argb.assign(static_cast<size_t>(width) * height, background);
    if (!DrawText(picture, utf8, cellHeight, x, y, textArgb)) return {};
    return host::image::Encode(picture, host::image::FileKind::Png);
}

}  // namespace devkit
