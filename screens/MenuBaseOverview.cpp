// The base overview of the command menu: a table of the player's bases, eleven rows
// at a time, scrolled with two arrows; and the demolish list: the facilities of the
// chosen base, one of which is removed with a refund to the mana reserve.
#include <algorithm>

#include "engine/KeyCode.h"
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

// Two menu screens share the helpers here. The base overview builds its images once in Create, and
// Enter then takes the list of bases, loads the pictures and has FillRow write each of the rows.
// From then on Update turns arrow presses into a new overviewTop and fills the rows again, so a
// row is a fixed set of images that shows different bases. The demolish list instead keeps one
// image per facility slot and a list of the occupied slots. Its Hover and Enter both ask
// CanDemolish, and a pick is handed on to the confirmation.
constexpr std::int16_t CaptionDemolish = 7;
constexpr int KindCount = FacilityRules::KindCount, SlotCount = FacilityRules::SlotCount,
              OverviewRows = BaseOverviewScreen::Rows;
// Compared with FacilityKind both in CanDemolish and in the list's Enter, so the blocked removal
// and the blue row concern the same facility.
constexpr std::int16_t TrainingKind = 2;
// The overview's value columns: six attributes, used capacity, "/", capacity (right edges).
constexpr float ValueColumnX[9] = {138, 180, 222, 264, 306, 348, 368, 376, 396};
// Column borders and the headings' places (name, six attributes, capacity, facilities).
constexpr float ColumnLineX[8] = {96, 142, 184, 226, 268, 310, 352, 400};
constexpr float HeadingX[9] = {8, 94, 136, 178, 220, 262, 304, 350, 450};

std::int16_t Image(std::int16_t p, std::int16_t slot, const Cell& c, float x, float y,
                   std::int16_t anchor) {
    return HiddenImage(p, slot, c.x, c.y, c.w, c.h, x, y, anchor);
}

std::int16_t Label(std::int16_t p, float x, float y, std::int16_t align) {
    return HiddenDigitLabel(p, x, y, 0, align);
}

// Asks HitTest alone, without checking that the image is shown. That is enough for UpdateArrows,
// because Enter shows both arrows for as long as the screen is open.
bool PointerOver(std::int16_t panel, std::int16_t image) {
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    return panelManager.HitTest(panel, image, static_cast<std::int16_t>(x),
                                static_cast<std::int16_t>(y)) != 0;
}

}  // namespace

// ---- the base overview ----

void BaseOverviewScreen::Create() {
    overviewPanel = panelManager.CreatePanel();
    const std::int16_t p = overviewPanel;
    panelManager.SetMargins(p, 40, 24, 24, 24);
    overviewArrows[0] = Image(p, ctx.sheetSlot, OverviewUp, 304, 10, 1);
    overviewArrows[1] = Image(p, ctx.sheetSlot, OverviewDown, 304, 428, 1);
    // The lit arrows are separate images, 4 units left and 3 above the plain ones. With additive
    // blending they brighten the arrow beneath, which therefore stays shown.
    overviewLit[0] = Image(p, ctx.sheetSlot, OverviewUpLit, 300, 7, 1);
    overviewLit[1] = Image(p, ctx.sheetSlot, OverviewDownLit, 300, 425, 1);
    for (std::int16_t n : overviewLit)
        panelManager.SetImageBlendMode(p, n, host::gpu::BlendAdditive);
    for (int i = 0; i < OverviewRows; ++i) {
        // Everything in a row repeats every 32 units. Row 3 has its line at 28 + 96 = 124, its
        // icons at 128, its name at 136 and its labels at 140.
        overviewRowLines[i] = Image(p, ctx.sheetSlot, RowLine, 0, 28.0f + 32 * i, 0);
        panelManager.SetImageSize(p, overviewRowLines[i], 560, 4);
    }
    for (int i = 0; i < 8; ++i) {
        overviewColumnLines[i] = Image(p, ctx.sheetSlot, ColumnLine, ColumnLineX[i], 4, 0);
        panelManager.SetImageSize(p, overviewColumnLines[i], 4, 384);
    }
    for (int i = 0; i < 9; ++i)
        overviewHeadings[i] = Image(p, ctx.sheetSlot, OverviewHeading(i), HeadingX[i], 8, 0);
    for (int i = 0; i < OverviewRows; ++i) {
        OverviewRow& row = overviewRows[i];
        const float y = 36.0f + 32 * i;
        // The cell is a placeholder: FillRow puts in the base's own name through SetBaseNameImage.
        row.name = Image(p, ctx.listImageSlot, {0, 0, 90, 22}, 0, y + 4, 0);
        for (int v = 0; v < 9; ++v)
            row.labels[v] = Label(p, ValueColumnX[v], y + 8, v == 7 ? 0 : 1);
        // The slash is the same for all bases, so it is written once here and FillRow merely shows
        // or hides it with the numbers around it.
        panelManager.SetDigitText(row.labels[7], "/");
        for (int f = 0; f < 6; ++f) {
            row.icons[f] =
                Image(p, ctx.smallWorkSlot, {0, 0, 32, 32}, 404.0f + 24 * f, 32.0f * i + 32, 0);
            panelManager.SetImageSize(p, row.icons[f], 24, 24);
            // A mark sits in the lower right corner of its icon: it starts 12 right and 15 down,
            // and its 12 by 9 size ends at 24 by 24, the icon's own size. Moving or resizing the
            // icons means changing these offsets too.
            row.marks[f] =
                Image(p, ctx.smallWorkSlot, {0, 98, 16, 12}, 416.0f + 24 * f, 32.0f * i + 47, 0);
            panelManager.SetImageSize(p, row.marks[f], 12, 9);
        }
    }
    panelManager.LayoutFrame(p, 608, 448);
    panelManager.MovePanel(p, 16, 16);
    panelManager.ShowPanel(p, 0);
}

void BaseOverviewScreen::FillRow(std::int16_t row) {
    // Rows count from the top of the screen, bases from the start of baseIds: with overviewTop 3,
    // row 2 shows baseIds[5]. A row that falls beyond the last base is blanked, not left with its
    // former contents.
    if (row < 0 || row >= OverviewRows) return;
    const std::int16_t p = overviewPanel;
    OverviewRow& r = overviewRows[row];
    const int index = overviewTop + row;
    const bool shown = index >= 0 && index < baseCount;
    panelManager.ShowImage(p, r.name, shown);
    for (std::int16_t d : r.labels) panelManager.ShowDigitLabel(d, shown, -1);
    if (!shown) {
        for (int f = 0; f < 6; ++f) {
            panelManager.ShowImage(p, r.icons[f], 0);
            panelManager.ShowImage(p, r.marks[f], 0);
        }
        return;
    }
    const std::int16_t b = baseIds[index];
    ctx.SetBaseNameImage(p, r.name, b);
    std::int32_t values[6] = {};
    gameState.BaseAttributes(b, values);
    for (int v = 0; v < 6; ++v) panelManager.SetDigitNumber(r.labels[v], values[v]);
    // Used space is derived from the free space: capacity 20 with 6 free is shown as 14 / 20.
    const std::int16_t capacity = gameState.BaseCapacity(b);
    panelManager.SetDigitNumber(r.labels[6], capacity - gameState.BaseFreeCapacity(b));
    panelManager.SetDigitNumber(r.labels[8], capacity);

    // The next free icon place. It grows only when something is drawn, so empty slots leave no
    // gaps: kinds 3, 0, 5 fill places 0 and 1.
    int placed = 0;
    const auto place = [&](std::int16_t kind, std::int16_t level, int alpha) {
        // A row has six places. Whatever comes after the sixth is dropped, and since the order is
        // placed last, it is the first to go without an icon.
        if (placed >= 6) return;
        const Cell icon = FacilityIcon(kind), mark = LevelMark(level);
        panelManager.SetImagePicture(p, r.icons[placed], ctx.smallWorkSlot, icon.x, icon.y, icon.w,
                                     icon.h);
        // The size is set again after the picture, so the icon stays 24 by 24 whatever the size of
        // the cell it is cut from.
        panelManager.SetImageSize(p, r.icons[placed], 24, 24);
        panelManager.SetImagePicture(p, r.marks[placed], ctx.smallWorkSlot, mark.x, mark.y, mark.w,
                                     mark.h);
        panelManager.SetImageSize(p, r.marks[placed], 12, 9);
        panelManager.SetImageAlpha(p, r.icons[placed], alpha);
        panelManager.SetImageAlpha(p, r.marks[placed], alpha);
        panelManager.ShowImage(p, r.icons[placed], 1);
        panelManager.ShowImage(p, r.marks[placed], 1);
        ++placed;
    };
    for (std::int16_t slot = 0; slot < SlotCount; ++slot) {
        const std::int16_t kind = gameState.FacilityKind(b, slot);
        if (kind != 0) place(kind, gameState.FacilityLevel(b, slot), 255);
    }
    // The facility on order follows the standing ones at about half opacity, 128 of 255, which
    // tells it apart from a finished one. The order is looked up by index and may be null, in
    // which case nothing is added.
    if (gameState.BaseHasOrder(b))
        if (const ConstructionOrder* order =
                gameState.ConstructionOrderAt(gameState.BaseOrderIndex(b)))
            place(order->kind, order->level, 128);
    // The places left over may still show the facilities of the base that was in this row before
    // scrolling.
    for (int f = placed; f < 6; ++f) {
        panelManager.ShowImage(p, r.icons[f], 0);
        panelManager.ShowImage(p, r.marks[f], 0);
    }
}

void BaseOverviewScreen::Enter() {
    // Must come first: the arrows' tint and FillRow below both depend on baseCount, and FillRow on
    // baseIds.
    baseCount = FacilityRules::ListOwnedBases(baseIds);
    ctx.LoadScreenSheet(OverviewPicture, true);
    // The facility icons and level marks are copied in on each entry because the detail panel uses
    // the same slot for its large kind picture and overwrites them.
    ctx.CopyIntoSlot(ctx.smallWorkSlot, 0, 0, ctx.pictureSet2[16], 0, 0, 128, 128);
    const std::int16_t p = overviewPanel;
    panelManager.ShowPanel(p, 1);
    for (std::int16_t n : overviewRowLines) panelManager.ShowImage(p, n, 1);
    for (std::int16_t n : overviewColumnLines) panelManager.ShowImage(p, n, 1);
    for (std::int16_t n : overviewHeadings) panelManager.ShowImage(p, n, 1);
    // Fewer than eleven bases leave nothing to scroll: the arrows stay grey.
    const int tint = baseCount >= OverviewRows ? 255 : 128;
    for (std::int16_t n : overviewArrows) {
        // The tint takes effect through modulation, which multiplies the picture by the colour;
        // 128 gives about half brightness.
        panelManager.SetImageColorOp(p, n, host::gpu::ColorOpModulate);
        panelManager.SetImageColor(p, n, tint, tint, tint);
        panelManager.ShowImage(p, n, 1);
    }
    for (std::int16_t n : overviewLit) panelManager.ShowImage(p, n, 0);
    for (std::int16_t i = 0; i < OverviewRows; ++i) FillRow(i);
}

void BaseOverviewScreen::Leave() {
    // Every image that Enter or FillRow can show is hidden one by one, so an image added to the
    // screen needs a line here as well.
    const std::int16_t p = overviewPanel;
    for (std::int16_t n : overviewArrows) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : overviewLit) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : overviewRowLines) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : overviewColumnLines) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : overviewHeadings) panelManager.ShowImage(p, n, 0);
    for (const OverviewRow& r : overviewRows) {
        panelManager.ShowImage(p, r.name, 0);
        for (std::int16_t n : r.icons) panelManager.ShowImage(p, n, 0);
        for (std::int16_t n : r.marks) panelManager.ShowImage(p, n, 0);
        for (std::int16_t d : r.labels) panelManager.ShowDigitLabel(d, 0, -1);
    }
    panelManager.ShowPanel(p, 0);
}

std::int16_t BaseOverviewScreen::UpdateArrows() {
    // Leaving early also protects the grey tint from Enter, which the reset to white further down
    // would otherwise undo in the first frame. The result is 0 for up, 1 for down and -1 for
    // neither.
    if (baseCount < OverviewRows) return -1;
    const std::int16_t p = overviewPanel;
    std::int16_t under = -1;
    for (std::int16_t a = 0; a < 2 && under == -1; ++a)
        if (PointerOver(p, overviewArrows[a])) under = a;
    // A press or a repeat counts as one step, and the arrow is lit for that frame. In the frames
    // between repeats the code below puts the light out again.
    if (under != -1 &&
        (gameState.IsMouseButtonPressed(MouseLeft) || gameState.IsMouseButtonRepeated(MouseLeft))) {
        panelManager.ShowImage(p, overviewLit[under], 1);
        return under;
    }
    for (std::int16_t a = 0; a < 2; ++a) {
        panelManager.SetImageColor(p, overviewArrows[a], 255, 255, 255);
        panelManager.ShowImage(p, overviewLit[a], 0);
    }
    return -1;
}

void BaseOverviewScreen::Scroll(std::int16_t delta) {
    // The top row stops where the last base reaches the bottom row: with 14 bases the limit is 3,
    // so 3 + 1 stays 3. With fewer than eleven the limit is negative and the final max brings it
    // back to 0.
    int top = overviewTop + delta;
    if (top < 0) top = 0;
    if (top > baseCount - OverviewRows) top = baseCount - OverviewRows;
    overviewTop = static_cast<std::int16_t>(std::max(top, 0));
    for (std::int16_t i = 0; i < OverviewRows; ++i) FillRow(i);
}

void BaseOverviewScreen::Update() {
    // The arrow's index is not the direction: 0 is up and moves the list back, 1 is down and moves
    // it on.
    const std::int16_t arrow = UpdateArrows();
    if (arrow == 1)
        Scroll(1);
    else if (arrow == 0)
        Scroll(-1);
}

// ---- the demolish list ----

bool FacilityRules::CanDemolish(std::int16_t base, std::int16_t slot) {
    // Enter uses this answer to enable rows and Hover to set the flag that Update checks, so a new
    // condition added here reaches both.
    if (!gameState.IsFacilityActive(base, slot)) return false;
    // The training facility stays while a training of the base is under way.
    if (gameState.FindKind2Facility(base) && gameState.BaseHasTraining(base) &&
        gameState.FacilityKind(base, slot) == TrainingKind)
        return false;
    return true;
}

void DemolishListScreen::Hover(std::int16_t slot) {
    // selectedBase counts from 0 while the game state numbers bases from 1, so selection 0 means
    // base 1.
    const std::int16_t base = static_cast<std::int16_t>(ctx.selectedBase + 1);
    const std::int16_t kind = gameState.FacilityKind(base, slot);
    // For a kind outside the table the panel and the action flag keep their former values.
    if (kind < 1 || kind > KindCount) return;
    detail.ShowRemoval(kind, gameState.FacilityLevel(base, slot));
    ctx.canAct[MenuContext::CanActDemolish] = FacilityRules::CanDemolish(base, slot) ? 1 : 0;
}

void DemolishListScreen::Enter() {
    ctx.ShowCaption(CaptionDemolish);
    ctx.SetCornerPlate(MenuContext::CornerList);
    // No facility is chosen and none may be removed until Hover has judged a row.
    ctx.selectedSlot = -1;
    ctx.canAct[MenuContext::CanActDemolish] = 0;
    ctx.LoadPictureSet1();
    ctx.CopyIntoSlot(ctx.listImageSlot, 0, 0, ctx.pictureSet1[0], 0, 0, 256, 256);
    ctx.LoadScreenSheet(SheetPicture, false);
    const std::int16_t base = static_cast<std::int16_t>(ctx.selectedBase + 1);
    // The number of facilities ends the search early: once that many occupied slots are found, the
    // rest need not be read. slotIds ends up in ascending slot order.
    const std::int16_t most = gameState.FacilityCount(base);
    slotCount = 0;
    for (std::int16_t s = 0; s < SlotCount && slotCount < most; ++s)
        if (gameState.FacilityKind(base, s) != 0) slotIds[slotCount++] = s;
    const bool training = gameState.FindKind2Facility(base) && gameState.BaseHasTraining(base);
    for (std::int16_t i = 0; i < slotCount; ++i) {
        const std::int16_t s = slotIds[i];
        const std::int16_t kind = gameState.FacilityKind(base, s);
        // Images are indexed by facility slot, rows by position: if slots 0 and 3 are occupied,
        // row 1 uses slotImages[3]. The marks and enabled flags below go by row.
        const std::int16_t image = slotImages[s];
        // Names are strips 22 high, one under another, so kind 3 starts at 44. The clamp keeps an
        // unexpected kind inside the sheet.
        panelManager.SetImagePicture(ctx.list.Panel(), image, ctx.listImageSlot, 0,
                                     22.0f * (std::clamp<int>(kind, 1, KindCount) - 1), 152, 22);
        panelManager.SetImageAnchor(ctx.list.Panel(), image, 0);
        // Tested before the active state, so a facility busy with training turns blue with mark 3
        // even though it is active. Each branch sets both operation and colour, since the image
        // may still have the look of an earlier visit.
        if (training && kind == TrainingKind) {
            panelManager.SetImageColorOp(ctx.list.Panel(), image, host::gpu::ColorOpModulate);
            panelManager.SetImageColor(ctx.list.Panel(), image, 128, 128, 255);
            ctx.list.SetRowMark(i, 3);
        } else if (gameState.IsFacilityActive(base, s)) {
            panelManager.SetImageColorOp(ctx.list.Panel(), image, host::gpu::ColorOpTexture);
            panelManager.SetImageColor(ctx.list.Panel(), image, 255, 255, 255);
            ctx.list.SetRowMark(i, 0);
        } else {
            panelManager.SetImageColorOp(ctx.list.Panel(), image, host::gpu::ColorOpModulate);
            panelManager.SetImageColor(ctx.list.Panel(), image, 128, 128, 128);
            ctx.list.SetRowMark(i, 0);
        }
        ctx.list.SetRowEnabled(i, FacilityRules::CanDemolish(base, s) ? 1 : 0);
    }
    ctx.ShowListTitleBand(0);
    ctx.list.Show(1);
    detail.Show(true);
}

void DemolishListScreen::Leave() {
    // All slot images are hidden, not just the listed ones: the kind list draws on the same panel,
    // and a leftover name would appear among its rows.
    for (std::int16_t n : slotImages) panelManager.ShowImage(ctx.list.Panel(), n, 0);
    ctx.list.ShowHighlight(0);
    ctx.list.Show(0);
    detail.Hide();
    ctx.HideCaption();
}

void DemolishListScreen::Update() {
    const std::int16_t picked = menu.UpdateList(slotImages, slotIds, slotCount);
    // A negative pick means no row was chosen. In view-only mode the list can be browsed, but a
    // pick goes no further.
    if (picked < 0 || picked >= slotCount || ctx.ViewOnly()) return;
    if (ctx.canAct[MenuContext::CanActDemolish] != 1) return;
    // Nothing is removed here. The chosen slot, not the row number, is left in the context before
    // the confirmation opens.
    ctx.selectedSlot = slotIds[picked];
    menu.OpenConfirm();
}
