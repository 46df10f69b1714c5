// The story scene's two interface sheets, drawn here: the frame sheet (the light border that the
// message frame, the backlog panel and its row highlight are cut from) and the interface sheet
// (the system menu's labels and rows, the button bar, the backlog's buttons and scroll thumb).
#include <algorithm>
#include <cmath>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

using host::image::Picture;

Picture BlankPicture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.argb.assign(static_cast<size_t>(width) * height, 0);
    return p;
}

// Shapes are sampled 4 x 4 times a pixel so that curves and slopes get smooth edges.
constexpr int Samples = 4;

// The share of pixel (px, py) that `inside(x, y)` covers, 0..255.
template <typename Inside>
int Coverage(int px, int py, Inside inside) {
    int hits = 0;
    for (int j = 0; j < Samples; ++j)
        for (int i = 0; i < Samples; ++i)
            if (inside(px + (i + 0.5f) / Samples, py + (j + 0.5f) / Samples)) ++hits;
    return hits * 255 / (Samples * Samples);
}

struct Box {
    float x, y, w, h;
};

bool InRoundedBox(const Box& b, float radius, float x, float y) {
    if (x < b.x || y < b.y || x >= b.x + b.w || y >= b.y + b.h) return false;
    // Distance into the corner square, zero outside the corners.
    const float dx = std::max({b.x + radius - x, x - (b.x + b.w - radius), 0.0f});
    const float dy = std::max({b.y + radius - y, y - (b.y + b.h - radius), 0.0f});
    return dx * dx + dy * dy <= radius * radius;
}

// Two colours over parts of a pixel that do not overlap (weights 0..255, together at most 255),
// as one colour whose alpha is what they cover together.
std::uint32_t Share(std::uint32_t a, int weightA, std::uint32_t b, int weightB) {
    const float wa = static_cast<float>(weightA) * static_cast<float>(a >> 24) / 255;
    const float wb = static_cast<float>(weightB) * static_cast<float>(b >> 24) / 255;
    if (wa + wb <= 0) return 0;
    std::uint32_t out = static_cast<std::uint32_t>(std::lround(wa + wb)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float mixed = (wa * static_cast<float>(a >> shift & 0xFF) +
                             wb * static_cast<float>(b >> shift & 0xFF)) /
                            (wa + wb);
        out |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    }
    return out;
}

// A box with rounded corners: a fill shading from `top` to `bottom` inside a one-pixel `edge`.
void RoundedBox(Picture& p, const Box& b, float radius, std::uint32_t top, std::uint32_t bottom,
                std::uint32_t edge) {
    const Box inner{b.x + 1, b.y + 1, b.w - 2, b.h - 2};
    for (int py = static_cast<int>(b.y); py < b.y + b.h; ++py) {
        const std::uint32_t fill = MixColour(top, bottom, (py + 0.5f - b.y) / b.h);
        for (int px = static_cast<int>(b.x); px < b.x + b.w; ++px) {
            const int outer =
                Coverage(px, py, [&](float x, float y) { return InRoundedBox(b, radius, x, y); });
            const int in = Coverage(px, py, [&](float x, float y) {
                return InRoundedBox(inner, std::max(radius - 1, 0.0f), x, y);
            });
            BlendPixel(p, px, py, Share(fill, in, edge, outer - in));
        }
    }
}

// An arrow head `width` wide and `height` tall with its tip at (centreX, tipY), pointing up or
// down.
void ArrowHead(Picture& p, float centreX, float tipY, float width, float height, bool up,
               std::uint32_t argb) {
    const float baseY = up ? tipY + height : tipY - height;
    const int top = static_cast<int>(std::floor(std::min(tipY, baseY)));
    const int left = static_cast<int>(std::floor(centreX - width / 2));
    auto inside = [&](float x, float y) {
        const float along = (y - tipY) / (baseY - tipY);  // 0 at the tip, 1 at the base
        return along >= 0 && along <= 1 && std::fabs(x - centreX) <= along * width / 2;
    };
    for (int py = top; py <= top + static_cast<int>(height) + 1; ++py)
        for (int px = left; px <= left + static_cast<int>(width) + 1; ++px)
            BlendPixel(p, px, py, argb, Coverage(px, py, inside));
}

// ---- The frame sheet ----

// The frame line from its outer side inwards, a pixel each: a dark rim that sets it off light
// backgrounds, a white and a pale blue line, a faint inner shade. Inside it stays clear for the
// scene's translucent fill.
constexpr std::uint32_t FrameBands[] = {0x90142038u, 0xFFFFFFFFu, 0xFFBCD4F4u, 0x5890B4E8u};
constexpr int FrameBandCount = 4;
// The corners' outer radius; the line follows it inwards.
constexpr float FrameCornerRadius = 6;

enum class FrameKind { Corner, HorizontalEdge, VerticalEdge };

// The frame sheet's pieces, each with its frame's outer sides: a corner is drawn as a top-left
// corner and mirrored, an edge has its line on the top rows or the left columns unless mirrored.
struct FramePiece {
    int x, y, w, h;
    FrameKind kind;
    bool mirrorX, mirrorY;
};
constexpr FramePiece FramePieces[] = {
    {0, 0, 19, 19, FrameKind::Corner, false, false},          // top-left corner
    {0, 19, 19, 19, FrameKind::Corner, false, true},          // bottom-left corner
    {19, 0, 19, 19, FrameKind::Corner, true, false},          // top-right corner
    {19, 19, 19, 19, FrameKind::Corner, true, true},          // bottom-right corner
    {38, 0, 15, 4, FrameKind::HorizontalEdge, false, false},  // top edge
    {38, 4, 15, 4, FrameKind::HorizontalEdge, false, true},   // bottom edge
    {38, 8, 4, 15, FrameKind::VerticalEdge, false, false},    // left edge
    {42, 8, 4, 15, FrameKind::VerticalEdge, true, false},     // right edge
};

// How deep a point of a piece (in the piece's own pixels, outer sides top and left) lies inside
// the frame's outer border; below zero outside it.
float FrameDepth(FrameKind kind, float x, float y) {
    switch (kind) {
        case FrameKind::HorizontalEdge:
            return y;
        case FrameKind::VerticalEdge:
            return x;
        case FrameKind::Corner:
            break;
    }
    const float r = FrameCornerRadius;
    if (x < r && y < r) return r - std::hypot(r - x, r - y);
    return std::min(x, y);
}

// One pixel of a piece: the bands its samples fall in, averaged.
std::uint32_t FramePixel(const FramePiece& piece, int px, int py) {
    float alpha = 0, colour[3] = {0, 0, 0};
    for (int j = 0; j < Samples; ++j) {
        for (int i = 0; i < Samples; ++i) {
            float x = px + (i + 0.5f) / Samples, y = py + (j + 0.5f) / Samples;
            if (piece.mirrorX) x = piece.w - x;
            if (piece.mirrorY) y = piece.h - y;
            const float depth = FrameDepth(piece.kind, x, y);
            if (depth < 0 || depth >= FrameBandCount) continue;
            const std::uint32_t band = FrameBands[static_cast<int>(depth)];
            const float a = static_cast<float>(band >> 24);
            alpha += a;
            for (int c = 0; c < 3; ++c)
                colour[c] += a * static_cast<float>(band >> (16 - 8 * c) & 0xFF);
        }
    }
    if (alpha == 0) return 0;
    std::uint32_t out = static_cast<std::uint32_t>(std::lround(alpha / (Samples * Samples))) << 24;
    for (int c = 0; c < 3; ++c)
        out |= static_cast<std::uint32_t>(std::lround(colour[c] / alpha)) << (16 - 8 * c);
    return out;
}

// ---- The interface sheet ----

// The system menu's labels, 90 x 20 each, white on a clear field.
struct Label {
    int x, y;
    const char* text;
};
constexpr Label MenuLabels[] = {
    {0, 0, "ウィンドウ消去"},    // hide the message window
    {0, 20, "セーブ"},           // save
    {0, 40, "ロード"},           // load
    {0, 60, "オプション"},       // options
    {0, 80, "ゲーム終了"},       // quit the game
    {0, 100, "閉じる"},          // close the menu
    {0, 150, "リプレイ一覧へ"},  // back to the replay list (scene replay)
    {0, 170, "タイトルへ"},      // back to the title
    {0, 190, "画面モード切替"},  // window / full screen
};
// Seven full-width characters at cell 12 (12 px each) are the most that fit the 90 px.
constexpr int LabelWidth = 90, LabelHeight = 20, LabelCell = 12;

// Buttons with a caption: the normal and the hover image's points.
struct CaptionButton {
    int x, y, hoverX, hoverY;
    const char* text;
};
// The message frame's button bar, 33 x 15 each.
constexpr CaptionButton BarButtons[] = {
    {0, 120, 0, 136, "AUTO"},
    {33, 120, 33, 136, "SKIP"},
    {66, 120, 66, 136, "LOG"},
};
// The hover images' last row is the first row of the label below them, so it stays clear; on
// screen that row is the frame's top edge.
constexpr Box BarButtonShape{0, 0, 33, 14};
constexpr int BarCaptionCell = 11;
// The backlog panel's buttons, 52 x 22 each. The stop and play buttons overlap on the panel,
// so the drawn button keeps clear of the image's sides.
constexpr CaptionButton BacklogButtons[] = {
    {90, 0, 142, 0, "閉じる"},  // close
    {90, 22, 142, 22, "停止"},  // stop the voice
    {90, 44, 142, 44, "再生"},  // play the voice
};
constexpr Box BacklogButtonShape{7, 1, 38, 20};
constexpr int BacklogCaptionCell = 11;

// The backlog's scroll buttons: the arrow buttons inside the two groups (upper at (90, 66),
// lower at (118, 66), 15 x 38 each) and their hover images.
struct ArrowButton {
    int x, y, w, h;
    bool up;
    int arrows;  // 1 or 2 arrow heads
    bool bright;
};
constexpr ArrowButton ScrollButtons[] = {
    {91, 71, 13, 13, true, 2, false},    // upper group: older by 5
    {91, 88, 13, 9, true, 1, false},     // upper group: older by 1
    {105, 66, 13, 13, true, 2, true},    // older by 5, hover
    {105, 79, 13, 9, true, 1, true},     // older by 1, hover
    {119, 73, 13, 9, false, 1, false},   // lower group: newer by 1
    {119, 86, 13, 13, false, 2, false},  // lower group: newer by 5
    {133, 66, 13, 13, false, 2, true},   // newer by 5, hover
    {133, 79, 13, 9, false, 1, true},    // newer by 1, hover
};

// The scroll thumb's top cap, middle and bottom cap, 16 x 6 each, one above the other.
constexpr int ThumbX = 146, ThumbY = 66, ThumbWidth = 16, ThumbPart = 6;

// The system menu's row background and row hover, 100 x 28 each.
constexpr Box MenuRowBackground{100, 228, 100, 28};
constexpr Box MenuRowHover{0, 228, 100, 28};

// Button colours: fill top and bottom and edge, at rest and under the pointer.
struct ButtonLook {
    std::uint32_t top, bottom, edge, ink;
};
constexpr ButtonLook DarkButton{0xE8465A86u, 0xE81A2646u, 0xFF8CA4D0u, 0xFFE8F0FFu};
constexpr ButtonLook BrightButton{0xF898C0F4u, 0xF84A74BCu, 0xFFFFFFFFu, 0xFFFFFFFFu};
constexpr std::uint32_t TextShadow = 0x80000000u, White = 0xFFFFFFFFu;

Box Offset(const Box& b, int x, int y) {
    return {b.x + x, b.y + y, b.w, b.h};
}

// A caption with a soft shadow, centred in the box.
bool Caption(Picture& p, const char* text, int cell, const Box& b, std::uint32_t ink) {
    const int x = static_cast<int>(b.x), y = static_cast<int>(b.y), w = static_cast<int>(b.w),
              h = static_cast<int>(b.h);
    return DrawTextCentred(p, text, cell, x + 1, y + 1, w, h, TextShadow) &&
           DrawTextCentred(p, text, cell, x, y, w, h, ink);
}

bool CaptionButtonPair(Picture& p, const CaptionButton& button, const Box& shape, float radius,
                       int cell) {
    bool ok = true;
    for (bool hover : {false, true}) {
        const ButtonLook& look = hover ? BrightButton : DarkButton;
        const Box b =
            hover ? Offset(shape, button.hoverX, button.hoverY) : Offset(shape, button.x, button.y);
        RoundedBox(p, b, radius, look.top, look.bottom, look.edge);
        ok = ok && Caption(p, button.text, cell, b, look.ink);
    }
    return ok;
}

void ScrollButton(Picture& p, const ArrowButton& button) {
    const ButtonLook& look = button.bright ? BrightButton : DarkButton;
    const Box b{static_cast<float>(button.x), static_cast<float>(button.y),
                static_cast<float>(button.w), static_cast<float>(button.h)};
    RoundedBox(p, b, 3, look.top, look.bottom, look.edge);
    constexpr float HeadWidth = 7, HeadHeight = 4;
    // The heads stacked in the middle of the button, tips towards where it scrolls.
    const float stack = HeadHeight * static_cast<float>(button.arrows);
    const float first = b.y + (b.h - stack) / 2;
    for (int k = 0; k < button.arrows; ++k) {
        const float top = first + HeadHeight * static_cast<float>(k);
        ArrowHead(p, b.x + b.w / 2, button.up ? top : top + HeadHeight, HeadWidth, HeadHeight,
                  button.up, look.ink);
    }
}

// A light bar with rounded ends drawn three parts high and cut into caps and a middle whose rows
// are all alike, so that the game can stretch it.
void ScrollThumb(Picture& p) {
    Picture bar = BlankPicture(ThumbWidth, 3 * ThumbPart);
    RoundedBox(bar, {1, 0, ThumbWidth - 2.0f, static_cast<float>(bar.height)}, 5, 0xFFF4F8FFu,
               0xFFF4F8FFu, 0xFF7890C0u);
    // A soft shade down the right side gives the bar some body.
    for (int y = 0; y < bar.height; ++y)
        for (int x = 10; x < ThumbWidth - 2; ++x) BlendPixel(bar, x, y, 0x40607CB0u, (x - 9) * 60);
    for (int y = 0; y < 3 * ThumbPart; ++y) {
        const int part = y / ThumbPart;
        // The middle repeats the bar's middle row, where the ends no longer round it.
        const int from = part == 1 ? ThumbPart + ThumbPart / 2 : y;
        for (int x = 0; x < ThumbWidth; ++x)
            p.argb[static_cast<size_t>(ThumbY + y) * p.width + ThumbX + x] =
                bar.argb[static_cast<size_t>(from) * ThumbWidth + x];
    }
}

}  // namespace

Bytes AdvFrameSheet() {
    Picture p = BlankPicture(64, 64);
    for (const FramePiece& piece : FramePieces)
        for (int y = 0; y < piece.h; ++y)
            for (int x = 0; x < piece.w; ++x)
                p.argb[static_cast<size_t>(piece.y + y) * p.width + piece.x + x] =
                    FramePixel(piece, x, y);
    return host::image::Encode(p, host::image::FileKind::Png);
}

Bytes AdvInterfaceSheet() {
    Picture p = BlankPicture(256, 256);
    bool ok = true;
    for (const Label& label : MenuLabels)
        ok = ok && Caption(p, label.text, LabelCell,
                           {static_cast<float>(label.x), static_cast<float>(label.y), LabelWidth,
                            LabelHeight},
                           White);
    for (const CaptionButton& button : BarButtons)
        ok = ok && CaptionButtonPair(p, button, BarButtonShape, 4, BarCaptionCell);
    for (const CaptionButton& button : BacklogButtons)
        ok = ok && CaptionButtonPair(p, button, BacklogButtonShape, 6, BacklogCaptionCell);
    if (!ok) return {};
    for (const ArrowButton& button : ScrollButtons) ScrollButton(p, button);
    ScrollThumb(p);
    RoundedBox(p, MenuRowBackground, 4, 0xA0283C68u, 0xA0101A34u, 0xC07088C0u);
    RoundedBox(p, MenuRowHover, 4, 0xA0C8E0FFu, 0x705C8CD8u, 0xF0FFFFFFu);
    return host::image::Encode(p, host::image::FileKind::Png);
}

}  // namespace devkit
