// The options screen's sheet of the demo set: the screen's backdrop in its top-left 640 x 480
// (the backdrop of loading from the title too), then the lamps, the slider knob and the button
// glows in a strip below it, and the panel with its captions, tracks and unlit choices.
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

constexpr int Side = 1024, ScreenWidth = 640, ScreenHeight = 480;
// The panel's place on the sheet and its top-left corner on screen.
constexpr int PanelU = 0, PanelV = 532, PanelWidth = 508, PanelHeight = 393;
constexpr int PanelX = 69, PanelY = 34;
constexpr std::uint32_t PanelText = 0xFFE8ECF8u, DimText = 0xFF7A8094u, LitText = 0xFF302010u;

void Fill(host::image::Picture& p, int x, int y, int w, int h, std::uint32_t argb) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) BlendPixel(p, xx, yy, argb);
}

void Frame(host::image::Picture& p, int x, int y, int w, int h, std::uint32_t argb) {
    Fill(p, x, y, w, 1, argb);
    Fill(p, x, y + h - 1, w, 1, argb);
    Fill(p, x, y + 1, 1, h - 2, argb);
    Fill(p, x + w - 1, y + 1, 1, h - 2, argb);
}

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int t, int range) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = static_cast<int>(a >> shift & 0xFF), y = static_cast<int>(b >> shift & 0xFF);
        out |= static_cast<std::uint32_t>(x + (y - x) * t / range) << shift;
    }
    return out;
}

// Panel-local points from screen points.
int Px(int screenX) {
    return PanelU + screenX - PanelX;
}
int Py(int screenY) {
    return PanelV + screenY - PanelY;
}

struct Choice {
    const char* text;
    int u, screenX, screenY;
};
// Per lamp: its caption, its place on the sheet's strip and on screen.
constexpr Choice Lamps[] = {
    {"32bit", 0, 218, 320},
    {"16bit", 47, 270, 320},
    {"ON", 94, 218, 350},
    {"OFF", 141, 218 + 52, 350},
    {"ON", 201, 440, 320},
    {"OFF", 248, 492, 320},
    // The text shadow's lamps are the frame skipping's looks.
    {"ON", 94, 440, 350},
    {"OFF", 141, 492, 350},
};
struct Label {
    const char* text;
    int screenX, screenY, width;
};
constexpr Label Labels[] = {
    {"文字速度", 80, 110, 160},
    {"効果音", 80, 150, 160},
    {"BGM", 80, 190, 160},
    {"ボイス", 80, 230, 160},
    {"マスター音量", 80, 270, 160},
    {"画面色数", 80, 320, 132},
    {"フレームスキップ", 80, 350, 132},
    {"文字の滑らかさ", 324, 320, 112},
    {"文字の影", 324, 350, 112},
};
struct ButtonLook {
    const char* text;
    int u, v, screenX;
};
constexpr ButtonLook Buttons[] = {
    {"初期設定", 0, 502, 118}, {"OK", 80, 502, 370}, {"キャンセル", 160, 501, 449}};
constexpr int ButtonScreenY = 383;

bool Sheet(host::image::Picture& p) {
    p.width = p.height = Side;
    p.argb.assign(static_cast<size_t>(Side) * Side, 0);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            p.argb[static_cast<size_t>(y) * Side + x] =
                Mix(0xFF20283Au, 0xFF101018u, y, ScreenHeight - 1);

    bool ok = true;
    // The panel: a translucent dark field in a light frame, its title and captions.
    Fill(p, PanelU, PanelV, PanelWidth, PanelHeight, 0xD0182038u);
    Frame(p, PanelU, PanelV, PanelWidth, PanelHeight, 0xFFB0B8D8u);
    Frame(p, PanelU + 3, PanelV + 3, PanelWidth - 6, PanelHeight - 6, 0x80B0B8D8u);
    ok = ok && DrawTextCentred(p, "オプション", 20, PanelU, PanelV + 16, PanelWidth, 28, PanelText);
    for (const Label& l : Labels)
        ok = ok &&
             DrawTextCentred(p, l.text, 14, Px(l.screenX), Py(l.screenY), l.width, 22, PanelText);
    // The slider tracks: a groove the knob runs along, ends marked.
    for (int screenY : {110, 150, 190, 230, 270}) {
        Fill(p, Px(247), Py(screenY) + 9, 285, 4, 0xFF080A14u);
        Frame(p, Px(247) - 1, Py(screenY) + 8, 287, 6, 0xFF5A6080u);
    }
    ok = ok && DrawText(p, "遅い", 12, Px(247), Py(110) - 14, DimText) &&
         DrawText(p, "速い", 12, Px(247) + 260, Py(110) - 14, DimText);
    // The unlit choices under the lamps.
    for (const Choice& c : Lamps) {
        Frame(p, Px(c.screenX), Py(c.screenY), 47, 22, 0xFF5A6080u);
        ok = ok && DrawTextCentred(p, c.text, 14, Px(c.screenX), Py(c.screenY), 47, 22, DimText);
    }
    for (const ButtonLook& b : Buttons) {
        Frame(p, Px(b.screenX), Py(ButtonScreenY), 80, 30, 0xFFB0B8D8u);
        ok = ok &&
             DrawTextCentred(p, b.text, 14, Px(b.screenX), Py(ButtonScreenY), 80, 30, PanelText);
    }

    // The strip: lit lamps, the knob, the button glows (drawn additively over the buttons).
    // The cancel glow's top row shares row 501 with the lamps; the lamps keep it.
    for (const ButtonLook& b : Buttons) {
        for (int y = 0; y < 30; ++y) {
            const int edge = y < 15 ? y : 29 - y;
            Fill(p, b.u, b.v + y, 80, 1, Mix(0xFF203060u, 0xFF6080C0u, edge, 14));
        }
    }
    for (const Choice& c : Lamps) {
        Fill(p, c.u, 480, 47, 22, 0xFFF0C860u);
        Frame(p, c.u, 480, 47, 22, 0xFFFFF0C0u);
        ok = ok && DrawTextCentred(p, c.text, 14, c.u, 480, 47, 22, LitText);
    }
    Fill(p, 190, 480, 10, 22, 0xFFD8E0F8u);
    Frame(p, 190, 480, 10, 22, 0xFF404868u);
    return ok;
}

}  // namespace

bool BuildDemoOptionsPictures(ArchivePacker& packer, std::string* error) {
    host::image::Picture sheet;
    if (!Sheet(sheet)) {
        if (error) *error = "the font for the options screen's sheet cannot be opened";
        return false;
    }
    return packer.Put(23643, host::image::Encode(sheet, host::image::FileKind::Png));
}

}  // namespace devkit
