// The base list and the build crew list of the command menu, the facility
// rows of a base in the lower work panel and the order panel of a construction under way.
#include <algorithm>

#include "engine/render/PictureCache.h"
#include "game/BuiltInTables.h"
#include "game/GameState.h"
#include "game/OrderQueues.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuFacilitySheet.h"
#include "screens/MenuScreens.h"
#include "screens/PanelParts.h"
#include "ui/PanelManager.h"

namespace {

using namespace FacilitySheet;

// BaseListScreen::Enter picks among the base captions by menu state first, then by transfer step
// or menu mode.
constexpr std::int16_t CaptionBuildBases = 2, CaptionCrews = 3, CaptionDemolishBases = 6,
                       CaptionSourceBases = 9, CaptionTargetBases = 11;
constexpr std::int16_t CrewNamePicture = 23262;
constexpr int SlotCount = FacilityRules::SlotCount;
constexpr float LowerWidth = 335, LowerHeight = 186, LowerX = 299, LowerY = 263;
constexpr float UpperWidth = 309, UpperHeight = 188, UpperX = 309, UpperY = 61;
// Cells of the icon sheet beside the kinds' icons: the capacity cell and the bracket pieces.
constexpr Cell CapacityCell{96, 64, 32, 32};
constexpr Cell BracketLeft{48, 110, 7, 16}, BracketMiddle{56, 110, 8, 16},
    BracketRight{64, 110, 7, 16};
// The crew panel: the crew's name, and its three ability values beside their captions.
constexpr float CrewNameAt[2] = {24, 30};
constexpr float CrewCaptionAt[3][2] = {{40, 70}, {40, 100}, {40, 130}};
constexpr float CrewAbilityAt[3][2] = {{160, 70}, {160, 100}, {160, 130}};
// The order panel in the lower work panel: captions, names and values.
constexpr float OrderCaptionAt[5][2] = {{20, 136}, {180, 160}, {250, 160}, {20, 136}, {20, 136}};
constexpr float OrderWhoAt[2] = {90, 133}, OrderKindAt[2] = {20, 158};
constexpr float OrderTurnsAt[2] = {244, 160}, OrderLevelAt[2] = {312, 160};

// Cells run down each column of two before moving right. Cell 5 is in column 2, lower row, so it
// stands at x 37 + 84 = 121 and y 74 + 48 = 122.
float CellX(int j) {
    return 37.0f + 42.0f * (j / 2);
}
float CellY(int j) {
    return 74.0f + 48.0f * (j % 2);
}
// Kind icons use the same spacing as the cells but run along rows of six, and k counts from 1.
// Kind 8 is second in the lower row, at x 79 and y 122.
float KindIconX(int k) {
    return 37.0f + 42.0f * ((k - 1) % 6);
}
float KindIconY(int k) {
    return 74.0f + 48.0f * ((k - 1) / 6);
}

void SetKindIcon(std::int16_t p, std::int16_t n, std::int16_t slot, std::int16_t kind) {
    const Cell c = FacilityIcon(kind);
    panelManager.SetImagePicture(p, n, slot, c.x, c.y, c.w, c.h);
}

void SetLevelMark(std::int16_t p, std::int16_t n, std::int16_t slot, std::int16_t level) {
    const Cell c = LevelMark(level);
    panelManager.SetImagePicture(p, n, slot, c.x, c.y, c.w, c.h);
}

std::int16_t Image(std::int16_t p, std::int16_t slot, const Cell& c, float x, float y,
                   std::int16_t anchor = 1) {
    return HiddenImage(p, slot, c.x, c.y, c.w, c.h, x, y, anchor);
}

std::int16_t Label(std::int16_t p, float x, float y) {
    return HiddenDigitLabel(p, x, y, 1, 1);
}

// Row looks: white and enabled, or tinted and disabled with colour op 3.
void Look(std::int16_t p, std::int16_t image, int r, int g, int b) {
    // This changes only how the row is drawn. Callers set the list's enabled flag separately, and
    // the two have to agree.
    const bool white = r == 255 && g == 255 && b == 255;
    panelManager.SetImageColorOp(p, image,
                                 white ? host::gpu::ColorOpTexture : host::gpu::ColorOpModulate);
    panelManager.SetImageColor(p, image, r, g, b);
}

}  // namespace

// ---- creation ----

void BaseListScreen::Create() {
    // Images are indexed by base number, not by list row, so entry 0 is unused. The cell given
    // here is only a start; Enter sets each listed base's name picture.
    for (std::int16_t b = 1; b <= MenuContext::BaseListSize; ++b)
        baseImages[b] = Image(ctx.list.Panel(), ctx.listImageSlot, {0, 0, 90, 22}, 0, 0, 0);
}

void CrewListScreen::Create() {
    // The name sheet runs down columns of eight. Crew 10 has c - 1 = 9, which is column 1, row 1,
    // so its cell starts at x 126, y 22. Hover cuts the large name from the same sheet with the
    // same formula.
    for (std::int16_t c = 1; c <= CrewCount; ++c)
        crewImages[c] = Image(ctx.list.Panel(), ctx.listImageSlot,
                              {126 * ((c - 1) / 8), 22 * ((c - 1) % 8), 126, 22}, 0, 0, 0);

    // The crew panel on the upper work panel.
    const std::int16_t u = ctx.upperPanel;
    // Crew 1's cell is only the starting picture; Hover switches it to the crew under the mouse.
    crewNameImage = Image(u, ctx.listImageSlot, {0, 0, 126, 22}, CrewNameAt[0], CrewNameAt[1]);
    for (int i = 0; i < 3; ++i) {
        crewCaptions[i] =
            Image(u, ctx.sheetSlot, CrewCaptions[i], CrewCaptionAt[i][0], CrewCaptionAt[i][1]);
        crewAbilityLabels[i] = Label(u, CrewAbilityAt[i][0], CrewAbilityAt[i][1]);
    }
}

void BaseFacilityRows::CreateCells() {
    // Capacity and cover cells, then the facility rows.
    const std::int16_t l = ctx.lowerPanel;
    for (int j = 0; j < SlotCount; ++j) {
        capacityCells[j] = Image(l, ctx.smallWorkSlot, CapacityCell, CellX(j), CellY(j));
        panelManager.SetImageColorOp(l, capacityCells[j], host::gpu::ColorOpModulate);
        // A cover cell sits exactly on its capacity cell. DrawRow later gives it a facility's icon
        // and alpha, while the grey set here stays and darkens that icon to about half.
        coverCells[j] = Image(l, ctx.smallWorkSlot, {0, 0, 32, 32}, CellX(j), CellY(j));
        panelManager.SetImageColorOp(l, coverCells[j], host::gpu::ColorOpModulate);
        panelManager.SetImageColor(l, coverCells[j], 128, 128, 128);
    }
    // The x of 0 is provisional, because a row's place depends on the space taken by the rows
    // before it; DrawRow sets it. The heights are final.
    for (RowSprites& r : rowSprites) {
        r.left = Image(l, ctx.smallWorkSlot, BracketLeft, 0, 86);
        r.middle = Image(l, ctx.smallWorkSlot, BracketMiddle, 0, 86);
        r.right = Image(l, ctx.smallWorkSlot, BracketRight, 0, 86);
        // DrawRow resizes only the middle piece, so the left and right pieces keep this width of 7
        // and height of 54.
        for (std::int16_t n : {r.left, r.middle, r.right}) panelManager.SetImageSize(l, n, 7, 54);
        r.icon = Image(l, ctx.smallWorkSlot, {0, 0, 32, 32}, 0, 98);
        r.mark = Image(l, ctx.smallWorkSlot, {0, 98, 16, 12}, 0, 118);
    }
}

void CrewListScreen::CreateKindIcons() {
    const std::int16_t l = ctx.lowerPanel;
    for (int k = 1; k <= KindCount; ++k) {
        // A kind's icon never changes, so it is set once here. The level marks depend on the crew
        // and get their pictures in Hover.
        kindIcons[k - 1] = Image(l, ctx.smallWorkSlot, {0, 0, 32, 32}, KindIconX(k), KindIconY(k));
        SetKindIcon(l, kindIcons[k - 1], ctx.smallWorkSlot, static_cast<std::int16_t>(k));
        kindLevelMarks[k - 1] =
            Image(l, ctx.smallWorkSlot, {0, 98, 16, 12}, KindIconX(k) + 16, KindIconY(k) + 20);
    }
}

void BaseFacilityRows::CreateOrderPanel() {
    const std::int16_t l = ctx.lowerPanel;
    // Entry 0 of both caption tables is skipped, so orderCaptions[i] matches table entry i + 1.
    // The last two captions share one position, and ShowOrder shows one of them at a time.
    for (int i = 0; i < 4; ++i)
        orderCaptions[i] = Image(l, ctx.sheetSlot, OrderCaptions[i + 1], OrderCaptionAt[i + 1][0],
                                 OrderCaptionAt[i + 1][1]);
    orderWho = Image(l, ctx.workSlotB, {0, 66, 90, 22}, OrderWhoAt[0], OrderWhoAt[1]);
    orderKind = Image(l, ctx.workSlotB, {0, 0, 152, 22}, OrderKindAt[0], OrderKindAt[1]);
    orderTurnsLabel = Label(l, OrderTurnsAt[0], OrderTurnsAt[1]);
    orderLevelLabel = Label(l, OrderLevelAt[0], OrderLevelAt[1]);
}

// ---- shared pieces ----

std::int16_t FacilityRules::HighestBuildableLevel(std::int16_t kind, std::int16_t first,
                                                  std::int16_t second, std::int16_t third) {
    // Counts the levels met in a row from level 1 and returns one more than that count. With
    // levels 1 and 2 met and 3 not, the result is 3; with none met it is 1. CrewListScreen::Enter
    // subtracts 1 to get the level itself.
    std::int16_t count = 0;
    for (std::int16_t level = 1; level <= FacilityLevelCount; ++level) {
        const FacilityLevelRecord* f = FacilityLevelOf(kind, level);
        // A missing record or a first requirement of -1 ends the kind's levels.
        if (f == nullptr || f->requirements[0] == -1) break;
        // All three requirements must be met. The first level that fails stops the count, so a
        // higher level can't be reached past it.
        if (f->requirements[0] > first || f->requirements[1] > second || f->requirements[2] > third)
            break;
        ++count;
    }
    return static_cast<std::int16_t>(1 + count);
}

// The ids come out in rising base order. Entries from the returned count onward are not written,
// so callers must stop at the count.
std::int16_t FacilityRules::ListOwnedBases(std::int16_t (&ids)[MenuContext::BaseListSize]) {
    std::int16_t count = 0;
    for (std::int16_t b = 1; b <= MenuContext::BaseListSize; ++b)
        if (gameState.BaseOwnedFlag(b) != 0) ids[count++] = b;
    return count;
}

void BaseFacilityRows::ShowLowerPanel() {
    // The set has to be loaded before its picture is copied. The small work slot is also offered
    // to the map panels through Work(), so the icon sheet is copied in again each time the lower
    // panel is shown.
    ctx.LoadPictureSet2();
    ctx.CopyIntoSlot(ctx.smallWorkSlot, 0, 0, ctx.pictureSet2[16], 0, 0, 128, 128);
    panelManager.LayoutFrame(ctx.lowerPanel, LowerWidth, LowerHeight);
    panelManager.MovePanel(ctx.lowerPanel, LowerX, LowerY);
    panelManager.ShowPanel(ctx.lowerPanel, 1);
}

void BaseFacilityRows::Hide() {
    const std::int16_t l = ctx.lowerPanel;
    for (int j = 0; j < SlotCount; ++j) {
        panelManager.ShowImage(l, capacityCells[j], 0);
        panelManager.ShowImage(l, coverCells[j], 0);
    }
    for (const RowSprites& r : rowSprites)
        for (std::int16_t n : {r.left, r.middle, r.right, r.icon, r.mark})
            panelManager.ShowImage(l, n, 0);
    // A count of zero makes UpdateHover find no row. Clearing the hovered row also means
    // UpdateHover won't take down a name plate still on screen, so the screens' Leave methods hide
    // it themselves.
    facilityRowCount = 0;
    hoveredFacilityRow = -1;
}

void BaseFacilityRows::ShowOrder(std::int16_t view, std::int16_t who, std::int16_t kind,
                                 std::int16_t remaining, std::int16_t level) {
    const std::int16_t l = ctx.lowerPanel;
    // View 0 describes a busy crew's order, so who is a base; view 1 describes a base's order, so
    // who is a crew. Both who and kind count from 1, and the name cells are asked for with 1 less.
    if (view == 0) {
        menu.Location().CopyNameCell(5, static_cast<std::int16_t>(who - 1));
        // Base 36 is given a cell 142 wide instead of 90. The width is set on every call, so the
        // next base returns to 90.
        panelManager.SetImagePicture(l, orderWho, ctx.workSlotB, 0, 66, who == 36 ? 142.0f : 90.0f,
                                     22);
    } else {
        menu.Location().CopyNameCell(3, static_cast<std::int16_t>(who - 1));
        panelManager.SetImagePicture(l, orderWho, ctx.workSlotB, 0, 22, 126, 22);
    }
    menu.Location().CopyNameCell(2, static_cast<std::int16_t>(kind - 1));
    panelManager.ShowImage(l, orderWho, 1);
    panelManager.ShowImage(l, orderKind, 1);
    panelManager.ShowImage(l, orderCaptions[0], 1);
    panelManager.ShowImage(l, orderCaptions[1], 1);
    // These two captions lie on the same spot, so the view must turn one on and the other off.
    panelManager.ShowImage(l, orderCaptions[2], view == 0 ? 1 : 0);
    panelManager.ShowImage(l, orderCaptions[3], view == 1 ? 1 : 0);
    panelManager.SetDigitNumber(orderTurnsLabel, remaining);
    panelManager.SetDigitNumber(orderLevelLabel, level);
    panelManager.ShowDigitLabel(orderTurnsLabel, 1, -1);
    panelManager.ShowDigitLabel(orderLevelLabel, 1, -1);
}

void BaseFacilityRows::HideOrder() {
    const std::int16_t l = ctx.lowerPanel;
    for (std::int16_t n : orderCaptions) panelManager.ShowImage(l, n, 0);
    panelManager.ShowImage(l, orderWho, 0);
    panelManager.ShowImage(l, orderKind, 0);
    panelManager.ShowDigitLabel(orderTurnsLabel, 0, -1);
    panelManager.ShowDigitLabel(orderLevelLabel, 0, -1);
}

// ---- the facility rows of a base ----

void BaseFacilityRows::DrawRow(std::int16_t row, std::int16_t kind, std::int16_t level,
                               std::int16_t space, std::int16_t underConstruction) {
    if (row < 0 || row > RowCount) return;
    const std::int16_t l = ctx.lowerPanel;
    facilityRows[row] = {kind, level, underConstruction};
    // Rows are laid out left to right, each starting at the cell where the previous one ended.
    // They must therefore be drawn in order, after coveredCells has been reset.
    const int e = coveredCells;
    const int cellAlpha = underConstruction ? 64 : 128;
    // The loop stops at the last cell even if the space would run past it.
    for (int j = e; j < e + space && j < SlotCount; ++j) {
        SetKindIcon(l, coverCells[j], ctx.smallWorkSlot, kind);
        panelManager.SetImageAlpha(l, coverCells[j], cellAlpha);
        panelManager.ShowImage(l, coverCells[j], 1);
    }
    const RowSprites& r = rowSprites[row];
    // Two cells make one column 42 wide. With 2 cells covered and a space of 4, the left piece is
    // at 42 + 49 = 91, the middle is 84 - 48 = 36 wide, and the right piece is at 91 + 7 + 36 =
    // 134.
    const float x = 42.0f * (e / 2) + 49;
    // A space of 2 would give 42 - 48 = -6, so the width is held at 0 and the two end pieces meet.
    const float w = std::max(0.0f, 42.0f * (space / 2) - 48);
    panelManager.SetImagePosition(l, r.left, x, 86);
    panelManager.SetImagePosition(l, r.middle, x + 7, 86);
    panelManager.SetImageSize(l, r.middle, w, 54);
    panelManager.SetImagePosition(l, r.right, x + 7 + w, 86);
    for (std::int16_t n : {r.left, r.middle, r.right}) {
        panelManager.SetImageAlpha(l, n, cellAlpha);
        panelManager.ShowImage(l, n, 1);
    }
    // Centres the 32-wide icon on the bracket, whose full width is 42 per column less 34. In the
    // example above that is 50, so the icon goes to 91 + 25 - 16 = 100.
    const float iconX = x + (42.0f * (space / 2) - 34) / 2 - 16;
    SetKindIcon(l, r.icon, ctx.smallWorkSlot, kind);
    SetLevelMark(l, r.mark, ctx.smallWorkSlot, level);
    panelManager.SetImagePosition(l, r.icon, iconX, 98);
    panelManager.SetImagePosition(l, r.mark, iconX + 16, 118);
    const int iconAlpha = underConstruction ? 128 : 255;
    panelManager.SetImageAlpha(l, r.icon, iconAlpha);
    panelManager.SetImageAlpha(l, r.mark, iconAlpha);
    panelManager.ShowImage(l, r.icon, 1);
    panelManager.ShowImage(l, r.mark, 1);
    // Moves on by the whole space, including any part that the cell loop cut off.
    coveredCells = static_cast<std::int16_t>(e + space);
}

void BaseFacilityRows::Show(std::int16_t base) {
    const std::int16_t l = ctx.lowerPanel;
    // Clears the previous base's rows, which may outnumber the new ones. It also leaves the row
    // count at 0, which is what the hover test sees if this method returns early because there are
    // too many facilities.
    Hide();
    const std::int16_t capacity = gameState.BaseCapacity(base);
    for (int j = 0; j < SlotCount; ++j) panelManager.ShowImage(l, capacityCells[j], j < capacity);
    FacilityRow found[SlotCount];
    int count = 0;
    // Empty slots have kind 0 and are skipped, so the rows close up and a row number is not a slot
    // number.
    for (std::int16_t slot = 0; slot < SlotCount; ++slot) {
        const std::int16_t kind = gameState.FacilityKind(base, slot);
        if (kind != 0) found[count++] = {kind, gameState.FacilityLevel(base, slot), 0};
    }
    // Six rows are all the panel holds.
    if (count > RowCount) return;
    // DrawRow places each row from this running total, so it has to be zero before the first row.
    coveredCells = 0;
    std::int16_t rows = 0;
    for (int i = 0; i < count; ++i, ++rows) {
        // A facility without a level record, or with a negative space, counts as space 0. It still
        // gets a row but covers no cell, and the next row starts at the same place.
        const FacilityLevelRecord* f = FacilityLevelOf(found[i].kind, found[i].level);
        DrawRow(rows, found[i].kind, found[i].level, f ? std::max<std::int16_t>(f->space, 0) : 0,
                0);
    }
    // The order index is asked for only when the base has an order. A null or inactive order is
    // treated the same as none.
    const ConstructionOrder* order =
        gameState.BaseHasOrder(base) ? gameState.ConstructionOrderAt(gameState.BaseOrderIndex(base))
                                     : nullptr;
    if (order != nullptr && order->active) {
        const FacilityLevelRecord* f = FacilityLevelOf(order->kind, order->level);
        // The construction goes after the finished facilities, so it takes the next cells; the
        // final 1 draws it at half the strength of a finished row.
        DrawRow(rows++, order->kind, order->level, f ? std::max<std::int16_t>(f->space, 0) : 0, 1);
        // The panel shows the turns left, not the turns spent: a duration of 5 with 2 elapsed
        // shows 3.
        ShowOrder(1, order->crew, order->kind,
                  static_cast<std::int16_t>(order->duration - order->elapsed), order->level);
    } else {
        HideOrder();
    }
    facilityRowCount = rows;
}

void BaseFacilityRows::UpdateHover() {
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    std::int16_t under = -1;
    // The first icon hit ends the search. Only rows counted by the last Show are tested, so
    // positions left from an earlier base are ignored.
    for (std::int16_t r = 0; r < facilityRowCount && under == -1; ++r)
        if (panelManager.IsImageShown(ctx.lowerPanel, rowSprites[r].icon) &&
            panelManager.HitTest(ctx.lowerPanel, rowSprites[r].icon, static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(y)))
            under = r;
    if (under == -1) {
        // The plate is hidden only when it belonged to a row, at the moment the mouse leaves it,
        // rather than on every update.
        if (hoveredFacilityRow != -1) menu.Location().HideFacilityNamePlate();
        hoveredFacilityRow = -1;
        return;
    }
    // Staying on the same row does nothing, so the plate isn't built again on each update.
    if (under == hoveredFacilityRow) return;
    hoveredFacilityRow = under;
    const FacilityRow& row = facilityRows[under];
    menu.Location().ShowFacilityNamePlate(row.kind, row.level, row.underConstruction);
    // The plate takes its place from the kind icon grid, by row number: the first row uses the
    // place of icon 1.
    menu.Location().PlaceNamePlateAtKindIcon(static_cast<std::int16_t>(under + 1));
}

// ---- the player's bases ----

void BaseListScreen::Enter() {
    if (menu.State() == MenuState::TransferBases)
        ctx.ShowCaption(ctx.transferStep == 1 ? CaptionSourceBases : CaptionTargetBases);
    else
        ctx.ShowCaption(ctx.menuMode == MapCommandMenu::MenuDemolish ? CaptionDemolishBases
                                                                     : CaptionBuildBases);
    ctx.SetCornerPlate(MenuContext::CornerList);
    rows.ResetHover();
    menu.Location().HideContents();
    // selectedBase -1; the owner plates, the captions and the icon sheet
    menu.Location().OpenLocationPanel();
    // Must come before the loop below, which turns list row i into a base number through baseIds.
    baseCount = FacilityRules::ListOwnedBases(baseIds);
    ctx.LoadScreenSheet(SheetPicture, true);
    for (std::int16_t i = 0; i < baseCount; ++i) {
        const std::int16_t b = baseIds[i];
        const std::int16_t image = baseImages[b];
        ctx.SetBaseNameImage(ctx.list.Panel(), image, b);
        panelManager.SetImageAnchor(ctx.list.Panel(), image, 0);
        // Rows start white, unmarked and enabled. A transfer changes none of this, so its limits
        // are applied in FillBaseLocation instead.
        int r = 255, g = 255, bl = 255, mark = 0, enabled = 1;
        if (menu.State() == MenuState::Bases && ctx.menuMode == MapCommandMenu::MenuFacilities) {
            // An order is tested first, so a base that is both building and full gets the grey
            // look and the mark. A base that merely lacks space is tinted green and gets no mark.
            if (gameState.BaseHasOrder(b)) {
                r = g = bl = 128;
                mark = 1;
                enabled = 0;
            } else if (gameState.BaseFreeCapacity(b) < 2) {
                r = bl = 128;
                enabled = 0;
            }
        } else if (menu.State() == MenuState::Bases &&
                   ctx.menuMode == MapCommandMenu::MenuDemolish) {
            if (gameState.FacilityCount(b) == 0) {
                r = g = bl = 128;
                enabled = 0;
            }
        }
        Look(ctx.list.Panel(), image, r, g, bl);
        // Marks and enabled flags go by list row i, while the images go by base number b.
        ctx.list.SetRowMark(i, static_cast<std::int16_t>(mark));
        ctx.list.SetRowEnabled(i, enabled);
    }
    ctx.ShowListTitleBand(3);
    ctx.list.Show(1);
    panelManager.LayoutFrame(ctx.upperPanel, UpperWidth, UpperHeight);
    panelManager.MovePanel(ctx.upperPanel, UpperX, UpperY);
    panelManager.ShowPanel(ctx.upperPanel, 1);
    rows.ShowLowerPanel();
}

void BaseListScreen::Leave() {
    // Goes through all base numbers rather than the current list, so no image depends on baseIds
    // still matching what was shown.
    for (std::int16_t b = 1; b <= MenuContext::BaseListSize; ++b)
        panelManager.ShowImage(ctx.list.Panel(), baseImages[b], 0);
    ctx.list.ShowHighlight(0);
    ctx.list.Show(0);
    menu.Location().HideContents();
    rows.Hide();
    rows.HideOrder();
    menu.Location().HideFacilityNamePlate();
    panelManager.ShowPanel(ctx.upperPanel, 0);
    panelManager.ShowPanel(ctx.lowerPanel, 0);
    ctx.HideCaption();
}

// Through FillBaseLocation this also sets the act flag that Update tests before it accepts a pick.
void BaseListScreen::Hover(std::int16_t id) {
    menu.FillBaseLocation(gameState.BaseNode(id));
}

void BaseListScreen::Update() {
    const std::int16_t picked = menu.UpdateList(baseImages, baseIds, baseCount);
    rows.UpdateHover();
    // In view-only mode the hovering above still works, but no pick gets through.
    if (picked < 0 || picked >= baseCount || ctx.ViewOnly()) return;
    if (ctx.canAct[MenuContext::CanActBases] != 1) return;
    // The list holds base numbers from 1 and selectedBase counts from 0, so base 7 is stored as 6.
    // It is set before Confirm so that the choice is in place when the menu moves on.
    ctx.selectedBase = static_cast<std::int16_t>(baseIds[picked] - 1);
    menu.Confirm();
}

// ---- the build crews ----

void CrewListScreen::Enter() {
    ctx.ShowCaption(CaptionCrews);
    ctx.SetCornerPlate(MenuContext::CornerList);
    hoveredKindIcon = -1;
    ctx.selectedCrew = -1;
    // With no crew in detail, UpdateKindIconHover shows no plate, since it would have no crew
    // levels to name.
    detailCrew = -1;
    ctx.LoadPictureSet1();
    const std::int16_t names = pictureCache.LoadPicture(CrewNamePicture, -1);
    // The sheet is copied into the list's work slot and released at once, because the images draw
    // from the slot. If loading fails, the slot keeps what it held.
    if (names >= 0) {
        ctx.CopyIntoSlot(ctx.listImageSlot, 0, 0, names, 0, 0, 256, 256);
        pictureCache.Release(names);
    }
    ctx.LoadScreenSheet(SheetPicture, false);
    // The tenth kind is listed only once an owned base has kind 11. The level table, the icons and
    // the hover test all stop at this number.
    listedKinds = gameState.AnyOwnedBaseHasKind11() ? 10 : 9;
    for (std::int16_t c = 1; c <= CrewCount; ++c) {
        std::int16_t a = 0, b = 0, cc = 0;
        // The abilities are passed on below as b, a, cc to match the order of the requirements.
        // Hover shows its three values in that same order.
        FacilityRules::CrewAbilities(c, a, b, cc);
        for (std::int16_t k = 1; k <= listedKinds; ++k)
            crewLevels[c][k] =
                static_cast<std::int16_t>(FacilityRules::HighestBuildableLevel(k, b, a, cc) - 1);
    }
    crewCount = 0;
    for (std::int16_t c = 1; c <= CrewCount; ++c) {
        // Locked crews are left out, so a list row and a crew number can differ; crewIds
        // translates between them.
        if (!gameState.IsBuildCrewUnlocked(c)) continue;
        const std::int16_t index = crewCount;
        crewIds[crewCount++] = c;
        // In view-only mode no crew counts as busy, so every row looks free and Hover shows no
        // order.
        const bool busy = !ctx.ViewOnly() && gameState.IsBuildCrewBusy(c);
        Look(ctx.list.Panel(), crewImages[c], busy ? 128 : 255, busy ? 128 : 255, busy ? 128 : 255);
        ctx.list.SetRowMark(index, busy ? 1 : 0);
        ctx.list.SetRowEnabled(index, busy ? 0 : 1);
    }
    ctx.ShowListTitleBand(1);
    ctx.list.Show(1);
    // The upper work panel as the crew panel.
    menu.Location().HideContents();
    panelManager.LayoutFrame(ctx.upperPanel, UpperWidth, UpperHeight);
    panelManager.MovePanel(ctx.upperPanel, UpperX, UpperY);
    panelManager.ShowPanel(ctx.upperPanel, 1);
    for (std::int16_t n : crewCaptions) panelManager.ShowImage(ctx.upperPanel, n, 1);
    rows.ShowLowerPanel();
    // The base list's facility cells and rows stand on this same lower panel, so they are hidden
    // before the kind icons appear.
    rows.Hide();
    rows.HideOrder();
    // Icons beyond listedKinds are hidden explicitly. The level marks wait for Hover, since they
    // depend on the crew.
    for (int k = 1; k <= KindCount; ++k) {
        panelManager.ShowImage(ctx.lowerPanel, kindIcons[k - 1], k <= listedKinds);
        panelManager.ShowImage(ctx.lowerPanel, kindLevelMarks[k - 1], 0);
    }
}

void CrewListScreen::Leave() {
    // Covers every crew, listed or not, so it doesn't rely on the current crewIds.
    for (std::int16_t c = 1; c <= CrewCount; ++c)
        panelManager.ShowImage(ctx.list.Panel(), crewImages[c], 0);
    ctx.list.ShowHighlight(0);
    ctx.list.Show(0);
    for (std::int16_t n : crewCaptions) panelManager.ShowImage(ctx.upperPanel, n, 0);
    panelManager.ShowImage(ctx.upperPanel, crewNameImage, 0);
    for (std::int16_t d : crewAbilityLabels) panelManager.ShowDigitLabel(d, 0, -1);
    for (int k = 0; k < KindCount; ++k) {
        panelManager.ShowImage(ctx.lowerPanel, kindIcons[k], 0);
        panelManager.ShowImage(ctx.lowerPanel, kindLevelMarks[k], 0);
    }
    rows.HideOrder();
    menu.Location().HideFacilityNamePlate();
    panelManager.ShowPanel(ctx.upperPanel, 0);
    panelManager.ShowPanel(ctx.lowerPanel, 0);
    ctx.HideCaption();
}

void CrewListScreen::Hover(std::int16_t id) {
    // A number outside the crews changes nothing, so the last crew's details stay up.
    if (id < 1 || id > CrewCount) return;
    // Remembered so that UpdateKindIconHover can look up this crew's levels.
    detailCrew = id;
    std::int16_t a = 0, b = 0, c = 0;
    FacilityRules::CrewAbilities(id, a, b, c);
    const std::int16_t values[3] = {b, a, c};
    for (int i = 0; i < 3; ++i) {
        panelManager.SetDigitNumber(crewAbilityLabels[i], values[i]);
        panelManager.ShowDigitLabel(crewAbilityLabels[i], 1, -1);
    }
    panelManager.SetImagePicture(ctx.upperPanel, crewNameImage, ctx.listImageSlot,
                                 126.0f * ((id - 1) / 8), 22.0f * ((id - 1) % 8), 126, 22);
    panelManager.ShowImage(ctx.upperPanel, crewNameImage, 1);
    // The levels were worked out in Enter for every crew, so hovering only looks them up.
    for (std::int16_t k = 1; k <= listedKinds; ++k) {
        SetLevelMark(ctx.lowerPanel, kindLevelMarks[k - 1], ctx.smallWorkSlot, crewLevels[id][k]);
        panelManager.ShowImage(ctx.lowerPanel, kindLevelMarks[k - 1], 1);
    }
    // Allowed unless the crew is busy; Update tests this before it takes a pick.
    ctx.canAct[MenuContext::CanActCrews] = 1;
    if (!ctx.ViewOnly() && gameState.IsBuildCrewBusy(id)) {
        if (const ConstructionOrder* order =
                gameState.ConstructionOrderAt(gameState.BuildCrewOrder(id)))
            rows.ShowOrder(0, order->base, order->kind,
                           static_cast<std::int16_t>(order->duration - order->elapsed),
                           order->level);
        // Stands outside the order test, so a busy crew can't be picked even if its order isn't
        // found.
        ctx.canAct[MenuContext::CanActCrews] = 0;
    } else {
        rows.HideOrder();
    }
}

void CrewListScreen::UpdateKindIconHover() {
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    std::int16_t under = -1;
    // Stops at listedKinds, so the hidden icon of an unlisted kind is never tested.
    for (std::int16_t i = 0; i < listedKinds && under == -1; ++i)
        if (panelManager.HitTest(ctx.lowerPanel, kindIcons[i], static_cast<std::int16_t>(x),
                                 static_cast<std::int16_t>(y)))
            under = i;
    if (under == -1) {
        if (hoveredKindIcon != -1) menu.Location().HideFacilityNamePlate();
        hoveredKindIcon = -1;
        return;
    }
    // When no crew is in detail, hoveredKindIcon isn't updated either, so the plate can still
    // appear on a later update with the mouse resting on the same icon.
    if (under == hoveredKindIcon || detailCrew < 1) return;
    hoveredKindIcon = under;
    menu.Location().ShowFacilityNamePlate(static_cast<std::int16_t>(under + 1),
                                          crewLevels[detailCrew][under + 1], 0);
    menu.Location().PlaceNamePlateAtKindIcon(static_cast<std::int16_t>(under + 1));
}

void CrewListScreen::Update() {
    const std::int16_t picked = menu.UpdateList(crewImages, crewIds, crewCount);
    // The kind icons react only while the list has a hovered row.
    if (ctx.hoveredIndex >= 0) UpdateKindIconHover();
    if (picked < 0 || picked >= crewCount || ctx.ViewOnly()) return;
    if (ctx.canAct[MenuContext::CanActCrews] != 1) return;
    // Stored counting from 0, so crew 3 becomes 2, and set before Confirm hands control back to
    // the menu.
    ctx.selectedCrew = static_cast<std::int16_t>(crewIds[picked] - 1);
    menu.Confirm();
}
