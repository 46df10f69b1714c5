// The music room's pictures of the demo set: its sheet (backdrop, player body and base, buttons,
// list panel, arrows, bars and the tracks' labels) and the little player's frames and notes.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"

namespace devkit {
namespace {

constexpr int SheetSide = 1024, ScreenWidth = 640, ScreenHeight = 480, Frame = 128, NoteSide = 64;

// Invented titles of the demo's 22 list entries.
constexpr const char* TrackTitles[22] = {
    "01 朝霧の街道", "02 風の通り道", "03 砦の影",     "04 遠い鐘",   "05 進軍",
    "06 静かな森",   "07 炎の谷",     "08 語らいの夜", "09 決意",     "10 水辺の小休止",
    "11 不穏な報せ", "12 灰色の空",   "13 誓いの丘",   "14 迫る足音", "15 星降る夜",
    "16 勝利の旗",   "17 追憶",       "18 嵐の前",     "19 はじまり", "20 別れの歌",
    "21 帰り道",     "22 明日へ",
};

void Fill(host::image::Picture& p, int x, int y, int w, int h, std::uint32_t argb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (i >= 0 && j >= 0 && i < p.width && j < p.height)
                p.argb[static_cast<size_t>(j) * p.width + i] = argb;
}

void Box(host::image::Picture& p, int x, int y, int w, int h, std::uint32_t fill,
         std::uint32_t border) {
    Fill(p, x, y, w, h, border);
    Fill(p, x + 1, y + 1, w - 2, h - 2, fill);
}

// A filled disc, optionally leaving a ring of the given width only.
void Disc(host::image::Picture& p, float cx, float cy, float r, std::uint32_t argb,
          float ring = 0) {
    for (int j = 0; j < p.height; ++j)
        for (int i = 0; i < p.width; ++i) {
            const float d =
                std::hypot(static_cast<float>(i) + 0.5f - cx, static_cast<float>(j) + 0.5f - cy);
            if (d <= r && (ring <= 0 || d >= r - ring))
                p.argb[static_cast<size_t>(j) * p.width + i] = argb;
        }
}

// A triangle pointing up, down or right in the box.
void Arrow(host::image::Picture& p, int x, int y, int w, int h, char way, std::uint32_t argb) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            bool in = false;
            const float fx = (static_cast<float>(i) + 0.5f) / static_cast<float>(w);
            const float fy = (static_cast<float>(j) + 0.5f) / static_cast<float>(h);
            if (way == 'u') in = std::fabs(fx - 0.5f) <= fy * 0.5f - 0.1f && fy > 0.2f;
            if (way == 'd') in = std::fabs(fx - 0.5f) <= (1 - fy) * 0.5f - 0.1f && fy < 0.8f;
            if (way == 'r') in = std::fabs(fy - 0.5f) <= (1 - fx) * 0.5f - 0.05f && fx > 0.3f;
            if (in) p.argb[static_cast<size_t>(y + j) * p.width + x + i] = argb;
        }
}

// A play (right arrow) or stop (square) button face.
void Button(host::image::Picture& p, int x, int y, bool play, std::uint32_t fill,
            std::uint32_t mark) {
    Box(p, x, y, 36, 22, fill, 0xFFA0B0D8u);
    if (play)
        Arrow(p, x + 8, y + 3, 20, 16, 'r', mark);
    else
        Fill(p, x + 12, y + 5, 12, 12, mark);
}

host::image::Picture Sheet(bool& ok) {
    host::image::Picture p = BlankPicture(SheetSide, SheetSide, 0);
    for (int y = 0; y < ScreenHeight; ++y) {
        const auto t = static_cast<std::uint32_t>(y * 48 / ScreenHeight);
        Fill(p, 0, y, ScreenWidth, 1,
             0xFF000000u | (0x20 + t / 2) << 16 | (0x14 + t / 3) << 8 | (0x28 + t));
    }
    ok = ok && ShadowedCaption(p, "ミュージック", 10, 20, 210, 34, 24, ListLit);
    Box(p, 54, 388, 142, 34, 0xFF282848u, 0xFF8090C0u);
    ok = ok && ShadowedCaption(p, "戻る", 54, 388, 142, 34, 18, ListText);

    // Buttons: the lit looks above the normal ones; arrows and their lit looks.
    Box(p, 142, 480, 36, 22, 0xFF604010u, 0xFF806030u);
    Box(p, 178, 480, 36, 22, 0xFF604010u, 0xFF806030u);
    Button(p, 142, 502, true, 0xC0303860u, 0xFFE8ECF8u);
    Button(p, 178, 502, false, 0xC0303860u, 0xFFE8ECF8u);
    Arrow(p, 142, 524, 32, 16, 'u', 0xFFA0B0D8u);
    Arrow(p, 174, 524, 32, 16, 'd', 0xFFA0B0D8u);
    Arrow(p, 142, 540, 32, 16, 'u', ListLit);
    Arrow(p, 174, 540, 32, 16, 'd', ListLit);
    Box(p, 0, 582, 142, 34, 0xFF302410u, 0xFF806030u);

    // The list panel, its right edge kept clear of the player's base beside it.
    Box(p, 214, 480, 372, 472, 0xC0182038u, 0xFFA0B0D8u);
    ok = ok && ShadowedCaption(p, "曲目", 214 + 14, 480 + 8, 120, 30, 20, ListLit);
    Fill(p, 214 + 14, 480 + 64, 348, 1, 0xFF6070A0u);

    // The bars: selection, then hover.
    Box(p, 590, 483, 350, 20, 0xFF503810u, 0xFF907040u);
    Box(p, 590, 503, 350, 20, 0xFF202C50u, 0xFF405080u);

    // The player's body: the cabinet, then its trim and speaker grilles over it.
    Box(p, 590 + 6, 523 + 14, 250, 170, 0xFF2A2438u, 0xFF9080B0u);
    Box(p, 590 + 80, 523 + 150, 110, 30, 0xFF181420u, 0xFF605080u);
    for (int k = 0; k < 3; ++k) {
        Fill(p, 590 + 14, 710 + 40 + 16 * k, 40, 4, 0xFF605080u);
        Fill(p, 590 + 208, 710 + 40 + 16 * k, 40, 4, 0xFF605080u);
    }
    Fill(p, 590 + 6, 710 + 10, 250, 2, 0xFFB0A0D0u);

    // The player's base, shown once it is open (kept clear of the neighbours' edges).
    Box(p, 592, 879 + 20, 100, 118, 0xFF3A3050u, 0xFFB0A0D0u);
    Disc(p, 592 + 50, 879 + 78, 30, 0xFF1A1428u);
    return p;
}

// The main sprite's disc, radius r, with a spoke at angle a (none when a < 0) and a centre
// label when labelled.
host::image::Picture DiscFrame(float r, float a, bool labelled) {
    host::image::Picture p = BlankPicture(Frame, Frame, 0);
    const float c = Frame / 2.0f;
    Disc(p, c, c, r, 0xFF181818u);
    Disc(p, c, c, r, 0xFF606078u, 2);
    if (labelled || a >= 0) Disc(p, c, c, r * 0.35f, 0xFFC04040u);
    if (a >= 0)
        for (float t = r * 0.4f; t < r - 3; t += 0.5f)
            Fill(p, static_cast<int>(c + t * std::cos(a)) - 1,
                 static_cast<int>(c + t * std::sin(a)) - 1, 3, 3, 0xFFE0E0F0u);
    Disc(p, c, c, 3, 0xFF000000u);
    return p;
}

// A side speaker unfolding: frame 0..3, on the left or the right of its picture.
host::image::Picture SideFrame(int frame, bool left) {
    host::image::Picture p = BlankPicture(Frame, Frame, 0);
    const int w = 10 + 10 * frame, h = 40 + 16 * frame;
    const int x = left ? 40 - w : 88, y = (Frame - h) / 2;
    Box(p, x, y, w, h, 0xFF3A3050u, 0xFFB0A0D0u);
    if (frame > 0) Disc(p, static_cast<float>(x) + w / 2.0f, Frame / 2.0f, w * 0.35f, 0xFF101018u);
    return p;
}

// A quaver in the given colour.
host::image::Picture Note(std::uint32_t argb) {
    host::image::Picture p = BlankPicture(NoteSide, NoteSide, 0);
    for (int j = 0; j < NoteSide; ++j)
        for (int i = 0; i < NoteSide; ++i) {
            const float dx = (static_cast<float>(i) - 24) / 11,
                        dy = (static_cast<float>(j) - 46) / 7;
            if (dx * dx + dy * dy <= 1) p.argb[static_cast<size_t>(j) * NoteSide + i] = argb;
        }
    Fill(p, 33, 12, 3, 34, argb);
    Fill(p, 33, 12, 14, 4, argb);
    Fill(p, 44, 12, 3, 14, argb);
    return p;
}

}  // namespace

bool BuildDemoMusicRoomPictures(ArchivePacker& packer, std::string* error) {
    bool ok = true;
    host::image::Picture sheet = Sheet(ok);
    for (int i = 0; i < 22; ++i)
        ok = ok && ShadowedCaption(sheet, TrackTitles[i], 640 + 8, 20 * i, 248, 20, 16, ListText);
    if (!ok) {
        if (error) *error = "the font for the music room's pictures cannot be opened";
        return false;
    }
    bool put = PutPicture(packer, 9761, sheet);
    // Opening: the disc grows, then shows its label.
    for (int k = 0; k < 6 && put; ++k)
        put = PutPicture(packer, 9794 + k,
                         DiscFrame(16.0f + 8.0f * static_cast<float>(k), -1, false));
    put = put && PutPicture(packer, 9821, DiscFrame(56, -1, true));
    // Playing: the disc turns (9799, the opening's last growing frame, starts it).
    for (int k = 1; k < 7 && put; ++k)
        put = PutPicture(
            packer, 9799 + k,
            DiscFrame(56, 2 * std::numbers::pi_v<float> * static_cast<float>(k) / 7, true));
    for (int k = 0; k < 13 && put; ++k)
        put = PutPicture(
            packer, 9807 + k,
            DiscFrame(40, 2 * std::numbers::pi_v<float> * static_cast<float>(k) / 13, true));
    for (int k = 0; k < 4 && put; ++k)
        put = PutPicture(packer, 9822 + k, SideFrame(k, true)) &&
              PutPicture(packer, 9826 + k, SideFrame(k, false));
    constexpr std::uint32_t NoteColours[4] = {0xFFFFD870u, 0xFF80E0FFu, 0xFFFF90C0u, 0xFFA0FF90u};
    for (int k = 0; k < 4 && put; ++k) put = PutPicture(packer, 9762 + k, Note(NoteColours[k]));
    if (!put && error) *error = "the music room's pictures could not be stored";
    return put;
}

}  // namespace devkit
