// The scene replay's and the new-game notice's pictures of the demo set: the replay sheet with
// its panel, labels and back button, the entries' thumbnails, the locked and movie thumbnails,
// and the small menus' sheet of rows, title plates and bars.
#include <cstdio>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

constexpr int SheetSide = 1024, ScreenWidth = 640, ScreenHeight = 480, ThumbSide = 64;
constexpr int LabelX = 640, LabelWidth = 302, LabelHeight = 28;

// The thumbnails of the 32 entries, in entry order.
constexpr int Thumbnails[32] = {3584, 3589, 3590, 3594, 3595, 3597, 3599, 3604, 3605, 3612, 3616,
                                3617, 3618, 3626, 3630, 3631, 3640, 3645, 3646, 3657, 3663, 3666,
                                3670, 3671, 3675, 3676, 3677, 3678, 3679, 3680, 3681, 3682};

// A thumbnail: a two-tone square with a caption.
host::image::Picture Thumbnail(std::uint32_t top, std::uint32_t bottom, const std::string& text,
                               bool& ok) {
    host::image::Picture p = BlankPicture(ThumbSide, ThumbSide, top);
    FillRect(p, 0, ThumbSide / 2, ThumbSide, ThumbSide / 2, bottom);
    BorderedBox(p, 0, 0, ThumbSide, 1, 0xFFFFFFFFu, 0xFFFFFFFFu);
    ok = ok && ShadowedCaption(p, text, 0, 0, ThumbSide, ThumbSide, 20, 0xFFFFFFFFu);
    return p;
}

// Picture 9117: backdrop with the back button's normal look, the panel, the back button's lit
// look, and the entries' labels down the right.
host::image::Picture ReplaySheet(bool& ok) {
    host::image::Picture p = BlankPicture(SheetSide, SheetSide, 0);
    for (int y = 0; y < ScreenHeight; ++y) {
        const auto t = static_cast<std::uint32_t>(y * 48 / ScreenHeight);
        FillRect(p, 0, y, ScreenWidth, 1,
                 0xFF000000u | (0x18 + t / 2) << 16 | (0x14 + t / 2) << 8 | (0x30 + t));
    }
    ok = ok && ShadowedCaption(p, "戻る", 54, 428, 68, 34, 18, ListText);

    // The panel's piece is 611 wide at x 30; the frame keeps the same 30 pixels clear on the
    // right, so that it ends inside the screen.
    constexpr int PanelFrameWidth = ScreenWidth - 2 * 30;
    BorderedBox(p, 0, 480, PanelFrameWidth, 414, 0xC0182038u, 0xFFA0B0D8u);
    FillRect(p, 1, 481 + 40, PanelFrameWidth - 2, 1, 0xFF6070A0u);
    ok = ok && ShadowedCaption(p, "シーン回想", 16, 484, 200, 36, 22, ListLit);

    // The lit look is added over the normal one: a faint glow and warm text.
    BorderedBox(p, 0, 894, 68, 34, 0xFF302410u, 0xFF806030u);
    ok = ok && DrawTextCentred(p, "戻る", 18, 0, 894, 68, 34, 0xFFA08040u);

    char text[32];
    for (int n = 0; n < 32; ++n) {
        std::snprintf(text, sizeof text, "第%d話", n + 1);
        ok = ok && ShadowedCaption(p, text, LabelX, LabelHeight * n, LabelWidth, LabelHeight, 18,
                                   ListText);
    }
    ok = ok && ShadowedCaption(p, "オープニングムービー", LabelX, 896, LabelWidth, LabelHeight, 18,
                               ListText);
    return p;
}

// Picture 23644, the small menus: route rows down the left, the carry-over rows below them,
// two general rows in the second column; title plates from y 158; the highlight bar and the
// row plate at y 230.
host::image::Picture MenuSheet(bool& ok) {
    host::image::Picture p = BlankPicture(256, 256, 0);
    struct Text {
        const char* text;
        int x, y, w, h;
    };
    constexpr Text Rows[] = {
        {"ルート1", 0, 0, 100, 26},        {"ルート2", 0, 26, 100, 26},
        {"ルート3", 0, 52, 100, 26},       {"引き継ぐ", 0, 78, 100, 26},
        {"引き継がない", 0, 104, 100, 26}, {"その二", 100, 0, 100, 26},
        {"その一", 100, 26, 100, 26},
    };
    for (const Text& t : Rows)
        ok = ok && ShadowedCaption(p, t.text, t.x, t.y, t.w, t.h, 16, ListText);
    constexpr Text TitlesText[] = {
        {"データ引き継ぎ", 0, 158, 159, 24},
        {"ルート選択", 0, 182, 156, 24},
        {"追加設定", 0, 206, 156, 24},
    };
    for (const Text& t : TitlesText) {
        BorderedBox(p, t.x, t.y, t.w, t.h, 0xE0303860u, 0xFFA0B0D8u);
        ok = ok && ShadowedCaption(p, t.text, t.x, t.y, t.w, t.h, 16, ListLit);
    }
    BorderedBox(p, 0, 230, 100, 26, 0x90F0E0A0u, 0xFFFFF0C0u);
    BorderedBox(p, 100, 230, 100, 26, 0xD0202848u, 0xFF607090u);
    return p;
}

}  // namespace

bool BuildDemoReplayPictures(ArchivePacker& packer, std::string* error) {
    bool ok = true;
    const host::image::Picture sheet = ReplaySheet(ok);
    const host::image::Picture menus = MenuSheet(ok);
    host::image::Picture thumbs[32];
    for (int n = 0; n < 32; ++n) {
        // Hues round the wheel so that neighbours differ.
        const auto r = static_cast<std::uint32_t>(0x40 + ((n + 1) * 53) % 160);
        const auto g = static_cast<std::uint32_t>(0x40 + ((n + 1) * 97) % 160);
        const auto b = static_cast<std::uint32_t>(0x40 + ((n + 1) * 31) % 160);
        const std::uint32_t top = 0xFF000000u | r << 16 | g << 8 | b;
        const std::uint32_t bottom = 0xFF000000u | (r / 2) << 16 | (g / 2) << 8 | (b / 2);
        thumbs[n] = Thumbnail(top, bottom, std::to_string(n + 1), ok);
    }
    const host::image::Picture movie = Thumbnail(0xFF203870u, 0xFF101C38u, "OP", ok);
    const host::image::Picture locked = Thumbnail(0xFF484848u, 0xFF303030u, "？", ok);
    if (!ok) {
        if (error) *error = "the font for the scene replay's pictures cannot be opened";
        return false;
    }
    bool put = PutPicture(packer, 9117, sheet) && PutPicture(packer, 23644, menus) &&
               PutPicture(packer, 3686, movie) && PutPicture(packer, 3573, locked);
    for (int n = 0; n < 32 && put; ++n) put = PutPicture(packer, Thumbnails[n], thumbs[n]);
    return put;
}

}  // namespace devkit
