#include "devkit/lib/TextPicture.h"

#include "host/font/Font.h"
#include "host/font/ShiftJis.h"
#include "host/image/ImageEncoder.h"

namespace devkit {

std::vector<std::uint8_t> TextPicture(const std::string& utf8, int width, int height, int cellHeight,
                                      int x, int y, std::uint32_t textArgb, std::uint32_t background) {
    host::Font font;
    if (font.Open(cellHeight) != host::FontOk) return {};
    std::string sjis;
    if (host::Utf8ToShiftJis(utf8, sjis) != 0) return {};
    host::TextMetrics tm;
    font.GetTextMetrics(tm);
    host::image::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.argb.assign(static_cast<size_t>(width) * height, background);
    std::vector<std::uint8_t> bitmap(16384);
    int penX = x;
    for (size_t i = 0; i < sjis.size(); ++i) {
        auto lead = static_cast<std::uint8_t>(sjis[i]);
        std::uint16_t code = lead;
        if (host::IsShiftJisLeadByte(lead) && i + 1 < sjis.size())
            code = static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(sjis[++i]));
        host::GlyphMetrics gm;
        int size = font.GetGlyphOutline(code, host::GlyphFormat::Gray8, gm,
                                        static_cast<std::uint32_t>(bitmap.size()), bitmap.data());
        if (size < 0) continue;
        int pitch = host::GlyphRowPitch(host::GlyphFormat::Gray8, gm.blackBoxX);
        for (int row = 0; row < gm.blackBoxY; ++row) {
            for (int col = 0; col < gm.blackBoxX; ++col) {
                int level = bitmap[static_cast<size_t>(row) * pitch + col];
                int px = penX + gm.originX + col, py = y + tm.ascent - gm.originY + row;
                if (level == 0 || px < 0 || py < 0 || px >= width || py >= height) continue;
                std::uint32_t alpha = static_cast<std::uint32_t>(level * 255 / 64) * (textArgb >> 24) / 255;
                picture.argb[static_cast<size_t>(py) * width + px] = alpha << 24 | (textArgb & 0x00FFFFFFu);
            }
        }
        penX += gm.cellIncX;
    }
    return host::image::Encode(picture, host::image::FileKind::Png);
}

}  // namespace devkit
