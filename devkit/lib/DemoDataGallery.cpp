// The gallery's pictures of the demo set: its sheet (backdrop, panel, arrows, back button's lit
// look, category tabs and titles), the thumbnails of the two items the demo story can open,
// and the wide event picture the story shows and the viewer scrolls.
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"
#include "frontend/GalleryScreen.h"

namespace devkit {
namespace {

constexpr int SheetSide = 1024, ScreenWidth = 640, ScreenHeight = 480, ThumbSide = 64;
constexpr const char* CategoryNames[7] = {"第一章", "第二章", "第三章", "第四章",
                                          "第五章", "第六章", "終章"};

// An arrow head pointing left or right inside a 24 x 30 cell.
void Arrow(host::image::Picture& p, int x, int y, bool right, std::uint32_t argb) {
    for (int j = 0; j < 30; ++j) {
        const int half = j < 15 ? j : 29 - j;
        for (int i = 0; i < half && i < 24; ++i) {
            const int px = right ? x + 4 + i : x + 20 - i;
            p.argb[static_cast<size_t>(y + j) * p.width + px] = argb;
        }
    }
}

// Picture 3572: backdrop with the back button's normal look, the panel, the arrows and their
// lit looks, the back button's lit look, the tabs down the right and the category titles.
host::image::Picture GallerySheet(bool& ok) {
    host::image::Picture p = BlankPicture(SheetSide, SheetSide, 0);
    for (int y = 0; y < ScreenHeight; ++y) {
        const auto t = static_cast<std::uint32_t>(y * 48 / ScreenHeight);
        FillRect(p, 0, y, ScreenWidth, 1,
                 0xFF000000u | (0x30 + t) << 16 | (0x20 + t / 2) << 8 | (0x28 + t / 2));
    }
    ok = ok && ShadowedCaption(p, "ギャラリー", 40, 20, 160, 36, 22, ListLit);
    ok = ok && ShadowedCaption(p, "戻る", 54, 388, 58, 34, 18, ListText);
    // The tabs' plain looks on the backdrop, under the lamps.
    for (int i = 0; i < 7; ++i)
        ok = ok && ShadowedCaption(p, CategoryNames[i], 52, 77 + 40 * i, 130, 36, 18, 0xFF9098B0u);

    BorderedBox(p, 214, 485, 376, 472, 0xC0281828u, 0xFFC0A0B8u);
    ok = ok && ShadowedCaption(p, "%", 376, 888, 24, 24, 18, ListText);
    ok = ok && ShadowedCaption(p, "/", 494, 888, 16, 24, 18, ListText);

    Arrow(p, 142, 480, true, 0xFFB0B8D0u);
    Arrow(p, 142, 510, false, 0xFFB0B8D0u);
    Arrow(p, 166, 480, true, ListLit);
    Arrow(p, 166, 510, false, ListLit);

    BorderedBox(p, 0, 582, 58, 34, 0xFF302410u, 0xFF806030u);
    ok = ok && DrawTextCentred(p, "戻る", 18, 0, 582, 58, 34, 0xFFA08040u);

    for (int i = 0; i < 7; ++i) {
        BorderedBox(p, 640, 40 * i, 130, 36, 0xFF503048u, 0xFFE0B0D0u);
        ok = ok && ShadowedCaption(p, CategoryNames[i], 640, 40 * i, 130, 36, 18, ListLit);
        ok = ok &&
             ShadowedCaption(p, CategoryNames[i], 640, static_cast<int>(GalleryScreen::TitleV[i]),
                             162, 26, 18, ListText);
    }
    return p;
}

host::image::Picture Thumbnail(std::uint32_t top, const std::string& text, bool& ok) {
    host::image::Picture p = BlankPicture(ThumbSide, ThumbSide, top);
    FillRect(p, 0, ThumbSide / 2, ThumbSide, ThumbSide / 2, 0xFF000000u | (top & 0xFEFEFEu) >> 1);
    ok = ok && ShadowedCaption(p, text, 0, 0, ThumbSide, ThumbSide, 18, 0xFFFFFFFFu);
    return p;
}

}  // namespace

bool BuildDemoGalleryPictures(ArchivePacker& packer, std::string* error) {
    bool ok = true;
    const host::image::Picture sheet = GallerySheet(ok);
    const host::image::Picture first = Thumbnail(0xFF9A5A6Au, "1", ok);
    const host::image::Picture wideThumb = Thumbnail(0xFF4A7A9Au, "18", ok);
    // The one wide picture: a band of stripes so that its scrolling shows. Like the story's other
    // event pictures it fills a 1024 x 1024 texture, its 960 x 480 at the top left, so that the
    // story and the gallery copy it whole.
    host::image::Picture wide = BlankPicture(1024, 1024, 0);
    FillRect(wide, 0, 0, 960, 480, 0xFF203048u);
    for (int x = 0; x < 960; x += 80) FillRect(wide, x, 0, 40, 480, 0xFF304868u);
    ok = ok && ShadowedCaption(wide, "960 × 480", 0, 200, 960, 80, 40, ListText);
    if (!ok) {
        if (error) *error = "the font for the gallery's pictures cannot be opened";
        return false;
    }
    return PutPicture(packer, 3572, sheet) && PutPicture(packer, 3574, first) &&
           PutPicture(packer, 3596, wideThumb) && PutPicture(packer, 3756, wide);
}

}  // namespace devkit
