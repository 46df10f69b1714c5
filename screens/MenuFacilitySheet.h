#pragma once
#include <cstdint>

// The cells of the facility screens' sheet (the level panel, the buttons, the captions of the
// detail, crew and order panels) and of the base overview's sheet. The screens copy the sheet
// into their screen sheet texture at entry; the demo data draws the pictures to these cells.
namespace FacilitySheet {

struct Cell {
    int x, y, w, h;
};

constexpr std::int16_t SheetPicture = 23302, OverviewPicture = 23304;

constexpr Cell DecideButton{0, 0, 48, 22}, CancelButton{48, 0, 48, 22}, CloseButton{96, 0, 56, 22},
    DescribeButton{152, 0, 56, 22};
constexpr Cell UpArrow{208, 0, 16, 10}, DownArrow{208, 12, 16, 10};
constexpr Cell UpArrowPressed{224, 0, 24, 16}, DownArrowPressed{224, 18, 24, 16};
constexpr Cell LevelCaption{0, 24, 64, 16};
// The crew panel's ability captions, in the order B, A, C.
constexpr Cell CrewCaptions[3] = {{64, 24, 48, 16}, {112, 24, 48, 16}, {160, 24, 48, 16}};
// The order panel's captions: under way, turns left, level, where (view 0), who (view 1).
constexpr Cell OrderCaptions[5] = {
    {0, 42, 64, 16}, {64, 42, 48, 16}, {112, 42, 48, 16}, {160, 42, 48, 16}, {208, 42, 48, 16}};
constexpr Cell Separator{0, 60, 26, 4};
// The detail panel's 18 captions: bonuses B5, B6, B1..B4, level, space, requirements 1..3,
// duration, cost, mana, the bonus and requirement headings, refund, reserve.
constexpr Cell DetailCaption(int i) {
    return {64 * (i % 4), 64 + 16 * (i / 4), 64, 16};
}
// The icon sheet in the menu's small work slot: the facility icons, 32 x 32 and four to a row
// (kinds outside 1..11 show the nearest), and the 16 x 12 level marks: levels 1..8 in a row, 9
// and 10 below, 0 after them (and for any other level).
constexpr Cell FacilityIcon(int kind) {
    const int k = kind < 1 ? 1 : (kind > 11 ? 11 : kind);
    return {32 * ((k - 1) % 4), 32 * ((k - 1) / 4), 32, 32};
}
constexpr Cell LevelMark(int level) {
    if (level >= 1 && level <= 8) return {16 * (level - 1), 98, 16, 12};
    if (level == 9 || level == 10) return {16 * (level - 9), 110, 16, 12};
    return {32, 110, 16, 12};
}
// The overview sheet: nine column headings, the arrows with their lit looks, the lines.
constexpr Cell OverviewHeading(int i) {
    return {48 * (i % 5), 16 * (i / 5), 48, 16};
}
constexpr Cell OverviewUp{0, 40, 26, 8}, OverviewDown{0, 50, 26, 8};
constexpr Cell OverviewUpLit{32, 36, 32, 16}, OverviewDownLit{64, 36, 32, 16};
constexpr Cell RowLine{96, 40, 26, 4}, ColumnLine{128, 36, 4, 26};

}  // namespace FacilitySheet
