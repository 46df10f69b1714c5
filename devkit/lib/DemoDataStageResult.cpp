// The stage result screen's pictures: one 512 x 512 sheet of captions, digits and rank stamps,
// and a face for each character that can be the stage's best.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "host/image/ImageEncoder.h"
#include "strategy/MapNumbers.h"

namespace devkit {
namespace {

using host::image::Picture;

constexpr int SheetSide = 512, FaceSide = 256;
// Entry k belongs to the face labelled k + 1. The loop that draws the faces counts to a literal
// 22, so the two must change together.
constexpr int FacePictures[22] = {22365, 13886, 9955,  13124, 18777, 13423, 13649, 13294,
                                  22276, 13797, 18307, 18218, 21991, 12453, 12344, 12453,
                                  21559, 21438, 16396, 16287, 18090, 18167};
constexpr std::uint32_t Panel = 0xE0182238, Edge = 0xFF8898C8, Gold = 0xFFF0D070, Ink = 0xFFFFFFFF;

void FillBox(Picture& p, int x, int y, int w, int h, std::uint32_t argb, std::uint32_t edge) {
    // Only the right and bottom edges are clipped, so x and y must not be negative.
    for (int j = y; j < y + h && j < p.height; ++j)
        for (int i = x; i < x + w && i < p.width; ++i) {
            const bool border = i == x || j == y || i == x + w - 1 || j == y + h - 1;
            // The pixel is replaced, not blended: a translucent colour keeps its own alpha in the
            // sheet, and whatever was drawn there before is lost.
            p.argb[static_cast<size_t>(j) * p.width + i] = border ? edge : argb;
        }
}

struct Caption {
    int x, y, w, h;
    const char* text;
};
// The sheet's captions at the cells the screen cuts out.
constexpr Caption Captions[] = {
    {131, 0, 258, 121, "ステージクリア"},
    {0, 0, 131, 28, "撃破部隊"},
    {0, 28, 131, 28, "制圧拠点"},
    {0, 56, 131, 28, "獲得魔力"},
    {0, 84, 131, 28, "経過ターン"},
    {0, 389, 131, 28, "評価"},
    {0, 112, 131, 28, "最優秀"},
    {148, 121, 244, 70, "クリックで次へ"},
    {0, 449, 131, 28, "コンディション"},
    {0, 140, 148, 28, "魔力備蓄"},
    {0, 168, 148, 28, "魔力"},
    {0, 196, 148, 28, "主人公"},
    {0, 224, 148, 28, "全員の調子"},
};
constexpr const char* Stamps[5] = {"S", "A", "B", "C", "D"};

}  // namespace

std::map<int, Bytes> DemoStageResultPictures() {
    std::map<int, Bytes> pictures;
    Picture sheet = BlankPicture(SheetSide, SheetSide, 0x00000000);
    bool ok = true;
    for (const Caption& c : Captions) {
        // The box goes first because it would overwrite the text. After a failed caption, ok skips
        // the remaining text while the boxes are still filled.
        FillBox(sheet, c.x, c.y, c.w, c.h, Panel, Edge);
        ok = ok && ShadowedCaption(sheet, c.text, c.x, c.y, c.w, c.h, c.h > 40 ? 24 : 18, Ink);
    }
    // Digits get no box, so their background stays clear. Digit 7 starts at x = 133, and the row
    // ends at y = 388, just above the caption at 389.
    for (int d = 0; d < 10; ++d)
        ok = ok && ShadowedCaption(sheet, std::to_string(d), 19 * d, 364, 19, 25, 22, Ink);
    for (int r = 0; r < 5; ++r) {
        FillBox(sheet, 37 * r, 417, 37, 32, 0xE0402010, Gold);
        ok = ok && ShadowedCaption(sheet, Stamps[r], 37 * r, 417, 37, 32, 26, Gold);
    }
    pictures[ResultSheetPicture] = host::image::Encode(sheet, host::image::FileKind::Png);
    for (int k = 0; k < 22; ++k) {
        Picture face = BlankPicture(FaceSide, FaceSide, 0x00000000);
        // Each step adds 0x0C to red alone: k % 8 = 7 gives 0x30 + 0x54 = 0x84, so nothing carries
        // into alpha. The shades repeat after eight faces.
        FillBox(face, 16, 16, FaceSide - 32, FaceSide - 32, 0xC0304060 + 0x0C0000u * (k % 8), Edge);
        ok = ok && ShadowedCaption(face, "No." + std::to_string(k + 1), 16, 16, FaceSide - 32,
                                   FaceSide - 32, 40, Ink);
        // Characters 14 and 16 share one face: the first drawn stays.
        pictures.emplace(FacePictures[k], host::image::Encode(face, host::image::FileKind::Png));
    }
    // One failed text drops the whole set, so a caller gets either every picture or an empty map.
    if (!ok) pictures.clear();
    return pictures;
}

bool BuildDemoStageResultPictures(ArchivePacker& packer, std::string* error) {
    std::map<int, Bytes> pictures = DemoStageResultPictures();
    // A successful set holds at least the sheet, so empty can only mean that drawing text failed.
    if (pictures.empty()) {
        if (error) *error = "the font for the stage result pictures cannot be opened";
        return false;
    }
    // The binding is a non-const reference into the local map, which lets the encoded bytes be
    // moved out instead of copied.
    for (auto& [number, png] : pictures)
        packer.Put(static_cast<std::int16_t>(number), std::move(png));
    return true;
}

}  // namespace devkit
