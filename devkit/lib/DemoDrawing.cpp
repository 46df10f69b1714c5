/*
 * Paints straight into a picture's argb array, which holds one 32-bit value per pixel, row after
 * row. FillRect and the scene's background overwrite what is there, while shaded boxes, highlight
 * bars and figures go through BlendPixel, so the order of calls decides what ends up on top. The
 * text helpers report a failed font by returning false, and by then shapes may already be in the
 * picture, so a picture is complete only after true. PutPicture comes last and turns the finished
 * pixels into an archive entry.
 */
#include "devkit/lib/DemoDrawing.h"

#include <algorithm>
#include <cmath>

#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {

host::image::Picture BlankPicture(int width, int height, std::uint32_t argb) {
    host::image::Picture p;
    p.width = width;
    p.height = height;
    // The cast comes before the multiplication so that the product is computed as size_t, not int.
    // The pixel (x, y) is then at y * width + x, the layout the other functions index by.
    p.argb.assign(static_cast<size_t>(width) * height, argb);
    return p;
}

// There is no clipping: a rectangle that crosses the right edge would run on into the next row. A
// width or height of zero or less draws nothing.
void FillRect(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t argb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            picture.argb[static_cast<size_t>(j) * picture.width + i] = argb;
}

void BorderedBox(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t fill,
                 std::uint32_t border) {
    // The border colour first covers the whole box and the fill then replaces all but the outer
    // ring. As neither step blends, a translucent fill does not pick up the border's colour.
    FillRect(picture, x, y, w, h, border);
    FillRect(picture, x + 1, y + 1, w - 2, h - 2, fill);
}

// Works on the four bytes separately, so the byte order does not matter. With t at 0.25 a channel
// going from 48 to 24 becomes 42. A t outside 0..1 can push a channel past 255 or below 0, and its
// bits would then spill into the neighbouring channels.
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
    // The shadow has to be drawn first, or it would darken the text it belongs to.
    return DrawTextCentred(picture, utf8, cellHeight, x + 1, y + 1, w, h, 0x80000000u) &&
           DrawTextCentred(picture, utf8, cellHeight, x, y, w, h, argb);
}

// The header's extern declarations give these constants external linkage; without them a const at
// namespace scope would be private to its source file.
const BoxLook PlateLook{0xF0304A7Cu, 0xF0182644u, 0xFFA8C0E8u, 0xFFFFFFFFu};
const BoxLook ButtonLook{0xFF4A6496u, 0xFF23365Eu, 0xFFC8D8F0u, 0xFFFFFFFFu};
const BoxLook LitButtonLook{0xFF8CB4F0u, 0xFF4A78C0u, 0xFFFFFFFFu, 0xFFFFFFFFu};

void ShadedBox(host::image::Picture& picture, int x, int y, int w, int h, const BoxLook& look) {
    for (int j = 0; j < h; ++j) {
        // Sampled at the middle of the row, so neither end colour is quite reached: with h = 28, t
        // runs from about 0.018 to 0.982.
        const std::uint32_t fill = MixColour(look.top, look.bottom, (j + 0.5f) / h);
        for (int i = 0; i < w; ++i) {
            const bool edgeRow = j == 0 || j == h - 1, edgeColumn = i == 0 || i == w - 1;
            // The corner pixels stay clear, so the box looks a little rounded.
            if (edgeRow && edgeColumn) continue;
            std::uint32_t c = edgeRow || edgeColumn ? look.edge : fill;
            // The second row is halfway between fill and edge, which gives the light line under
            // the top edge; the side columns keep the plain edge colour.
            if (j == 1 && !edgeColumn) c = MixColour(fill, look.edge, 0.5f);
            BlendPixel(picture, x + i, y + j, c);
        }
    }
}

// The box is drawn even when the caption fails; the result speaks for the caption alone.
bool LabelledBox(host::image::Picture& picture, int x, int y, int w, int h, const std::string& utf8,
                 int cellHeight, const BoxLook& look) {
    ShadedBox(picture, x, y, w, h, look);
    return ShadowedCaption(picture, utf8, x, y, w, h, cellHeight, look.ink);
}

void HighlightBar(host::image::Picture& picture, int x, int y, int w, int h, std::uint32_t fill,
                  std::uint32_t edge) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // A bar four pixels or less in either direction is all rim and shows no fill.
            const bool rim = i < 2 || j < 2 || i >= w - 2 || j >= h - 2;
            BlendPixel(picture, x + i, y + j, rim ? edge : fill);
        }
    }
}

bool FigurePicture(host::image::Picture& picture, std::uint32_t colour, const std::string& name,
                   int expression) {
    const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    // Everything scales with the picture. At 128 x 128 the head's centre is at y 41 with a radius
    // of 14, and the shoulders start at y 66.6 with a full half-width of 30.7.
    const float cx = w / 2, headY = h * 0.32f, headR = w * 0.11f;
    const float shoulderY = h * 0.52f, shoulderHalf = w * 0.24f;
    const std::uint32_t outline = MixColour(colour, 0xFF000000u, 0.55f);
    // Inside the figure: a round head on a neck, shoulders that widen to the bottom edge.
    auto inside = [&](float x, float y, float grow) {
        const float dx = x - cx, dy = y - headY;
        if (dx * dx + dy * dy <= (headR + grow) * (headR + grow)) return true;
        if (y >= headY && y <= shoulderY && std::fabs(dx) <= headR * 0.45f + grow) return true;
        if (y < shoulderY - grow) return false;
        // The square root rounds the shoulders off. At 128 x 128 their half-width grows from 16.9
        // to 30.7 over the first 15.4 rows, and from there t stays at 1 and the sides run straight
        // down.
        const float t = std::min(1.0f, (y - shoulderY) / (h * 0.12f));
        const float half = shoulderHalf * (0.55f + 0.45f * std::sqrt(t)) + grow;
        return std::fabs(dx) <= half;
    };
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            const float x = px + 0.5f, y = py + 0.5f;
            if (inside(x, y, 0)) {
                // A light from the upper left.
                const float shade = 0.25f * (x - cx) / shoulderHalf;
                // Left of the centre the shade clamps to 0 and the colour stays pure; to the right
                // it darkens, up to a quarter towards black at the full shoulder width.
                BlendPixel(picture, px, py,
                           MixColour(colour, 0xFF000000u, std::clamp(shade, 0.0f, 0.3f)));
            } else if (inside(x, y, 3)) {
                // Reached only by pixels that fail the test at grow 0 and pass at grow 3, so the
                // outline lies outside the body and never covers it.
                BlendPixel(picture, px, py, outline);
            }
        }
    }
    // Eyes and a mouth that change with the expression, so that a change shows.
    const int eyeY = static_cast<int>(headY - headR * 0.15f);
    const int eyeDx = static_cast<int>(headR * 0.4f), eye = std::max(2, picture.width / 64);
    for (int side : {-1, 1})
        FillRect(picture, static_cast<int>(cx) + side * eyeDx - eye / 2, eyeY, eye, eye * 2,
                 outline);
    const int mouthY = static_cast<int>(headY + headR * 0.45f);
    const int mouthW = static_cast<int>(headR * 0.6f);
    for (int i = -mouthW / 2; i <= mouthW / 2; ++i) {
        const float u = static_cast<float>(i) / (mouthW / 2.0f);
        // The parabola is 0 at the mouth's ends and largest in the middle. Since y grows
        // downwards, remainder 0 lowers the middle into a smile, 1 raises it into a frown and 2
        // leaves it flat.
        const int bend = static_cast<int>((expression % 3 == 0   ? 1
                                           : expression % 3 == 1 ? -1
                                                                 : 0) *
                                          (1 - u * u) * headR * 0.15f);
        FillRect(picture, static_cast<int>(cx) + i, mouthY + bend, 1, 2, outline);
    }
    const std::string label = name + " " + std::to_string(expression);
    const int cell = std::max(12, picture.height / 24);
    const int plateW = TextAdvance(label, cell) + cell;
    // An advance of zero means that the text could not be measured; the figure is already drawn by
    // then.
    if (plateW <= cell) return false;
    // The story scene lifts and enlarges its portraits, so the label sits at the left edge
    // level with the face, where it stays on screen.
    const int labelY = static_cast<int>(headY);
    // FillRect does not clip, so a long label's plate is cut to the picture's width here.
    FillRect(picture, 0, labelY, std::min(plateW, picture.width), cell + cell / 2, 0xA0000000u);
    return DrawText(picture, label, cell, cell / 2, labelY + cell / 4, 0xFFFFFFFFu);
}

bool ScenePicture(host::image::Picture& picture, std::uint32_t skyTop, std::uint32_t skyBottom,
                  std::uint32_t ground, int horizon, const std::string& caption) {
    const float w = static_cast<float>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        // The sky reaches skyBottom at the horizon and keeps it below. The horizon must be above
        // 0, as it is the divisor.
        const std::uint32_t sky =
            MixColour(skyTop, skyBottom, std::min(1.0f, static_cast<float>(y) / horizon));
        for (int x = 0; x < picture.width; ++x) {
            const float u = x / w;
            // Two rows of rolling hills, the nearer one darker.
            const float far = horizon - 40 - 30 * std::sin(u * 6.0f) - 20 * std::sin(u * 13.0f);
            const float near = horizon + 30 - 25 * std::sin(u * 4.0f + 1.0f);
            std::uint32_t c = sky;
            // The near hills are tested first because the rows below their crest mostly lie below
            // the far crest too, and the nearer row has to win.
            if (y >= near) {
                c = MixColour(ground, 0xFF000000u,
                              0.25f + 0.2f * (y - near) / (picture.height - near + 1));
            } else if (y >= far) {
                // Mixing a third of the sky's lower colour into the ground makes the far hills
                // look hazy.
                c = MixColour(ground, skyBottom, 0.35f);
            }
            picture.argb[static_cast<size_t>(y) * picture.width + x] = c;
        }
    }
    const int cell = 16;
    const int plateW = TextAdvance(caption, cell) + 12;
    if (plateW <= 12) return false;
    // This plate is not cut to the picture, so the caption's advance plus 16 pixels must fit in
    // the width.
    FillRect(picture, 4, 4, plateW, cell + 6, 0x90000000u);
    return DrawText(picture, caption, cell, 10, 7, 0xFFFFFFFFu);
}

std::string DemoCastName(int picture) {
    if (picture <= 2) return "レオン";
    if (picture <= 4) return "ミナ";
    return "団員" + std::to_string(picture);
}

std::uint32_t DemoCastColour(int picture) {
    constexpr std::uint32_t Colours[] = {0xFF5A7AB8u, 0xFFB86A7Au, 0xFF6AA070u,
                                         0xFFB0A060u, 0xFF8A6AB0u, 0xFF60A8B0u};
    // The integer division gives both pictures of a pair one colour, and the six colours repeat
    // after twelve pictures: 13 gives 12 / 2 % 6 = 0, the same as 1.
    return Colours[(picture - 1) / 2 % 6];
}

bool PutPicture(ArchivePacker& packer, int number, const host::image::Picture& picture) {
    // Archive numbers are 16-bit, so the number must not exceed 32767.
    return packer.Put(static_cast<std::int16_t>(number),
                      host::image::Encode(picture, host::image::FileKind::Png));
}

}  // namespace devkit
