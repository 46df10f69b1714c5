/*
 * Paints a whole dialog into a pixel buffer in software. Paint sizes the buffer, clears it to the
 * face colour and walks the controls in layout order, so a later control covers an earlier one
 * where they overlap. Each text goes from UTF-8 to Shift-JIS, then code by code to grey glyphs
 * that are blended over the pixels already there, which is why backgrounds must be drawn before
 * text. The font is opened on first need and kept by the painter, while textOk_ gathers text
 * failures over one Paint call.
 */
#include "host/dialog/DialogPainter.h"

#include <string>

#include "host/font/ShiftJis.h"

namespace host {
namespace {

// The colours of the raised look.
constexpr std::uint32_t Face = 0xD4D0C8;
constexpr std::uint32_t Light = 0xFFFFFF;
constexpr std::uint32_t Shadow = 0x808080;
constexpr std::uint32_t DarkShadow = 0x404040;
constexpr std::uint32_t Ink = 0x000000;
constexpr std::uint32_t Field = 0xFFFFFF;

// 9-point text at 96 dots an inch.
constexpr int TextCell = 12;
// The radio button's circle and the gap between it and its text.
constexpr int RadioSize = 13;
constexpr int RadioGap = 4;

// Moves each 8-bit channel from `under` towards `over` by level/levels. The channels are signed
// ints because b - a is often negative: 0xD4 (212) towards 0 at level 32 of 64 gives 212 - 106 =
// 106. `level` must stay within 0..levels, or a channel would spill into its neighbour.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, int level, int levels) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = static_cast<int>((under >> shift) & 0xFF);
        int b = static_cast<int>((over >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(a + (b - a) * level / levels) << shift;
    }
    return out;
}

std::string ToShiftJis(const char* utf8) {
    std::string out;
    // A null or unconvertible text comes back empty, and callers then draw no text at all rather
    // than part of one.
    if (utf8 && Utf8ToShiftJis(utf8, out) != TextOk) out.clear();
    return out;
}

// The character codes of a Shift-JIS string as the font takes them.
template <typename Visit>
void ForEachCode(std::string_view text, Visit visit) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<std::uint8_t>(text[i]);
        std::uint16_t code = byte;
        // A lead byte takes the next byte with it, so 0x82 0xA0 is visited once as 0x82A0. A lead
        // byte that ends the text has no partner and is passed on alone.
        if (IsShiftJisLeadByte(byte) && i + 1 < text.size()) {
            code = static_cast<std::uint16_t>(byte << 8 | static_cast<std::uint8_t>(text[++i]));
        }
        visit(code);
    }
}

}  // namespace

// A view on the caller's pixels, row by row from the top. It holds a reference and the size apart,
// so the vector must not be resized while a Canvas is in use. All writes go through Put, which
// clips whatever reaches past the edges.
struct DialogPainter::Canvas {
    std::vector<std::uint32_t>& pixels;
    int width;
    int height;

    void Put(int x, int y, std::uint32_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[static_cast<size_t>(y) * width + x] = colour;
        }
    }
    std::uint32_t Get(int x, int y) const {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            return pixels[static_cast<size_t>(y) * width + x];
        }
        return Face;
    }
    void Fill(int x, int y, int w, int h, std::uint32_t colour) {
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col) Put(col, row, colour);
    }
    void HLine(int x, int y, int w, std::uint32_t colour) { Fill(x, y, w, 1, colour); }
    void VLine(int x, int y, int h, std::uint32_t colour) { Fill(x, y, 1, h, colour); }
    // A one-pixel frame: top and left in one colour, bottom and right in another.
    void Frame(int x, int y, int w, int h, std::uint32_t topLeft, std::uint32_t bottomRight) {
        // The bottom and right lines come last, so the top-right and bottom-left corner pixels
        // take the second colour.
        HLine(x, y, w, topLeft);
        VLine(x, y, h, topLeft);
        HLine(x, y + h - 1, w, bottomRight);
        VLine(x + w - 1, y, h, bottomRight);
    }
};

bool DialogPainter::OpenFont() {
    // The attempt is made once per painter, even if it fails, since Open searches the disk for the
    // font file each time.
    if (!fontTried_) {
        fontTried_ = true;
        font_.Open(TextCell);
    }
    return font_.IsOpen();
}

int DialogPainter::TextWidth(std::string_view shiftJis) {
    if (!OpenFont()) return 0;
    int width = 0;
    ForEachCode(shiftJis, [&](std::uint16_t code) {
        GlyphMetrics metrics;
        // The null buffer asks for metrics only. A code that fails adds no width, matching
        // DrawText, which does not move the pen for it, so centred text stays centred.
        if (font_.GetGlyphOutline(code, GlyphFormat::Gray8, metrics, 0, nullptr) >= 0) {
            width += metrics.cellIncX;
        }
    });
    return width;
}

// `top` is the top of the text cell, not the baseline. A glyph that fails is skipped and noted in
// textOk_, and the rest of the text is still drawn.
void DialogPainter::DrawText(Canvas& canvas, int x, int top, std::string_view shiftJis) {
    if (!OpenFont()) {
        // Without a font, only a text that had something to draw counts as a failure.
        if (!shiftJis.empty()) textOk_ = false;
        return;
    }
    TextMetrics textMetrics;
    font_.GetTextMetrics(textMetrics);
    const int baseline = top + textMetrics.ascent;
    int pen = x;
    ForEachCode(shiftJis, [&](std::uint16_t code) {
        GlyphMetrics metrics;
        int size = font_.GetGlyphOutline(code, GlyphFormat::Gray8, metrics, 0, nullptr);
        if (size < 0) {
            textOk_ = false;
            return;
        }
        glyph_.resize(static_cast<size_t>(size) + 1);
        if (size > 0 &&
            font_.GetGlyphOutline(code, GlyphFormat::Gray8, metrics,
                                  static_cast<std::uint32_t>(glyph_.size()), glyph_.data()) < 0) {
            textOk_ = false;
            return;
        }
        // Rows are padded to 4 bytes, so a glyph 6 pixels wide has its rows 8 bytes apart;
        // indexing by width would shear it.
        const int pitch = GlyphRowPitch(GlyphFormat::Gray8, metrics.blackBoxX);
        const int left = pen + metrics.originX;
        // originY counts upwards from the baseline while canvas rows count downwards, hence the
        // subtraction.
        const int glyphTop = baseline - metrics.originY;
        for (int row = 0; size > 0 && row < metrics.blackBoxY; ++row) {
            for (int col = 0; col < metrics.blackBoxX; ++col) {
                int level = glyph_[static_cast<size_t>(row) * pitch + col];
                if (level == 0) continue;
                int px = left + col;
                int py = glyphTop + row;
                canvas.Put(px, py, Blend(canvas.Get(px, py), Ink, level > 64 ? 64 : level, 64));
            }
        }
        pen += metrics.cellIncX;
    });
}

void DialogPainter::DrawGroupBox(Canvas& canvas, const DialogControl& control, int x, int y, int w,
                                 int h) {
    // An etched frame from the middle of the title line down.
    const int frameTop = y + TextCell / 2;
    const int frameHeight = h - TextCell / 2;
    // Two nested frames with their colours swapped read as an engraved groove.
    canvas.Frame(x, frameTop, w, frameHeight, Shadow, Light);
    canvas.Frame(x + 1, frameTop + 1, w - 2, frameHeight - 2, Light, Shadow);

    std::string text = ToShiftJis(control.text);
    if (text.empty()) return;
    int textWidth = TextWidth(text);
    int textLeft = x + (w - textWidth) / 2;
    // Wipes the frame lines behind the title with 2 pixels to spare on each side. With w = 100 and
    // a 48-pixel title, the text starts at x + 26 and the gap runs from x + 24 up to x + 76.
    canvas.Fill(textLeft - 2, y, textWidth + 4, TextCell, Face);
    DrawText(canvas, textLeft, y, text);
}

void DialogPainter::DrawRadioButton(Canvas& canvas, const DialogControl& control, bool checked,
                                    bool held, int x, int y, int w, int h) {
    (void)w;
    const int top = y + (h - RadioSize) / 2;
    const double centre = (RadioSize - 1) / 2.0;
    for (int row = 0; row < RadioSize; ++row) {
        for (int col = 0; col < RadioSize; ++col) {
            double dx = col - centre;
            double dy = row - centre;
            // Squared distances from the centre pixel (6, 6) pick the ring. Along the middle row,
            // column 0 gives 36, the outer ring in Shadow; column 1 gives 25, the inner ring in
            // DarkShadow; column 12 gives 36 again, but on the lower-right half, so Light. Corners
            // beyond radius 6.5 keep what lay beneath.
            double d2 = dx * dx + dy * dy;
            bool upperLeft = dx + dy < 0;
            std::uint32_t colour;
            if (d2 > 6.5 * 6.5) {
                continue;
            } else if (d2 > 5.3 * 5.3) {
                colour = upperLeft ? Shadow : Light;
            } else if (d2 > 4.3 * 4.3) {
                colour = upperLeft ? DarkShadow : Face;
            } else if (checked && d2 <= 2.0 * 2.0) {
                // Tested before the held state, so the dot stays visible while a checked button is
                // held down.
                colour = Ink;
            } else {
                colour = held ? Face : Field;
            }
            canvas.Put(x + col, top + row, colour);
        }
    }
    std::string text = ToShiftJis(control.text);
    DrawText(canvas, x + RadioSize + RadioGap, y + (h - TextCell) / 2, text);
}

void DialogPainter::DrawPushButton(Canvas& canvas, const DialogControl& control, bool held, int x,
                                   int y, int w, int h) {
    canvas.Fill(x, y, w, h, Face);
    if (control.kind == DialogControlKind::DefaultPushButton) {
        // The default button's ink outline uses up one pixel on each side, and the normal button
        // is then drawn inside it.
        canvas.Frame(x, y, w, h, Ink, Ink);
        ++x;
        ++y;
        w -= 2;
        h -= 2;
    }
    if (held) {
        canvas.Frame(x, y, w, h, Shadow, Shadow);
    } else {
        canvas.Frame(x, y, w, h, Light, DarkShadow);
        canvas.Frame(x + 1, y + 1, w - 2, h - 2, Face, Shadow);
    }
    std::string text = ToShiftJis(control.text);
    // A held button has a flat edge and its text moves one pixel right and down, as if pushed in.
    int shift = held ? 1 : 0;
    DrawText(canvas, x + (w - TextWidth(text)) / 2 + shift, y + (h - TextCell) / 2 + shift, text);
}

bool DialogPainter::Paint(const DialogTemplate& layout, const std::vector<bool>& checked,
                          int pressed, std::vector<std::uint32_t>& pixels) {
    const int width = layout.width * DialogUnitX;
    const int height = layout.height * DialogUnitY;
    // Discards any earlier picture and fixes the size before the Canvas refers to the vector.
    pixels.assign(static_cast<size_t>(width) * height, Face);
    Canvas canvas{pixels, width, height};
    textOk_ = true;
    for (int i = 0; i < layout.controlCount; ++i) {
        const DialogControl& control = layout.controls[i];
        int x = control.x * DialogUnitX;
        int y = control.y * DialogUnitY;
        int w = control.width * DialogUnitX;
        int h = control.height * DialogUnitY;
        // A `checked` list shorter than the layout leaves the remaining controls unchecked.
        bool isChecked = i < static_cast<int>(checked.size()) && checked[i];
        switch (control.kind) {
            case DialogControlKind::GroupBox:
                DrawGroupBox(canvas, control, x, y, w, h);
                break;
            case DialogControlKind::AutoRadioButton:
                // `pressed` is compared with the control's index, not its id, so -1 matches none.
                DrawRadioButton(canvas, control, isChecked, pressed == i, x, y, w, h);
                break;
            case DialogControlKind::PushButton:
            case DialogControlKind::DefaultPushButton:
                DrawPushButton(canvas, control, pressed == i, x, y, w, h);
                break;
        }
    }
    // A false result still leaves a complete picture of frames and buttons; only some or all of
    // the text is absent.
    return textOk_;
}

}  // namespace host
