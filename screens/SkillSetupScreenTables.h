#pragma once
#include <cstdint>

class PictureElement;

// The built-in tables of the skill set-up screen: which picture shows a skill's label, its
// explanation pages and class titles, where the cells of the kind, target-kind and bonus strips
// lie, and the screen's layout. Every lookup takes a value read from a record and answers -1
// (or a null entry) for a value outside its table, so that a broken record shows an empty cell.

// A rectangle of a picture sheet.
struct SheetCell {
    float x, y;
};

// Explanation pages of a skill, by the skill's page-table index.
struct SkillPages {
    std::int16_t number;
    std::int16_t count;        // 1 or 2
    std::int16_t pictures[3];  // -1 no page
};

namespace SkillPageTable {
constexpr int Count = 194;
// The entry of a page-table index; null outside 0..193.
const SkillPages* At(std::int32_t index);
}  // namespace SkillPageTable

namespace SkillLabelPictures {
constexpr int Count = 492;
// The label picture of a skill's icon field; -1 for icon 0 or a value outside 0..491.
std::int16_t At(std::int32_t icon);
}  // namespace SkillLabelPictures

namespace ClassTitleTable {
// The class title (1..20) of a class line (0..4) and class rank (1..10); -1 none.
std::int16_t At(std::int32_t line, std::int32_t rank);
// The 122 x 20 cell of title t (1..20) in the class title sheet.
SheetCell Cell(std::int16_t title);
}  // namespace ClassTitleTable

// Cells of the skill strip sheet and the second interface sheet; false outside the table.
bool SkillTargetKindCell(std::int32_t targetKind, SheetCell& out);  // 63 x 20, kinds 1..16
bool SkillBonusIconCell(std::int32_t bonus, SheetCell& out);        // 20 x 20, bonuses 1..6
bool SkillKindCell(std::int32_t kind, SheetCell& out);              // 128 x 20, kinds 1..15

// The character picture (176 x 169) of a character's picture number; -1 none or outside 0..123.
std::int16_t SkillScreenCharacterPicture(std::int32_t n);
// The class picture (256 x 26) of a class picture number; -1 none or outside 0..67.
std::int16_t SkillScreenClassPicture(std::int32_t n);

// One entry of the screen's layout: the sheet rectangle, the position and the offset from it.
struct SkillLayoutEntry {
    float sourceX, sourceY, width, height, x, y, offsetX, offsetY;
};
constexpr int SkillScreenLayoutCount = 27;
extern const SkillLayoutEntry SkillScreenLayout[SkillScreenLayoutCount];

// A sprite of a sheet rectangle; a layout entry's sprite with its top-left at the entry's place.
void SkillSheetSprite(PictureElement& e, std::int16_t texture, float sourceX, float sourceY,
                      float width, float height);
void SkillLayoutSprite(PictureElement& e, std::int16_t texture, int entry);
