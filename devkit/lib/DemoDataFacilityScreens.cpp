// The pictures of the command menu's facility screens in the demo set: the build crews' names,
// the facility kinds' pictures and description pages, the facility screens' sheet (level
// panel, buttons, captions), the base overview's sheet and the list titles.
#include <map>
#include <string>

#include "devkit/lib/ArchivePacker.h"
#include "devkit/lib/DemoData.h"
#include "devkit/lib/DemoDrawing.h"
#include "devkit/lib/TextPicture.h"
#include "host/image/ImageEncoder.h"
#include "screens/MenuFacilitySheet.h"

namespace devkit {
namespace {

using host::image::Picture;
using namespace FacilitySheet;

// The tables from here to KindColours share one index k, 0 to 10, and k also gives the picture
// numbers 23264 + k and 23281 + k. Reordering one table alone would put a name over another kind's
// note, level or colour. DemoDataMapPanels.cpp lists the same names in the same order.
constexpr const char* KindNames[11] = {"兵舎", "訓練所", "魔導塔", "市場",   "農園",  "工房",
                                       "城壁", "神殿",   "倉庫",   "転送門", "集結所"};
// What each kind does, one line for its description page.
constexpr const char* KindNotes[11] = {
    "魔力を変換する", "ユニットを訓練する", "施設の上限を上げる", "交易と人口を伸ばす",
    "地力を伸ばす",   "交易を伸ばす",       "工房を伸ばす",       "魔力を伸ばす",
    "守備を固める",   "部隊を送り出す",     "部隊を迎え入れる"};
// The highest level of each kind.
constexpr int KindMaxLevels[11] = {10, 1, 3, 10, 10, 10, 10, 10, 3, 1, 1};
constexpr std::uint32_t KindColours[11] = {0xFF6080C0u, 0xFFC06060u, 0xFF8060C0u, 0xFFC0A040u,
                                           0xFF60A060u, 0xFFA07040u, 0xFF808080u, 0xFFE0E0A0u,
                                           0xFF806040u, 0xFF40A0C0u, 0xFFC040A0u};

// Centres a caption in a sheet cell and passes on whether the drawing worked, so that callers can
// chain it into their ok flag.
bool Text(Picture& p, const std::string& text, const Cell& c, int size = 12) {
    return DrawTextCentred(p, text, size, c.x, c.y, c.w, c.h, PanelInk);
}

// Picture 23262: the names of build crews 1..16, eight to a column of 126 x 22 cells.
Picture CrewNames(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    // Index c fills the left column downwards, then the right. For c = 9, crew 10 stands in column
    // 1, row 1, with its text at x 132, y 25. Once ok is false the && skips the remaining names.
    for (int c = 0; c < 16; ++c)
        ok = ok && DrawText(p, "建設隊" + std::to_string(c + 1), 16, 126 * (c / 8) + 6,
                            22 * (c % 8) + 3, PanelInk);
    return p;
}

// Pictures 23264..23274: a facility kind's 128 x 128 picture.
Picture KindPicture(int k, bool& ok) {
    Picture p = BlankPicture(128, 128, 0xFF182030u);
    const std::uint32_t c = KindColours[k];
    // The ground has to come before the walls: it starts at y 96 and the walls reach down to y
    // 100, so they overlap it by four rows.
    FillRect(p, 0, 96, 128, 32, MixColour(0xFF203020u, c, 0.3f));
    // A house of the kind's colour: walls and a roof.
    FillRect(p, 30, 56, 68, 44, c);
    BorderedBox(p, 30, 56, 68, 44, c, PanelInk);
    for (int row = 0; row < 24; ++row)
        FillRect(p, 64 - 40 + row * 40 / 24, 32 + row, 80 - 2 * (row * 40 / 24), 1,
                 MixColour(c, 0xFF000000u, 0.35f));
    // The door goes on last, over the wall. It is centred on x 64 like the house, and its foot at
    // y 100 meets the wall's.
    FillRect(p, 56, 76, 16, 24, 0xFF201810u);
    ok = ok && DrawTextCentred(p, KindNames[k], 16, 0, 4, 128, 24, PanelInk);
    return p;
}

// Pictures 23281..23291: a facility kind's description page.
Picture KindPage(int k, bool& ok) {
    Picture p = BlankPicture(256, 256, 0xE0202838u);
    BorderedBox(p, 0, 0, 256, 256, 0xE0202838u, PanelRim);
    // The colour box ends at y 136, which leaves room for the note at y 150 and the level line at
    // y 180.
    BorderedBox(p, 64, 40, 128, 96, KindColours[k], PanelInk);
    ok = ok && DrawTextCentred(p, KindNames[k], 20, 0, 8, 256, 28, PanelInk);
    ok = ok && DrawTextCentred(p, KindNotes[k], 14, 0, 150, 256, 22, PanelInk);
    ok = ok && DrawTextCentred(p, "最高レベル " + std::to_string(KindMaxLevels[k]), 14, 0, 180, 256,
                               22, PanelInk);
    return p;
}

// Picture 23302: the facility screens' sheet.
Picture FacilitySheetPicture(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    // Positions come from the cells of MenuFacilitySheet.h rather than from numbers here, so a
    // cell moved there moves its drawing too.
    ok = ok && LabelledBox(p, DecideButton.x, DecideButton.y, DecideButton.w, DecideButton.h,
                           "決定", 14, ButtonLook);
    ok = ok && LabelledBox(p, CancelButton.x, CancelButton.y, CancelButton.w, CancelButton.h,
                           "取消", 14, ButtonLook);
    ok = ok && LabelledBox(p, CloseButton.x, CloseButton.y, CloseButton.w, CloseButton.h, "閉じる",
                           14, ButtonLook);
    ok = ok && LabelledBox(p, DescribeButton.x, DescribeButton.y, DescribeButton.w,
                           DescribeButton.h, "説明", 14, ButtonLook);
    // The arrows: a triangle up and one down, and their pressed frames.
    for (int row = 0; row < 8; ++row) {
        // Each row is 2 * row + 1 wide around column x + 8: one pixel at the tip, 15 in the last
        // row. The down arrow uses 7 - row to run the same widths backwards.
        FillRect(p, UpArrow.x + 8 - row, UpArrow.y + 1 + row, 2 * row + 1, 1, PanelGold);
        FillRect(p, DownArrow.x + 8 - (7 - row), DownArrow.y + 1 + row, 2 * (7 - row) + 1, 1,
                 PanelGold);
    }
    for (const Cell& c : {UpArrowPressed, DownArrowPressed})
        HighlightBar(p, c.x, c.y, c.w, c.h, 0x60FFE080u, PanelGold);
    ok = ok && Text(p, "レベル", LevelCaption);
    const char* crew[3] = {"労力", "技術", "知識"};
    for (int i = 0; i < 3; ++i) ok = ok && Text(p, crew[i], CrewCaptions[i]);
    const char* order[5] = {"建設中", "残り", "Lv", "建設先", "建設隊"};
    for (int i = 0; i < 5; ++i) ok = ok && Text(p, order[i], OrderCaptions[i]);
    FillRect(p, Separator.x, Separator.y, Separator.w, Separator.h, PanelRim);
    // The position in this list picks the cell through DetailCaption(i), so the order matters. 魔力
    // stands here twice, at 5 and 13, for two separate cells.
    const char* detail[18] = {"守備",   "人口", "地力", "交易",     "工房", "魔力",
                              "レベル", "広さ", "労力", "技術",     "知識", "工期",
                              "費用",   "魔力", "効果", "必要能力", "返還", "備蓄"};
    for (int i = 0; i < 18; ++i) ok = ok && Text(p, detail[i], DetailCaption(i));
    return p;
}

// Picture 23304: the base overview's headings, arrows and lines.
Picture OverviewSheet(bool& ok) {
    Picture p = BlankPicture(256, 256, 0);
    const char* headings[9] = {"拠点", "地力", "交易", "工房", "魔力",
                               "守備", "人口", "容量", "施設"};
    for (int i = 0; i < 9; ++i) ok = ok && Text(p, headings[i], OverviewHeading(i));
    for (int row = 0; row < 8; ++row) {
        // The integer step row * 13 / 8 spreads eight rows over a wider arrow: half-widths 0, 1,
        // 3, 4, 6, 8, 9, 11, so the last row is 23 pixels wide around column x + 13.
        FillRect(p, OverviewUp.x + 13 - row * 13 / 8, OverviewUp.y + row, 2 * (row * 13 / 8) + 1, 1,
                 0xFFE0E8FFu);
        const int r = 7 - row;
        FillRect(p, OverviewDown.x + 13 - r * 13 / 8, OverviewDown.y + row, 2 * (r * 13 / 8) + 1, 1,
                 0xFFE0E8FFu);
    }
    FillRect(p, OverviewUpLit.x, OverviewUpLit.y, OverviewUpLit.w, OverviewUpLit.h, 0x80FFE080u);
    FillRect(p, OverviewDownLit.x, OverviewDownLit.y, OverviewDownLit.w, OverviewDownLit.h,
             0x80FFE080u);
    FillRect(p, RowLine.x, RowLine.y, RowLine.w, RowLine.h, PanelRim);
    FillRect(p, ColumnLine.x, ColumnLine.y, ColumnLine.w, ColumnLine.h, PanelRim);
    return p;
}

}  // namespace

std::map<int, Bytes> DemoFacilityScreenPictures(std::string* error) {
    std::map<int, Bytes> out;
    // One flag runs through all the drawing functions by reference, so a single failed text marks
    // the whole set as failed.
    bool ok = true;
    auto put = [&](int number, const Picture& picture) {
        out[number] = host::image::Encode(picture, host::image::FileKind::Png);
    };
    put(23262, CrewNames(ok));
    for (int k = 0; k < 11; ++k) {
        put(23264 + k, KindPicture(k, ok));
        put(23281 + k, KindPage(k, ok));
    }
    put(SheetPicture, FacilitySheetPicture(ok));
    put(OverviewPicture, OverviewSheet(ok));
    // Pictures are encoded and stored even after a failure, so the set is emptied here. An empty
    // map is how the caller recognises the failure.
    if (!ok) {
        if (error) *error = "the facility screens' pictures (the game font did not open)";
        out.clear();
    }
    return out;
}

// Stops at the first picture the packer refuses; those put before it are not taken back. The error
// text is optional, and a null pointer is accepted.
bool BuildDemoFacilityScreenPictures(ArchivePacker& packer, std::string* error) {
    std::map<int, Bytes> pictures = DemoFacilityScreenPictures(error);
    // The error text was already set by the call above.
    if (pictures.empty()) return false;
    for (auto& [number, png] : pictures)
        if (!packer.Put(static_cast<std::int16_t>(number), std::move(png))) {
            if (error) *error = "the facility screens' pictures";
            return false;
        }
    return true;
}

}  // namespace devkit
