#include "screens/SkillSetupScreenTables.h"

#include <array>

#include "ui/PictureElement.h"

namespace {

constexpr std::int16_t FirstPagePicture = 3335, LastPagePicture = 3570;
constexpr std::int16_t FirstLabelPicture = 22658;
constexpr std::int16_t FirstClassPicture = 22523;

// The page table: one page a skill, two for every fourth entry from 12 on (42 of them), the
// pictures numbered on from 3335; entry 11 is the first with two pages and shares its first
// picture with entry 10.
constexpr std::array<SkillPages, SkillPageTable::Count> BuildPages() {
    std::array<SkillPages, SkillPageTable::Count> pages{};
    std::int16_t next = FirstPagePicture;
    int twoPaged = 0;
    for (int i = 0; i < SkillPageTable::Count; ++i) {
        SkillPages& p = pages[static_cast<std::size_t>(i)];
        p.number = static_cast<std::int16_t>(i + 1);
        p.pictures[0] = p.pictures[1] = p.pictures[2] = -1;
        const bool two = i == 11 || (i > 11 && (i - 12) % 4 == 0 && twoPaged < 41);
        if (i == 11) --next;
        p.count = two ? 2 : 1;
        p.pictures[0] = next++;
        if (two) {
            p.pictures[1] = next++;
            if (i != 11) ++twoPaged;
        }
    }
    return pages;
}
constexpr std::array<SkillPages, SkillPageTable::Count> Pages = BuildPages();
static_assert(Pages[0].pictures[0] == 3335 && Pages[0].count == 1);
static_assert(Pages[11].count == 2 && Pages[11].pictures[0] == 3345 &&
              Pages[11].pictures[1] == 3346);
static_assert(Pages[SkillPageTable::Count - 1].pictures[0] <= LastPagePicture);

// Class titles by class line 0..4 and class rank 1..10; 0 no title.
constexpr std::int16_t ClassTitles[5][10] = {
    {9, 10, 11, 12, 13, 0, 0, 0, 0, 0}, {9, 10, 11, 12, 13, 0, 0, 0, 0, 0},
    {1, 2, 6, 7, 8, 3, 4, 5, 12, 13},   {16, 17, 19, 20, 18, 0, 0, 0, 0, 0},
    {14, 15, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Target-kind cells of the skill strip, kinds 1..16.
constexpr SheetCell TargetKindCells[16] = {
    {0, 0},   {0, 20},  {0, 40}, {0, 60},  {0, 80},  {0, 100}, {0, 120}, {0, 140},
    {0, 160}, {0, 180}, {63, 0}, {63, 20}, {0, 200}, {0, 220}, {63, 40}, {0, 220},
};
// Bonus icon cells of the skill strip, bonuses 1..6.
constexpr SheetCell BonusIconCells[6] = {{63, 60},  {63, 80},  {63, 100},
                                         {63, 120}, {63, 140}, {63, 160}};

}  // namespace

const SkillPages* SkillPageTable::At(std::int32_t index) {
    if (index < 0 || index >= Count) return nullptr;
    return &Pages[static_cast<std::size_t>(index)];
}

std::int16_t SkillLabelPictures::At(std::int32_t icon) {
    if (icon <= 0 || icon >= Count) return -1;
    return static_cast<std::int16_t>(FirstLabelPicture + icon);
}

std::int16_t ClassTitleTable::At(std::int32_t line, std::int32_t rank) {
    if (line < 0 || line > 4 || rank < 1 || rank > 10) return -1;
    const std::int16_t t = ClassTitles[line][rank - 1];
    return t > 0 ? t : -1;
}

SheetCell ClassTitleTable::Cell(std::int16_t title) {
    if (title > 10) return {122, 20.0f * (title - 11)};
    return {0, 20.0f * (title - 1)};
}

bool SkillTargetKindCell(std::int32_t targetKind, SheetCell& out) {
    if (targetKind < 1 || targetKind > 16) return false;
    out = TargetKindCells[targetKind - 1];
    return true;
}

bool SkillBonusIconCell(std::int32_t bonus, SheetCell& out) {
    if (bonus < 1 || bonus > 6) return false;
    out = BonusIconCells[bonus - 1];
    return true;
}

bool SkillKindCell(std::int32_t kind, SheetCell& out) {
    if (kind < 1 || kind > 15) return false;
    out = {305, kind <= 8 ? 67.0f + 20.0f * (kind - 1) : 247.0f + 20.0f * (kind - 9)};
    return true;
}

std::int16_t SkillScreenCharacterPicture(std::int32_t n) {
    if (n <= 0 || n > 123) return -1;
    if (n <= 10) return static_cast<std::int16_t>(2992 + 2 * ((n - 1) / 2));
    return static_cast<std::int16_t>(3002 + (n - 11));
}

std::int16_t SkillScreenClassPicture(std::int32_t n) {
    if (n <= 0 || n > 67) return -1;
    return static_cast<std::int16_t>(FirstClassPicture + n);
}

// By entry: sheet rectangle, position, offset (see the entries' use in SkillSetupScreen.cpp).
const SkillLayoutEntry SkillScreenLayout[SkillScreenLayoutCount] = {
    {0, 0, 640, 480, 0, 0, 0, 0},           // 0 background (22373)
    {0, 0, 236, 186, -300, 0, 25, 54},      // 1 character frame B (3333)
    {236, 0, 244, 228, -300, 0, 27, 242},   // 2 character frame A
    {0, 0, 176, 169, 0, 0, 50, 8},          // 3 character picture, on frame B
    {0, 0, 256, 26, 0, 0, 0, 10},           // 4 class picture, on frame A
    {0, 372, 104, 126, -300, 0, 27, 39},    // 5 frame C
    {105, 372, 52, 88, -300, 0, 219, 169},  // 6 frame D
    {157, 372, 54, 92, -300, 0, 13, 233},   // 7 frame E
    {0, 186, 235, 34, -300, 0, 9, 8},       // 8 frame F
    {0, 0, 305, 469, 315, 4, 315, 4},       // 9 detail window (3334)
    {0, 0, 255, 98, 192, 142, 192, 142},    // 10 skill-learned banner (9194)
    {305, 387, 108, 40, 0, 0, -108, -20},   // 11 label on the new card (3334)
    {305, 387, 108, 40, 216, 20, 216, 20},  // 12 new-skill label
    {225, 482, 40, 21, 0, 0, 216, 437},     // 13 close button (3333)
    {185, 482, 40, 21, 0, 0, 174, 437},     // 14 status button
    {0, 0, 256, 106, 0, 40, 0, 40},         // 15 message panel frame (3241)
    {0, 106, 256, 44, 0, 0, 0, 30},         // 16 strip of the choose panel
    {0, 150, 256, 20, 0, 0, 0, 30},         // 17 strip of the replace panel
    {0, 170, 256, 36, 0, 0, 0, 23},         // 18 strip of the give-up panel
    {417, 27, 56, 27, 66, 64, 66, 64},      // 19 yes button (3334)
    {361, 27, 56, 27, 135, 64, 135, 64},    // 20 no button
    {305, 467, 108, 40, 0, 5, 0, 5},        // 21 choose label
    {305, 427, 108, 40, 0, 0, -108, -20},   // 22 label on the old card
    {313, 410, 20, 51, 0, 0, 204, 0},       // 23 previous-member arrow (3333)
    {337, 410, 20, 51, 0, 0, 234, 0},       // 24 next-member arrow
    {313, 461, 20, 51, 0, 0, 204, 0},       // 25 previous arrow, lit
    {337, 461, 20, 51, 0, 0, 234, 0},       // 26 next arrow, lit
};

void SkillSheetSprite(PictureElement& e, std::int16_t texture, float sourceX, float sourceY,
                      float width, float height) {
    e.Init();
    e.SetTexture(texture);
    e.Build(sourceX, sourceY, width, height);
}

void SkillLayoutSprite(PictureElement& e, std::int16_t texture, int entry) {
    const SkillLayoutEntry& l = SkillScreenLayout[entry];
    SkillSheetSprite(e, texture, l.sourceX, l.sourceY, l.width, l.height);
    e.SetPosition(l.x + l.offsetX, l.y + l.offsetY);
    e.SetSlideSpeed(40, 0);
    e.SetAlpha(255, 5);
}
