// The facility screens of the command menu: the kind list with its detail panel, the level
// panel drawn over it that places a construction order, and the facility page. The same detail
// panel serves the demolish list.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/KeyCode.h"
#include "engine/render/PictureCache.h"
#include "game/BuiltInTables.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "game/RecordTables.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuFacilitySheet.h"
#include "screens/MenuScreens.h"
#include "screens/PanelParts.h"
#include "ui/PanelManager.h"

namespace {

using namespace FacilitySheet;

// These screens lead from a list of facility kinds to a construction order, passing their choices
// through the shared context. Hovering a kind or changing the level calls ShowBuild, which gathers
// the figures with MakeDetail, fills the labels, and stores the duration and whether building is
// allowed. Picking a kind stores it for the level panel, which stores the level and opens the
// confirmation if the last ShowBuild allowed it. Kinds and crews are kept in the context counted
// from 0, while the record lookups count from 1, so most hand-overs add or subtract one.
constexpr std::int16_t CaptionKinds = 4, CaptionLevel = 5;
// The kinds' pages are pictures 23281..23291.
constexpr std::int16_t PagePictureBase = 23280;
constexpr int KindCount = FacilityRules::KindCount;
// Value labels of the detail panel, right-aligned: bonuses, level, space, requirements,
// duration, cost, mana.
constexpr float DetailLabelAt[14][2] = {{276, 229}, {276, 249}, {276, 269}, {276, 289}, {276, 309},
                                        {276, 329}, {261, 38},  {261, 55},  {259, 107}, {259, 127},
                                        {259, 147}, {180, 193}, {217, 172}, {276, 358}};
// Places of the 18 detail captions (see FacilitySheet for their cells).
constexpr float DetailCaptionAt[18][2] = {
    {164, 229}, {164, 249}, {164, 269}, {164, 289}, {164, 309}, {164, 329},
    {186, 38},  {186, 55},  {182, 107}, {182, 127}, {182, 147}, {60, 193},
    {100, 172}, {160, 358}, {164, 212}, {182, 86},  {100, 172}, {160, 358}};
// The level panel: caption, label, arrows, pressed arrows, decide and cancel.
constexpr float LevelPanelWidth = 160, LevelPanelHeight = 120, LevelPanelX = 64, LevelPanelY = 200;

std::int16_t ContentImage(std::int16_t panel, std::int16_t slot, const Cell& c, float x, float y,
                          std::int16_t anchor = 1) {
    return HiddenImage(panel, slot, c.x, c.y, c.w, c.h, x, y, anchor);
}

std::int16_t ValueLabel(std::int16_t panel, float x, float y, std::int16_t anchor = 1) {
    return HiddenDigitLabel(panel, x, y, anchor, 1);
}

void SetLabelWhite(std::int16_t d) {
    panelManager.SetDigitLabelColorOp(d, host::gpu::ColorOpTexture);
    panelManager.SetDigitLabelColor(d, 255, 255, 255);
}

// Red needs modulation as well as the colour. The other branch restores both, so a label that was
// red for one kind does not stay red for the next.
void SetLabelRed(std::int16_t d, bool red) {
    if (!red) {
        SetLabelWhite(d);
        return;
    }
    panelManager.SetDigitLabelColorOp(d, host::gpu::ColorOpModulate);
    panelManager.SetDigitLabelColor(d, 255, 0, 0);
}

// The row images outlive a visit to the list, so both looks set operation and colour in full and
// neither relies on what was there before.
void SetRowLook(std::int16_t panel, std::int16_t image, bool enabled) {
    if (enabled) {
        panelManager.SetImageColorOp(panel, image, host::gpu::ColorOpTexture);
        panelManager.SetImageColor(panel, image, 255, 255, 255);
    } else {
        panelManager.SetImageColorOp(panel, image, host::gpu::ColorOpModulate);
        panelManager.SetImageColor(panel, image, 128, 128, 128);
    }
}

// A hidden image never counts as pointed at. The level panel relies on this: in view-only mode its
// decide button is hidden and so cannot be hit.
bool PointerOver(std::int16_t panel, std::int16_t image) {
    std::int32_t x = 0, y = 0;
    gameState.GetMousePosition(x, y);
    return panelManager.IsImageShown(panel, image) &&
           panelManager.HitTest(panel, image, static_cast<std::int16_t>(x),
                                static_cast<std::int16_t>(y)) != 0;
}

// Puts the pointer 8 units inside the image, measured from its reported position. Keyboard control
// works this way because the Enter key acts on whatever button lies under the pointer.
void WarpOnto(std::int16_t panel, std::int16_t image) {
    float x = 0, y = 0;
    panelManager.GetImageScreenPosition(panel, image, x, y);
    gameState.SetMousePosition(static_cast<std::int16_t>(x + 8), static_cast<std::int16_t>(y + 8));
}

}  // namespace

// ---- rules ----

bool FacilityRules::IsKindOffered(std::int16_t kind) {
    // The first nine kinds are offered without condition, and the transfer kind depends on the
    // player's other bases. Any remaining kind is left out of the list, though its name image
    // exists.
    if (kind >= 1 && kind <= 9) return true;
    if (kind == FacilityTransferIn) return gameState.AnyOwnedBaseHasKind11() != 0;
    return false;
}

void FacilityRules::CrewAbilities(std::int16_t crew, std::int16_t& a, std::int16_t& b,
                                  std::int16_t& c) {
    // Cleared first, so a crew number outside 1 to CrewCount yields three zeros and
    // ConstructionDuration then charges every requirement in full.
    a = b = c = 0;
    if (crew < 1 || crew >= CrewCount + 1) return;
    const BuildCrew& record = gameState.Tables().Crew(crew);
    a = record.Field(6);
    b = record.Field(8);
    c = record.Field(10);
}

std::int16_t FacilityRules::ConstructionDuration(std::int16_t kind, std::int16_t crew,
                                                 std::int16_t level) {
    const FacilityLevelRecord* f = FacilityLevelOf(kind, level);
    // A first requirement of -1 marks a level that cannot be built. The duration is then -1 as
    // well, and CanBuild refuses the level by the same test.
    if (f == nullptr || f->requirements[0] == -1) return -1;
    std::int16_t a = 0, b = 0, c = 0;
    // The crew arrives counted from 0, while CrewAbilities expects it from 1.
    CrewAbilities(static_cast<std::int16_t>(crew + 1), a, b, c);
    // Requirement 1 is met by ability B, requirement 2 by A, requirement 3 by C.
    const int s1 = std::max(f->requirements[0] - b, 0);
    // Each missing point costs 4 units of time, and a surplus in one ability does not make up for
    // a lack in another. With requirements 10, 8, 5, abilities A 6, B 12, C 5 and a base duration
    // of 20, the shortfalls are 0, 2 and 0, giving 20 + 4 * 2 = 28.
    const int s2 = std::max(f->requirements[1] - a, 0);
    const int s3 = std::max(f->requirements[2] - c, 0);
    return static_cast<std::int16_t>(f->duration + 4 * (s1 + s2 + s3));
}

// Collects what the detail panel shows for one kind and level. The kind counts from 1 and the crew
// from 0. Without a record the result is a default-constructed detail.
FacilityDetail FacilityRules::MakeDetail(std::int16_t kind, std::int16_t crew, std::int16_t level) {
    FacilityDetail out;
    const FacilityLevelRecord* f = FacilityLevelOf(kind, level);
    if (f == nullptr) return out;
    // The panel lists the bonuses in another order than the record: its first two lines take
    // entries 4 and 5, and the remaining four take entries 0 to 3.
    static constexpr int Order[6] = {4, 5, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) out.bonuses[i] = f->bonuses[Order[i]];
    out.level = level;
    out.space = f->space;
    for (int i = 0; i < 3; ++i) out.requirements[i] = f->requirements[i];
    out.duration = ConstructionDuration(kind, crew, level);
    out.cost = f->cost;
    return out;
}

bool FacilityRules::CanBuild(std::int16_t base, std::int16_t kind, std::int16_t level,
                             bool viewOnly) {
    // In view-only mode everything may be opened for reading. The level panel is what prevents an
    // order there, by withholding its decide button.
    if (viewOnly) return true;
    const FacilityLevelRecord* f = FacilityLevelOf(kind, level);
    if (f == nullptr || f->requirements[0] == -1) return false;
    // An exact fit is allowed: a facility of space 5 can go into 5 free units. The same holds for
    // the mana below.
    if (f->space > gameState.BaseFreeCapacity(base)) return false;
    // A second facility of the same kind in a base is refused unless the record's screenKind is 1.
    if (gameState.HasFacilityOfKind(base, kind) && f->screenKind != 1) return false;
    return f->cost <= gameState.Mana();
}

// ---- creation ----

void FacilityKindsScreen::Create() {
    // This slot is shared by the overview, the detail panel, the level panel and the page, whose
    // Create methods pass its number to their images. It therefore has to exist before they run.
    ctx.sheetTexture = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
    ctx.sheetSlot = panelManager.AddPictureSlot(ctx.sheetTexture, 2);

    // The kind list's items, cut from the facility name sheet in the list image slot.
    for (std::int16_t k = 1; k <= KindCount; ++k) {
        // Indexed by kind, so entry 0 stays unset. The cell is fixed for good here: kind 3 is
        // always the strip at 44.
        kindImages[k] =
            ContentImage(ctx.list.Panel(), ctx.listImageSlot, {0, 22 * (k - 1), 152, 22}, 0, 0, 0);
    }
}

void DemolishListScreen::Create() {
    // Which facility stands in a slot varies by base, so these all start on the first name and
    // Enter selects the right strip.
    for (std::int16_t s = 0; s < FacilityRules::SlotCount; ++s)
        slotImages[s] = ContentImage(ctx.list.Panel(), ctx.listImageSlot, {0, 0, 152, 22}, 0, 0, 0);
}

void FacilityDetailPanel::Create() {
    const std::int16_t d = ctx.detailPanel;
    detailNameImage = ContentImage(d, ctx.listImageSlot, {0, 0, 152, 22}, 30, 42);
    detailKindImage = ContentImage(d, ctx.smallWorkSlot, {0, 0, 128, 128}, 30, 216);
    for (int i = 0; i < 2; ++i) {
        detailSeparators[i] =
            ContentImage(d, ctx.sheetSlot, Separator, 28, i == 0 ? 170.0f : 212.0f);
        panelManager.SetImageSize(d, detailSeparators[i], 266, 4);
    }
    for (int i = 0; i < 18; ++i)
        detailCaptions[i] = ContentImage(d, ctx.sheetSlot, DetailCaption(i), DetailCaptionAt[i][0],
                                         DetailCaptionAt[i][1]);
    describeButton = ContentImage(d, ctx.sheetSlot, FacilitySheet::DescribeButton, 54, 356);
    // The glow is a second copy of the button at the same place. Added on top of the first, it
    // brightens the button while the pointer is over it. The other buttons here use the same
    // method.
    describeGlow = ContentImage(d, ctx.sheetSlot, FacilitySheet::DescribeButton, 54, 356);
    panelManager.SetImageBlendMode(d, describeGlow, host::gpu::BlendAdditive);
    for (int i = 0; i < 14; ++i)
        detailLabels[i] = ValueLabel(d, DetailLabelAt[i][0], DetailLabelAt[i][1]);
}

void LevelPanelScreen::Create() {
    // The level panel.
    levelPanel = panelManager.CreatePanel();
    const std::int16_t l = levelPanel;
    panelManager.SetMargins(l, 16, 16, 16, 16);
    levelCaptionImage = ContentImage(l, ctx.sheetSlot, LevelCaption, 24, 40);
    levelValueLabel = ValueLabel(l, 100, 40);
    levelArrows[0] = ContentImage(l, ctx.sheetSlot, UpArrow, 108, 34);
    levelArrows[1] = ContentImage(l, ctx.sheetSlot, DownArrow, 108, 56);
    levelArrowsPressed[0] = ContentImage(l, ctx.sheetSlot, UpArrowPressed, 104, 31);
    levelArrowsPressed[1] = ContentImage(l, ctx.sheetSlot, DownArrowPressed, 104, 52);
    decideButton = ContentImage(l, ctx.sheetSlot, FacilitySheet::DecideButton, 40, 80);
    decideGlow = ContentImage(l, ctx.sheetSlot, FacilitySheet::DecideButton, 40, 80);
    levelCancelButton = ContentImage(l, ctx.sheetSlot, FacilitySheet::CancelButton, 90, 80);
    levelCancelGlow = ContentImage(l, ctx.sheetSlot, FacilitySheet::CancelButton, 90, 80);
    for (std::int16_t g : {decideGlow, levelCancelGlow})
        panelManager.SetImageBlendMode(l, g, host::gpu::BlendAdditive);
    panelManager.LayoutFrame(l, LevelPanelWidth, LevelPanelHeight);
    panelManager.MovePanel(l, LevelPanelX, LevelPanelY);
    panelManager.ShowPanel(l, 0);
}

void FacilityPageScreen::Create() {
    // The facility page: its picture goes into work texture B.
    pagePanel = panelManager.CreatePanel();
    const std::int16_t pg = pagePanel;
    panelManager.SetMargins(pg, 16, 16, 16, 16);
    // The picture lives in a work texture, so a single image serves all kinds: Enter copies in the
    // page of the kind to be described.
    pagePicture = ContentImage(pg, ctx.workSlotB, {0, 0, 256, 256}, 0, 32, 0);
    pageName = ContentImage(pg, ctx.listImageSlot, {0, 0, 152, 22}, 0, 0, 0);
    pageClose = ContentImage(pg, ctx.sheetSlot, FacilitySheet::CloseButton, 192, 314, 0);
    pageCloseGlow = ContentImage(pg, ctx.sheetSlot, FacilitySheet::CloseButton, 192, 314, 0);
    panelManager.SetImageBlendMode(pg, pageCloseGlow, host::gpu::BlendAdditive);
    panelManager.LayoutFrame(pg, 320, 384);
    panelManager.MovePanel(pg, 0, 64);
    panelManager.ShowPanel(pg, 0);
}

// ---- the detail panel ----

void FacilityDetailPanel::Show(bool demolish) {
    // Sets up the frame and the captions for one of two layouts. The values, the name and the kind
    // picture are not shown here; they appear when a row is hovered and ShowBuild or ShowRemoval
    // fills them in.
    const std::int16_t d = ctx.detailPanel;
    panelManager.LayoutFrame(d, 308, 400);
    panelManager.MovePanel(d, 309, 61);
    panelManager.ShowPanel(d, 1);
    for (int i = 0; i < 18; ++i) {
        // Captions 16 and 17 lie at the same places as 12 and 13 and replace them in the demolish
        // layout, so the two pairs must not be shown together. The demolish layout also drops 8 to
        // 15, the lines about building.
        bool shown = demolish ? (i < 8 || i >= 16) : i < 16;
        // Caption 13 belongs to the mana label, which ShowBuild hides in view-only mode too.
        if (!demolish && ctx.ViewOnly() && i == 13) shown = false;
        panelManager.ShowImage(d, detailCaptions[i], shown);
    }
    for (std::int16_t s : detailSeparators) panelManager.ShowImage(d, s, 1);
    panelManager.ShowImage(d, describeButton, demolish ? 0 : 1);
    panelManager.ShowImage(d, describeGlow, 0);
}

void FacilityDetailPanel::Hide() {
    // Hides the parts of both layouts, so a caller need not say which one was open.
    const std::int16_t d = ctx.detailPanel;
    for (std::int16_t n : detailCaptions) panelManager.ShowImage(d, n, 0);
    for (std::int16_t n : detailSeparators) panelManager.ShowImage(d, n, 0);
    for (std::int16_t n : {describeButton, describeGlow, detailKindImage, detailNameImage})
        panelManager.ShowImage(d, n, 0);
    for (std::int16_t l : detailLabels) panelManager.ShowDigitLabel(l, 0, -1);
    panelManager.ShowPanel(d, 0);
}

// The common part of both layouts: picture, name and bonuses. The kind must lie within 1 to
// KindCount, which ShowBuild and the demolish list's Hover check beforehand, because it selects an
// array entry here.
void FacilityDetailPanel::ShowKind(std::int16_t kind, const FacilityDetail& detail) {
    const std::int16_t d = ctx.detailPanel;
    ctx.LoadPictureSet2();
    // The set has to be loaded before its entries are read. Kind 3 uses entry 7. The copy replaces
    // the overview's icons in this slot, and the overview copies them back when it is entered.
    ctx.CopyIntoSlot(ctx.smallWorkSlot, 0, 0, ctx.pictureSet2[4 + kind], 0, 0, 128, 128);
    panelManager.SetImagePicture(d, detailNameImage, ctx.listImageSlot, 0, 22.0f * (kind - 1), 152,
                                 22);
    panelManager.ShowImage(d, detailKindImage, 1);
    panelManager.ShowImage(d, detailNameImage, 1);
    char text[16];
    for (int i = 0; i < 6; ++i) {
        const int v = detail.bonuses[i];
        // The sign is written apart from the number, so that signs line up whatever the number of
        // digits: 5 becomes "+ 5%", -12 becomes "-12%", and 0 counts as positive.
        std::snprintf(text, sizeof text, "%c%2d%%", v >= 0 ? '+' : '-', std::abs(v));
        panelManager.SetDigitText(detailLabels[i], text);
    }
}

void FacilityDetailPanel::ShowBuild(std::int16_t kindIndex, std::int16_t crewIndex,
                                    std::int16_t level) {
    const std::int16_t kind = static_cast<std::int16_t>(kindIndex + 1);
    // A selectedKind of -1, meaning no choice, gives kind 0 and ends here, leaving the panel and
    // the context unchanged.
    if (kind < 1 || kind > KindCount) return;
    const FacilityDetail detail = FacilityRules::MakeDetail(kind, crewIndex, level);
    ShowKind(kind, detail);
    const std::int16_t d = ctx.detailPanel;
    // These fill labels 6 to 11 in this order. Cost and mana follow as 12 and 13, so the order
    // must match DetailLabelAt.
    const std::int32_t numbers[6] = {detail.level,           detail.space,
                                     detail.requirements[0], detail.requirements[1],
                                     detail.requirements[2], detail.duration};
    for (int i = 0; i < 6; ++i) panelManager.SetDigitNumber(detailLabels[6 + i], numbers[i]);
    panelManager.SetDigitNumber(detailLabels[12], detail.cost);
    const std::int32_t mana = gameState.Mana();
    panelManager.SetDigitNumber(detailLabels[13], mana);
    for (int i = 0; i < 14; ++i) panelManager.ShowDigitLabel(detailLabels[i], 1, -1);
    // The context keeps the duration of the level shown last. A change of kind or level that did
    // not pass through here would leave the old duration in place.
    ctx.buildDuration = detail.duration;
    ctx.canAct[MenuContext::CanActKinds] = 0;
    // Red points out which limit is broken, with the same comparisons as CanBuild: space above the
    // free capacity, or cost above the mana. A kind refused for another reason, such as a
    // duplicate, keeps both labels white.
    if (!ctx.ViewOnly()) {
        SetLabelRed(detailLabels[7],
                    detail.space > gameState.BaseFreeCapacity(
                                       static_cast<std::int16_t>(ctx.selectedBase + 1)));
        SetLabelRed(detailLabels[12], mana < detail.cost);
    } else {
        SetLabelWhite(detailLabels[7]);
        SetLabelWhite(detailLabels[12]);
        // This has to follow the loop above, which shows all fourteen labels.
        panelManager.ShowDigitLabel(detailLabels[13], 0, -1);
        panelManager.ShowImage(d, detailCaptions[13], 0);
    }
    // Both the kind list and the level panel act on this flag, so it always speaks for the kind
    // and level last shown.
    ctx.canAct[MenuContext::CanActKinds] = FacilityRules::CanBuild(
        static_cast<std::int16_t>(ctx.selectedBase + 1), kind, level, ctx.ViewOnly());
}

// ---- the facility kinds ----

void FacilityKindsScreen::Enter() {
    ctx.ShowCaption(CaptionKinds);
    ctx.SetCornerPlate(MenuContext::CornerList);
    ctx.selectedKind = -1;
    // Cleared so that a click cannot act on permission left from an earlier visit; Hover sets it
    // again through ShowBuild.
    ctx.canAct[MenuContext::CanActKinds] = 0;
    ctx.LoadPictureSet1();
    // The list rows, the name in the detail panel and the title of the facility page are all cut
    // from this one sheet.
    ctx.CopyIntoSlot(ctx.listImageSlot, 0, 0, ctx.pictureSet1[0], 0, 0, 256, 256);
    ctx.LoadScreenSheet(SheetPicture, false);
    kindCount = 0;
    for (std::int16_t k = 1; k <= KindCount; ++k) {
        if (!FacilityRules::IsKindOffered(k)) continue;
        // Rows are numbered without gaps, even where a kind is not offered. Marks and enabled
        // flags go by row, images by kind, and kindIds links the two.
        const std::int16_t index = kindCount;
        kindIds[kindCount++] = k;
        // A row is judged at level 1, the level where the level panel starts. Higher levels are
        // judged afresh as the player selects them.
        const bool enabled = FacilityRules::CanBuild(
            static_cast<std::int16_t>(ctx.selectedBase + 1), k, 1, ctx.ViewOnly());
        SetRowLook(ctx.list.Panel(), kindImages[k], enabled);
        ctx.list.SetRowMark(index, 0);
        ctx.list.SetRowEnabled(index, enabled ? 1 : 0);
    }
    ctx.ShowListTitleBand(0);
    ctx.list.Show(1);
    detail.Show(false);
}

void FacilityKindsScreen::Leave() {
    // Includes kinds that were not offered, since the demolish list uses the same panel and must
    // find no leftover names on it.
    for (std::int16_t k = 1; k <= KindCount; ++k)
        panelManager.ShowImage(ctx.list.Panel(), kindImages[k], 0);
    ctx.list.ShowHighlight(0);
    ctx.list.Show(0);
    detail.Hide();
    ctx.HideCaption();
}

void FacilityKindsScreen::Hover(std::int16_t id) {
    // The list hands over a kind counted from 1, and ShowBuild wants it from 0.
    detail.ShowBuild(static_cast<std::int16_t>(id - 1), ctx.selectedCrew, 1);
}

void FacilityKindsScreen::Update() {
    const std::int16_t picked = menu.UpdateList(kindImages, kindIds, kindCount);
    const bool over = PointerOver(ctx.detailPanel, detail.DescribeButton());
    panelManager.ShowImage(ctx.detailPanel, detail.DescribeGlow(), over ? 1 : 0);
    // The description needs a highlighted row: without one there is no kind to describe.
    if (over && gameState.IsButtonClicked(MouseLeft) && ctx.hoveredIndex >= 0 &&
        ctx.hoveredIndex < kindCount) {
        // Stored counted from 0: kind 4 becomes 3, and the page adds the 1 back when it chooses
        // its picture.
        ctx.selectedKind = static_cast<std::int16_t>(kindIds[ctx.hoveredIndex] - 1);
        menu.ChangeState(MenuState::FacilityPage, MapCommandMenu::Leaving::KeepShown, false);
        // The state has changed, so a pick made in the same frame must not also open the next
        // step.
        return;
    }
    // The flag comes from the last ShowBuild, so a kind that cannot be built is not passed on.
    if (picked >= 0 && picked < kindCount && ctx.canAct[MenuContext::CanActKinds] == 1) {
        ctx.selectedKind = static_cast<std::int16_t>(kindIds[picked] - 1);
        menu.Confirm();
    }
}

// ---- the level panel ----

void LevelPanelScreen::SetLevel(std::int16_t level) {
    // Number, label and detail panel change together here. The call to ShowBuild also renews the
    // duration and the permission for the new level.
    currentLevel = level;
    panelManager.SetDigitNumber(levelValueLabel, level);
    detail.ShowBuild(ctx.selectedKind, ctx.selectedCrew, level);
}

void LevelPanelScreen::Enter() {
    ctx.ShowCaption(CaptionLevel);
    // Stays 0 until the player decides, when UpdatePanel stores the selected level.
    ctx.buildLevel = 0;
    currentLevel = 1;
    panelManager.SetDigitNumber(levelValueLabel, 1);
    panelManager.ShowDigitLabel(levelValueLabel, 1, -1);
    const std::int16_t l = levelPanel;
    panelManager.ShowPanel(l, 1);
    for (std::int16_t n : {levelCaptionImage, levelArrows[0], levelArrows[1], levelCancelButton})
        panelManager.ShowImage(l, n, 1);
    panelManager.ShowImage(l, decideButton, !ctx.ViewOnly());
    for (std::int16_t n :
         {levelArrowsPressed[0], levelArrowsPressed[1], decideGlow, levelCancelGlow})
        panelManager.ShowImage(l, n, 0);
    // The detail below shows level 1 of the chosen kind.
    detail.ShowBuild(ctx.selectedKind, ctx.selectedCrew, 1);
    // With the pointer on the decide button, pressing Enter at once accepts level 1.
    WarpOnto(l, decideButton);
}

void LevelPanelScreen::Leave() {
    const std::int16_t l = levelPanel;
    for (std::int16_t n :
         {levelCaptionImage, levelArrows[0], levelArrows[1], levelArrowsPressed[0],
          levelArrowsPressed[1], decideButton, decideGlow, levelCancelButton, levelCancelGlow})
        panelManager.ShowImage(l, n, 0);
    panelManager.ShowDigitLabel(levelValueLabel, 0, -1);
    panelManager.ShowPanel(l, 0);
}

// Handles one frame and returns 1 for decide, -1 for cancel and 0 while the panel stays open.
// Update gives the result its meaning.
std::int16_t LevelPanelScreen::UpdatePanel() {
    const std::int16_t l = levelPanel;
    const bool viewOnly = ctx.ViewOnly();
    panelManager.ShowImage(l, decideGlow, !viewOnly && PointerOver(l, decideButton));
    panelManager.ShowImage(l, levelCancelGlow, PointerOver(l, levelCancelButton));
    // Left and right move the pointer between the two buttons. In view-only mode there is no
    // decide button to go to, so both keys lead to cancel.
    if (gameState.IsKeyReleased(KeyLeft))
        WarpOnto(l, viewOnly ? levelCancelButton : decideButton);
    else if (gameState.IsKeyReleased(KeyRight))
        WarpOnto(l, levelCancelButton);

    // The button under the pointer, by the order of `buttons`; -1 none.
    enum Button : std::int16_t { ButtonUp, ButtonDown, ButtonDecide, ButtonCancel };
    std::int16_t under = -1;
    const std::int16_t buttons[4] = {levelArrows[0], levelArrows[1], decideButton,
                                     levelCancelButton};
    for (std::int16_t i = 0; i < 4 && under == -1; ++i)
        if (PointerOver(l, buttons[i])) under = i;
    // The pressed look follows the held button, while the level changes on the click, so holding
    // an arrow down does not keep counting.
    const bool held = gameState.IsMouseButtonHeld(MouseLeft) != 0;
    for (std::int16_t a = 0; a < 2; ++a)
        panelManager.ShowImage(l, levelArrowsPressed[a], held && under == a);

    // selectedKind counts from 0, hence the 1 added. The clamp keeps the index within the table
    // even when nothing is selected.
    std::int16_t cap = FacilityRules::MaxLevel[std::clamp<int>(ctx.selectedKind + 1, 0, KindCount)];
    if (!viewOnly)
        cap = std::min<std::int16_t>(
            cap, static_cast<std::int16_t>(3 * gameState.MaxKind3FacilityLevel() + 1));
    const auto raise = [&] {
        // The outer limit of 1 wins over the cap, so the level never falls to 0 even if the table
        // gives a cap of 0.
        SetLevel(static_cast<std::int16_t>(std::max<int>(std::min<int>(currentLevel + 1, cap), 1)));
    };
    const auto lower = [&] { SetLevel(static_cast<std::int16_t>(std::max(currentLevel - 1, 1))); };

    // A click and the Enter key do the same: they act on the button under the pointer. Apart from
    // decide and cancel this returns 0 at once, so an up or down key released in the same frame
    // has no effect.
    if (gameState.IsButtonClicked(MouseLeft) || gameState.IsKeyReleased(KeyEnter)) {
        switch (under) {
            case ButtonUp:
                raise();
                break;
            case ButtonDown:
                lower();
                break;
            case ButtonDecide:
                if (viewOnly) break;
                ctx.buildLevel = currentLevel;
                return 1;
            case ButtonCancel:
                gameState.PlaySe(SeCancel);
                return -1;
            default:
                break;
        }
        return 0;
    }
    // The up and down keys change the level wherever the pointer is.
    if (gameState.IsKeyReleased(KeyUp))
        raise();
    else if (gameState.IsKeyReleased(KeyDown))
        lower();
    return 0;
}

void LevelPanelScreen::Update() {
    const std::int16_t result = UpdatePanel();
    if (result == 0) return;
    // Without the right to give orders, any result that ends the panel leads back to the kind
    // list.
    if (ctx.ViewOnly()) {
        menu.ChangeState(MenuState::FacilityKinds, MapCommandMenu::Leaving::RunLeave, false);
        return;
    }
    if (result == 1) {
        // When the level cannot be built the panel stays open after the sound, so the player can
        // select another one.
        if (ctx.canAct[MenuContext::CanActKinds] == 1) {
            gameState.PlaySe(SePick);
            menu.OpenConfirm();
        } else {
            gameState.PlaySe(SeUnavailable);
        }
    } else {
        // The cancel sound was already played in UpdatePanel.
        menu.ChangeState(MenuState::FacilityKinds, MapCommandMenu::Leaving::RunLeave, false);
    }
}

// ---- the facility page ----

void FacilityPageScreen::Enter() {
    const std::int16_t kind = static_cast<std::int16_t>(ctx.selectedKind + 1);
    const std::int16_t pg = pagePanel;
    const std::int16_t page =
        pictureCache.LoadPicture(static_cast<std::int16_t>(PagePictureBase + kind), -1);
    // A negative number means the picture did not load. Nothing is copied or released then, and
    // the page still opens so that it can be closed. Otherwise the picture is released once the
    // work texture has its copy.
    if (page >= 0) {
        ctx.CopyIntoSlot(ctx.workSlotB, 0, 0, page, 0, 0, 256, 256);
        pictureCache.Release(page);
    }
    // Relies on the name sheet that the kind list's Enter copied into this slot; the page does not
    // load it itself.
    panelManager.SetImagePicture(pg, pageName, ctx.listImageSlot, 0, 22.0f * (kind - 1), 152, 22);
    panelManager.ShowPanel(pg, 1);
    for (std::int16_t n : {pagePicture, pageName, pageClose}) panelManager.ShowImage(pg, n, 1);
    panelManager.ShowImage(pg, pageCloseGlow, 0);
}

void FacilityPageScreen::Leave() {
    for (std::int16_t n : {pagePicture, pageName, pageClose, pageCloseGlow})
        panelManager.ShowImage(pagePanel, n, 0);
    panelManager.ShowPanel(pagePanel, 0);
}

void FacilityPageScreen::Update() {
    const bool over = PointerOver(pagePanel, pageClose);
    panelManager.ShowImage(pagePanel, pageCloseGlow, over ? 1 : 0);
    // The click must land on the close button; clicks elsewhere on the page do nothing here.
    if (over && gameState.IsButtonClicked(MouseLeft))
        menu.ChangeState(MenuState::FacilityKinds, MapCommandMenu::Leaving::RunLeave, false);
}

void FacilityDetailPanel::ShowRemoval(std::int16_t kind, std::int16_t level) {
    // Crew 0 is an arbitrary choice, since of all the figures only the duration depends on the
    // crew, and that is cleared on the next line and not displayed.
    FacilityDetail detail = FacilityRules::MakeDetail(kind, 0, level);
    detail.duration = 0;
    ShowKind(kind, detail);
    panelManager.SetDigitNumber(detailLabels[6], detail.level);
    panelManager.SetDigitNumber(detailLabels[7], detail.space);
    // What the player is told comes back is what the removal refunds: the facility's cost.
    panelManager.SetDigitNumber(detailLabels[12], detail.cost);
    // The reserve is shown, not the mana on hand as in ShowBuild, because the refund goes to the
    // reserve.
    panelManager.SetDigitNumber(detailLabels[13], gameState.ManaReserve());
    for (int i = 0; i < 14; ++i) {
        // Leaves out labels 8 to 11, the requirements and the duration, to match the captions that
        // Show hides in the demolish layout.
        const bool shown = i < 8 || i >= 12;
        panelManager.ShowDigitLabel(detailLabels[i], shown, -1);
        // The kind list uses these same labels and may have left space or cost in red, so each is
        // set back to white.
        panelManager.SetDigitLabelColorOp(detailLabels[i], host::gpu::ColorOpTexture);
        panelManager.SetDigitLabelColor(detailLabels[i], 255, 255, 255);
    }
}
