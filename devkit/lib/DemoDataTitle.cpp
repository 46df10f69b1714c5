// The opening screens' pictures of the demo set: the logo, the title's backdrop and its two
// sheets of menu looks. (Loading from the title shows the options sheet's backdrop, 23643.)
#include <cmath>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"

namespace devkit {
namespace {

// The screens show the top-left 640 x 480 of a 1024 x 1024 picture.
constexpr int ScreenSide = 1024, ScreenWidth = 640, ScreenHeight = 480;

// A vertical gradient over the screen part of a screen picture.
host::image::Picture Backdrop(std::uint32_t top, std::uint32_t bottom) {
    host::image::Picture p = BlankPicture(ScreenSide, ScreenSide, 0xFF000000u);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            p.argb[static_cast<size_t>(y) * ScreenSide + x] =
                MixColour(top, bottom, static_cast<float>(y) / (ScreenHeight - 1));
    return p;
}

// The title's main looks: each entry's normal look and, 64 rows below, its highlighted look.
struct Look {
    const char* text;
    int x, y, w;
};
constexpr Look MainLooks[] = {
    {"はじめから", 88, 0, 100}, {"つづきから", 0, 0, 88}, {"設定", 0, 32, 72},
    {"おまけ", 72, 32, 74},     {"終了", 146, 32, 104},
};
// Where the extra menu's frame strip is cut from the main sheet.
constexpr int ExtraStripX = 156, ExtraStripWidth = 59;
constexpr Look ExtraLooks[] = {
    {"ミュージックルーム", 0, 0, 146}, {"ギャラリー", 0, 32, 146}, {"シーン回想", 0, 64, 146}};
constexpr std::uint32_t NormalText = 0xFFE8ECF8u, LitText = 0xFFFFD870u;

}  // namespace

bool BuildDemoTitlePictures(ArchivePacker& packer, std::string* error) {
    bool ok = true;
    host::image::Picture logo = Backdrop(0xFF000000u, 0xFF000000u);
    ok = ok && ShadowedCaption(logo, "ZERITHL", 0, 200, ScreenWidth, 40, 40, 0xFFFFFFFFu) &&
         ShadowedCaption(logo, "demo data set", 0, 250, ScreenWidth, 20, 16, 0xFFA0A0A0u);

    host::image::Picture title = Backdrop(0xFF1A2450u, 0xFF6A4A58u);
    ok = ok && ShadowedCaption(title, "ゼリス戦記", 0, 90, ScreenWidth, 56, 56, 0xFFFFF4D0u);

    host::image::Picture main = BlankPicture(256, 256, 0);
    for (const Look& look : MainLooks) {
        // The extra menu's frame strip is cut from x 156..215 of rows 0..89, across the looks
        // of the first and last entries and the first one's lit look: their words keep to the
        // wider side of it, and the strip stays clear, so that its reveal shows no cut words.
        int x = look.x, w = look.w, cell = 16;
        const int left = ExtraStripX - look.x;
        const int right = look.x + look.w - (ExtraStripX + ExtraStripWidth);
        if (look.x < ExtraStripX + ExtraStripWidth && look.x + look.w > ExtraStripX) {
            if (left >= right) {
                w = left;
                cell = 13;
            } else {
                x = ExtraStripX + ExtraStripWidth;
                w = right;
            }
        }
        ok = ok && ShadowedCaption(main, look.text, x, look.y, w, 32, cell, NormalText) &&
             ShadowedCaption(main, look.text, x, look.y + 64, w, 32, cell, LitText);
    }
    // The sparkle: a soft white glow in the lower-left quarter.
    for (int y = 128; y < 252; ++y)
        for (int x = 0; x < 124; ++x) {
            const float d = std::hypot(x - 62.0f, y - 190.0f) / 62.0f;
            if (d < 1.0f)
                BlendPixel(main, x, y, 0xFFFFFFFFu, static_cast<int>((1 - d) * (1 - d) * 255));
        }

    host::image::Picture extra = BlankPicture(256, 256, 0);
    for (const Look& look : ExtraLooks) {
        ok = ok && ShadowedCaption(extra, look.text, look.x, look.y, look.w, 32, 16, NormalText) &&
             ShadowedCaption(extra, look.text, look.x, look.y + 96, look.w, 32, 16, LitText);
    }
    if (!ok) {
        if (error) *error = "the font for the title's pictures cannot be opened";
        return false;
    }
    return PutPicture(packer, 23669, logo) && PutPicture(packer, 23642, title) &&
           PutPicture(packer, 23645, main) && PutPicture(packer, 23648, extra);
}

}  // namespace devkit
