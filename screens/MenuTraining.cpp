// The training screens of the map command menu: the unit list with the detail of
// the hovered character, the course list that places a training order, and the release
// list that lets a reserve unit go.
#include <algorithm>
#include <cstdio>

#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/RecordTables.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuScreens.h"
#include "screens/PanelParts.h"
#include "screens/StatsPanel.h"
#include "strategy/MapOrders.h"
#include "ui/PanelManager.h"

namespace {

// Game state calls number characters and courses from 1, while the arrays, picture offsets, id
// lists and the selected unit and course here count from 0. Hence the "+ 1" and "- 1" at each
// crossing: character 5 has portrait index 4.
constexpr int RosterSize = TrainingRules::RosterSize, CourseCount = TrainingRules::CourseCount;
constexpr std::int16_t NamePictures = 3243;  // character 1's name; 22 in a row
constexpr std::int16_t PortraitPictures = 23238;
constexpr std::int16_t ClassIconPicture = 22374;
// At this level training is refused and no next level is looked up.
constexpr std::int16_t MaxLevel = 99;
// Nine names of 26 pixels take 234 rows of a 256-pixel sheet, so 22 names fill two sheets and four
// cells of a third. Three sheets hold 27 names at most; a larger roster needs another sheet.
constexpr int NamesPerSheet = 9, NameStep = 26, NameWidth = 152, NameHeight = 26;
// Caption indexes (CaptionPictures) and title bands of the three lists.
constexpr std::int16_t CaptionUnits = 0, CaptionCourses = 1, CaptionRelease = 8;
// The release list shares the unit band, as both list the same name images.
constexpr std::int16_t BandCourses = 2, BandUnits = 4;
// Where the class icon and the portrait are put for the detail: a free strip of work texture B
// and the 128 x 128 work texture.
constexpr int ClassIconX = 0, ClassIconY = 130, ClassIconWidth = 122, ClassIconHeight = 20;

// The unit detail: value labels (level, hit points, three percentages, condition, the hidden
// sixth, cost, mana), right-aligned, then the next level's labels and their ">" marks.
constexpr float ValueAt[9][2] = {{238, 48},  {172, 89},  {172, 115}, {172, 139}, {172, 163},
                                 {269, 236}, {269, 210}, {279, 334}, {279, 352}};
// Entry i sits on the same line as entry i of ValueAt, so the next level's figure reads beside the
// current one; the ">" marks go between them.
constexpr float NextAt[5][2] = {{280, 48}, {274, 89}, {274, 115}, {274, 139}, {274, 163}};
constexpr float ArrowAt[5][2] = {{254, 48}, {207, 89}, {207, 115}, {207, 139}, {207, 163}};
// Captions in the caption picture (60 x 16 cells: nine down the left edge, two beside them)
// and their places: level, hit points, three percentages, condition, class, cost, mana, then
// the release list's worth and reserve in place of cost and mana.
constexpr float CaptionCell[11][2] = {{0, 34},  {0, 52},  {0, 70},  {0, 88},   {0, 106}, {0, 124},
                                      {0, 142}, {0, 160}, {0, 178}, {60, 116}, {60, 134}};
// Entries 7 and 9 share one place, as do 8 and 10, so one pair has to stay hidden while the other
// shows.
constexpr float CaptionAt[11][2] = {{176, 42},  {24, 83},   {24, 109},  {24, 133},
                                    {24, 157},  {160, 230}, {160, 186}, {150, 328},
                                    {150, 346}, {150, 328}, {150, 346}};
// Frames (one stretched cell of the caption picture): name, portrait, values, class, purse.
constexpr float FrameCell[4] = {120, 130, 60, 60};
constexpr float FrameAt[5][4] = {{16, 36, 160, 34},
                                 {16, 186, 136, 136},
                                 {16, 78, 282, 104},
                                 {156, 184, 142, 96},
                                 {140, 322, 158, 50}};
// The squad-slot mark cell (60, 32 + 20 s) and the squad marks of squads 0..5.
constexpr float SquadMarkCell[6][2] = {{140, 32}, {160, 32},  {140, 52},
                                       {160, 52}, {140, 104}, {160, 104}};
// The course detail: the five cap labels' y, the type captions and the "Lv" captions.
constexpr float CapY[5] = {56, 82, 108, 134, 160};

std::int16_t DetailLabel(std::int16_t panel, float x, float y, std::int16_t align) {
    return HiddenDigitLabel(panel, x, y, 1, align);
}

std::int16_t DetailImage(std::int16_t panel, std::int16_t slot, float cx, float cy, float w,
                         float h, float x, float y) {
    return HiddenImage(panel, slot, cx, cy, w, h, x, y, 1);
}

// White draws the digits' own texture unchanged; any other colour has to be multiplied into it. Op
// and colour are both set on each call because the same label changes between white and red.
void LabelLook(std::int16_t d, int red, int green, int blue) {
    const bool white = red == 255 && green == 255 && blue == 255;
    panelManager.SetDigitLabelColorOp(
        d, white ? host::gpu::ColorOpTexture : host::gpu::ColorOpModulate);
    panelManager.SetDigitLabelColor(d, red, green, blue);
}

// The longest 32-bit value with its sign and "%" takes 12 characters and a terminator, which fits
// the 16 bytes.
void SetPercent(std::int16_t d, std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%d%%", static_cast<int>(value));
    panelManager.SetDigitText(d, text);
}

// Copies the whole of a loaded picture, clipped to the destination's size, to (x, y).
}  // namespace

// ---- shared pieces ----

void TrainingParts::HideLocationForDetail() {
    menu.Location().HideContents();
    menu.Location().HideFacilityNamePlate();
}

// Fills the name sheets and portraits on the first entry to either unit screen; unitListLoaded
// makes later calls return at once. Character index k goes to sheet k / 9 at y = 26 * (k % 9), so
// k = 10 lands on sheet 1 at y = 26. CreateUnitParts cuts its row images by the same formula, so
// the two must change together.
void TrainingParts::ComposeNameSheets() {
    if (unitListLoaded) return;
    for (std::int16_t k = 0; k < RosterSize; ++k) {
        const std::int16_t picture = pictureCache.LoadPicture(NamePictures + k, -1);
        CopyPicture(nameSheetTextures[k / NamesPerSheet], 0, NameStep * (k % NamesPerSheet),
                    picture, NameWidth - 1, NameHeight - 1);
        // The name now lives in the sheet, so its source picture can go. The portrait below is
        // kept loaded because FillUnitDetail copies from it on each hover.
        if (picture >= 0) pictureCache.Release(picture);
        portraits[k] = pictureCache.LoadPicture(PortraitPictures + k, -1);
    }
    // The slots were made from the sheets while these had no names yet; they are given the
    // textures again now that they are filled.
    for (int i = 0; i < 3; ++i)
        panelManager.ReplaceSlotPicture(nameSheetSlots[i], nameSheetTextures[i]);
    classIconPicture = pictureCache.LoadPicture(ClassIconPicture, -1);
    unitListLoaded = 1;
}

// ---- the unit detail panel ----

void TrainingParts::CreateUnitParts() {
    // The sheet slots come first because the row images and the detail's name image below are
    // built on them.
    for (int i = 0; i < 3; ++i) {
        nameSheetTextures[i] = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
        nameSheetSlots[i] = panelManager.AddPictureSlot(nameSheetTextures[i], 2);
    }
    // One row image per character, indexed by character and not by row. They start hidden; the
    // list screens place and colour the ones they need through SetRowLook.
    for (std::int16_t k = 0; k < RosterSize; ++k) {
        unitImages[k] = panelManager.AddImage(ctx.list.Panel(), nameSheetSlots[k / NamesPerSheet],
                                              0, static_cast<float>(NameStep * (k % NamesPerSheet)),
                                              NameWidth, NameHeight, 0);
        panelManager.SetImageAnchor(ctx.list.Panel(), unitImages[k], 0);
        panelManager.ShowImage(ctx.list.Panel(), unitImages[k], 0);
    }
    UnitDetail& u = unitDetail;
    const std::int16_t p = ctx.upperPanel;
    for (int i = 0; i < 5; ++i) {
        // Each frame is cut from the same 60 x 60 cell and then stretched to its own size by
        // SetImageSize.
        u.frames[i] = DetailImage(p, ctx.workSlotA, FrameCell[0], FrameCell[1], FrameCell[2],
                                  FrameCell[3], FrameAt[i][0], FrameAt[i][1]);
        panelManager.SetImageSize(p, u.frames[i], FrameAt[i][2], FrameAt[i][3]);
    }
    // The cells given to the name, slot mark and squad mark are placeholders; FillUnitDetail
    // points them at the hovered character's cells before showing them.
    u.name = DetailImage(p, nameSheetSlots[0], 0, 0, NameWidth, NameHeight, 20, 40);
    u.portrait = DetailImage(p, ctx.smallWorkSlot, 0, 0, 128, 128, 20, 190);
    u.classIcon = DetailImage(p, ctx.workSlotB, ClassIconX, ClassIconY, ClassIconWidth,
                              ClassIconHeight, 176, 206);
    u.slotMark = DetailImage(p, ctx.workSlotA, 60, 32, 80, 20, 166, 256);
    u.squadMark = DetailImage(p, ctx.workSlotA, 140, 32, 20, 20, 254, 256);
    for (int i = 0; i < 11; ++i)
        u.captions[i] = DetailImage(p, ctx.workSlotA, CaptionCell[i][0], CaptionCell[i][1], 60, 16,
                                    CaptionAt[i][0], CaptionAt[i][1]);
    for (int i = 0; i < 9; ++i) u.values[i] = DetailLabel(p, ValueAt[i][0], ValueAt[i][1], 1);
    // The next level's labels get their blue once here, since nothing later recolours them;
    // filling changes just their numbers and visibility.
    for (int i = 0; i < 5; ++i) {
        u.next[i] = DetailLabel(p, NextAt[i][0], NextAt[i][1], 1);
        LabelLook(u.next[i], 96, 160, 255);
        u.arrows[i] = DetailLabel(p, ArrowAt[i][0], ArrowAt[i][1], 1);
        panelManager.SetDigitText(u.arrows[i], ">");
    }
}

// Puts up the fixed parts of the detail, its frames and captions; name, portrait and values wait
// for FillUnitDetail. The course detail shares this upper panel, so it is hidden first: hiding it
// after ShowPanel could take the panel down again.
void TrainingParts::LayoutUnitDetail(bool release) {
    HideLocationForDetail();
    HideCourseDetail();
    ctx.LoadPictureSet2();
    // Work texture A also serves the course detail, which fills it from another picture of the
    // set. It therefore has to be copied again on each layout, or the captions would be cut from
    // the wrong picture.
    const std::int16_t captions = ctx.pictureSet2[4];
    if (captions >= 0) {
        CopyPicture(ctx.workTextureA, 0, 0, captions, 256, 256);
        panelManager.ReplaceSlotPicture(ctx.workSlotA, ctx.workTextureA);
    }
    const UnitDetail& u = unitDetail;
    const std::int16_t p = ctx.upperPanel;
    for (std::int16_t f : u.frames) panelManager.ShowImage(p, f, 1);
    for (int i = 0; i < 11; ++i) {
        // The release list shows worth and reserve where the unit list shows cost and mana.
        const bool shown = i < 7 || (release ? i >= 9 : i < 9);
        panelManager.ShowImage(p, u.captions[i], shown);
    }
    panelManager.LayoutFrame(p, 308, 400);
    panelManager.MovePanel(p, 309, 61);
    panelManager.ShowPanel(p, 1);
    unitDetail.shown = 1;
}

// Also called by ShowCourseDetail when the unit detail may already be down. The shown flag keeps
// the shared panel from being hidden by a detail that did not raise it, and makes a second call
// harmless.
void TrainingParts::HideUnitDetail() {
    UnitDetail& u = unitDetail;
    const std::int16_t p = ctx.upperPanel;
    for (std::int16_t n : u.frames) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : u.captions) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : {u.name, u.portrait, u.classIcon, u.slotMark, u.squadMark})
        panelManager.ShowImage(p, n, 0);
    for (std::int16_t d : u.values) panelManager.ShowDigitLabel(d, 0, -1);
    for (std::int16_t d : u.next) panelManager.ShowDigitLabel(d, 0, -1);
    for (std::int16_t d : u.arrows) panelManager.ShowDigitLabel(d, 0, -1);
    if (u.shown) panelManager.ShowPanel(p, 0);
    u.shown = 0;
}

// Takes a character number from 1. A number outside the roster or one without a record returns
// before anything is drawn, so the previous contents stay. LayoutUnitDetail must have run first to
// load the caption picture that the marks are cut from.
void TrainingParts::FillUnitDetail(std::int16_t character, bool release) {
    UnitDetail& u = unitDetail;
    const std::int16_t p = ctx.upperPanel;
    const std::int16_t k = static_cast<std::int16_t>(character - 1);
    if (k < 0 || k >= RosterSize) return;
    const ::CharacterRecord* r = gameState.CharacterRecord(character);
    if (r == nullptr) return;

    // A single 128 x 128 texture serves all portraits, so each hover overwrites it and hands it to
    // the slot again.
    if (portraits[k] >= 0) {
        CopyPicture(ctx.smallWorkTexture, 0, 0, portraits[k], 128, 128);
        panelManager.ReplaceSlotPicture(ctx.smallWorkSlot, ctx.smallWorkTexture);
    }
    panelManager.ShowImage(p, u.portrait, 1);
    panelManager.SetImagePicture(p, u.name, nameSheetSlots[k / NamesPerSheet], 0,
                                 static_cast<float>(NameStep * (k % NamesPerSheet)), NameWidth,
                                 NameHeight);
    panelManager.ShowImage(p, u.name, 1);

    // Values 0 to 5 are level, hit points, three percentages and condition. Value 6 has a label
    // but is kept hidden.
    const std::int16_t level = gameState.CharacterLevel(character);
    panelManager.SetDigitNumber(u.values[0], level);
    panelManager.SetDigitNumber(u.values[1], r->hp);
    for (int i = 0; i < 3; ++i) SetPercent(u.values[2 + i], r->percentages[i]);
    panelManager.SetDigitNumber(u.values[5], gameState.CharacterCondition(character));
    for (int i = 0; i < 6; ++i) panelManager.ShowDigitLabel(u.values[i], 1, -1);
    panelManager.ShowDigitLabel(u.values[6], 0, -1);

    // The next level is looked up for the training list alone: not for a release, in view-only
    // mode or at level 99, where level + 1 has no use. A null result hides all five next labels
    // and their marks below.
    const GrowthRecord* next =
        !release && !ctx.ViewOnly() && level < MaxLevel
            ? gameState.CharacterLevelRecord(character, static_cast<std::int16_t>(level + 1))
            : nullptr;
    if (next != nullptr) {
        panelManager.SetDigitNumber(u.next[0], level + 1);
        panelManager.SetDigitNumber(u.next[1], next->maxHp);
        for (int i = 0; i < 3; ++i) SetPercent(u.next[2 + i], next->percentages[i]);
    }
    for (int i = 0; i < 5; ++i) {
        panelManager.ShowDigitLabel(u.next[i], next != nullptr, -1);
        panelManager.ShowDigitLabel(u.arrows[i], next != nullptr, -1);
    }

    // The same two labels serve both lists: training cost against mana, or the unit's worth
    // against the mana reserve.
    const std::int32_t cost = release ? gameState.CharacterWorth(character) : r->trainingCost;
    const std::int32_t purse = release ? gameState.ManaReserve() : gameState.Mana();
    panelManager.SetDigitNumber(u.values[7], cost);
    panelManager.SetDigitNumber(u.values[8], purse);
    panelManager.ShowDigitLabel(u.values[7], 1, -1);
    panelManager.ShowDigitLabel(u.values[8], 1, -1);

    // The class icon: by class line and rank, or for the release list by rank alone.
    const std::int16_t rank = gameState.CharacterClassRank(character);
    // Stays -1 when no icon fits, which skips the copy and hides the image.
    std::int16_t icon = -1;
    if (release) {
        icon = rank >= 1 && rank <= 10 ? rank : -1;
    } else {
        const std::int16_t line = gameState.CharacterClassLine(character);
        icon = ClassIcon(line, rank);
    }
    // Icons count from 1 and stand ten to a column, 122 wide and 20 high. Icon 13 is in the second
    // column at x = 122, y = 20 * (12 % 10) = 40.
    if (icon > 0 && classIconPicture >= 0) {
        const int cx = icon <= 10 ? 0 : ClassIconWidth;
        const int cy = 20 * ((icon - 1) % 10);
        // The whole cell must lie inside the picture before it is copied, so a smaller picture
        // without the second column is not read past its edge.
        if (pictureCache.Width(classIconPicture) >= cx + ClassIconWidth &&
            pictureCache.Height(classIconPicture) >= cy + ClassIconHeight) {
            pictureCache.CopyRect(
                ctx.workTextureB, ClassIconX, ClassIconY, classIconPicture,
                host::gpu::Rect{cx, cy, cx + ClassIconWidth, cy + ClassIconHeight});
            panelManager.ReplaceSlotPicture(ctx.workSlotB, ctx.workTextureB);
        }
    }
    panelManager.ShowImage(p, u.classIcon, icon > 0);

    const std::int16_t squad = gameState.CharacterSquad(character);
    std::int16_t slot = gameState.CharacterSquadSlot(character);
    // Slot 3 stands for "in no squad slot" and picks the fourth mark cell, at y = 32 + 20 * 3 =
    // 92. Slots 0 to 2 use the cells at 32, 52 and 72.
    if (squad < 0 || slot < 0 || slot > 2) slot = 3;
    panelManager.SetImagePicture(p, u.slotMark, ctx.workSlotA, 60, 32.0f + 20.0f * slot, 80, 20);
    panelManager.ShowImage(p, u.slotMark, 1);
    // SquadMarkCell has six entries, so any other squad number must hide the mark instead of
    // indexing it.
    if (squad >= 0 && squad < 6) {
        panelManager.SetImagePicture(p, u.squadMark, ctx.workSlotA, SquadMarkCell[squad][0],
                                     SquadMarkCell[squad][1], 20, 20);
        panelManager.ShowImage(p, u.squadMark, 1);
    } else {
        panelManager.ShowImage(p, u.squadMark, 0);
    }
    // Clears a red cost left by an earlier hover. The unit list sets the colour again right after
    // this fill; the release list does not, so it relies on this reset.
    LabelLook(u.values[7], 255, 255, 255);
}

// ---- the unit list ----

bool UnitListScreen::FindTrainingBase(std::int16_t character) {
    // Finds where the character could train, with 0 for nowhere. A unit without a squad counts as
    // being at base 1; a squad member uses the base at the squad's node, provided the squad has
    // not acted yet.
    std::int16_t base = 0;
    const std::int16_t squad = gameState.CharacterSquad(character);
    if (squad < 0) {
        base = 1;
    } else {
        const std::int16_t here = gameState.BaseAtNode(gameState.SquadNode(squad));
        if (here > 0 && gameState.SquadActed(squad) == 0) base = here;
    }
    // A side effect the caller depends on: the selected base follows the hovered unit, and it is
    // written even when the answer below is false.
    ctx.selectedBase = MapCommandMenu::BaseIndexOfTrainingNumber(base);
    return base != 0 && gameState.FindKind2Facility(base) &&
           gameState.CharacterLevel(character) < MaxLevel;
}

// Builds the rows anew from the game state on each entry. The name sheets must exist before the
// rows are shown, and the detail is laid out empty until a hover fills it.
void UnitListScreen::Enter() {
    ctx.ShowCaption(CaptionUnits);
    if (!ctx.ViewOnly()) ctx.SetCornerPlate(MenuContext::CornerList);
    // Cleared here and not in Leave, so the picked unit is still known when the course list takes
    // over.
    ctx.selectedUnit = -1;
    // A squad panel over the map gives way to the detail; a cancel brings it back.
    if (menu.Map() && menu.Map()->IsSquadPanelShown()) menu.Squad().HideSquadPanel();
    parts.ComposeNameSheets();
    // Units not in play leave no gap: with only characters 1 and 3 in play, unitIds is {0, 2} and
    // the image of index 2 goes to row 1.
    unitCount = 0;
    for (std::int16_t c = 1; c <= RosterSize; ++c)
        if (gameState.CharacterInPlay(c) != 0)
            unitIds[unitCount++] = static_cast<std::int16_t>(c - 1);
    const std::int32_t mana = gameState.Mana();
    // The first matching case decides the look, so a unit in training shows blue even if its squad
    // has acted. Then come green for an acted squad, red for too little mana or level 99, white
    // for ready, cyan for a base without the needed facility and magenta for no base. Only the
    // white rows are enabled.
    for (std::int16_t i = 0; i < unitCount; ++i) {
        const std::int16_t c = static_cast<std::int16_t>(unitIds[i] + 1);
        const std::int16_t image = parts.UnitImage(unitIds[i]);
        const ::CharacterRecord* r = gameState.CharacterRecord(c);
        const std::int32_t cost = r ? r->trainingCost : 0;
        const std::int16_t squad = gameState.CharacterSquad(c);
        // Unlike FindTrainingBase, this does not test whether the squad has acted, because the
        // green case has already taken those rows.
        const std::int16_t base = squad < 0 ? 1 : gameState.BaseAtNode(gameState.SquadNode(squad));
        if (gameState.IsInTraining(c))
            ctx.SetRowLook(image, i, 128, 128, 255, 3, 0);
        else if (squad >= 0 && gameState.SquadActed(squad))
            ctx.SetRowLook(image, i, 128, 255, 128, 2, 0);
        else if (mana < cost || gameState.CharacterLevel(c) >= MaxLevel)
            ctx.SetRowLook(image, i, 255, 128, 128, 0, 0);
        else if (base > 0 && gameState.FindKind2Facility(base))
            ctx.SetRowLook(image, i, 255, 255, 255, 0, 1);
        else if (base > 0)
            ctx.SetRowLook(image, i, 128, 255, 255, 0, 0);
        else
            ctx.SetRowLook(image, i, 255, 128, 255, 0, 0);
    }
    ctx.ShowListTitleBand(BandUnits);
    parts.LayoutUnitDetail(false);
    ctx.list.Show(1);
}

void UnitListScreen::Leave() {
    ctx.HideListRows(parts.UnitImages());
    parts.HideUnitDetail();
    ctx.HideCaption();
}

// UpdateList returns a row, or a negative number for no pick; unitIds turns the row into a
// character index. A pick counts only if the last Hover left the action flag at 1.
void UnitListScreen::Update() {
    const std::int16_t picked = menu.UpdateList(parts.UnitImages().data(), unitIds, unitCount);
    if (picked < 0 || ctx.ViewOnly() || ctx.canAct[MenuContext::CanActUnits] != 1) return;
    ctx.selectedUnit = unitIds[picked];
    menu.Confirm();
}

// The index is that of the character, not of the row. The detail is filled first because the fill
// resets the cost to white, which would wipe out the red set below.
void UnitListScreen::Hover(std::int16_t index) {
    const std::int16_t c = static_cast<std::int16_t>(index + 1);
    parts.FillUnitDetail(c, false);
    // FindTrainingBase is skipped for a unit already in training, so the selected base then keeps
    // its former value.
    ctx.canAct[MenuContext::CanActUnits] =
        !gameState.IsInTraining(c) && FindTrainingBase(c) ? 1 : 0;
    const ::CharacterRecord* r = gameState.CharacterRecord(c);
    // The cost turns red for any refusal, not just for lack of mana: a unit in training or away
    // from a suitable base gets it too.
    if (r && gameState.Mana() >= r->trainingCost && ctx.canAct[MenuContext::CanActUnits]) {
        parts.SetCostLook(true);
    } else {
        ctx.canAct[MenuContext::CanActUnits] = 0;
        parts.SetCostLook(false);
    }
}

// ---- the course list ----

bool TrainingRules::CourseAllows(std::int16_t course, std::int16_t character) {
    // A course takes a character whose level is strictly below the cap for its type; a level equal
    // to the cap is refused. An unset selection of -1 arrives as character 0 and is refused as
    // well.
    if (course < 0 || course >= CourseCount || character <= 0) return false;
    const std::int16_t type = gameState.CharacterType(character);
    if (type < 1 || type > 5) return false;
    // The caps are stored in the order of types 2, 3, 4, 5, 1, in every second field from 8. Type
    // 2 reads field 8, type 5 field 14 and type 1 field 16. MarkCourseCap repeats this mapping and
    // FillCourseDetail shows the same fields in the same order.
    const int column = type == 1 ? 4 : type - 2;
    const TrainingCourse& record = gameState.Tables().Course(course + 1);
    return gameState.CharacterLevel(character) < record.Field(8 + 2 * column);
}

void CourseListScreen::Create() {
    // One image per course, indexed by course. All start on the sheet's first cell; Enter gives
    // each unlocked course its own.
    for (std::int16_t i = 0; i < CourseCount; ++i) {
        courseImages[i] =
            panelManager.AddImage(ctx.list.Panel(), ctx.listImageSlot, 0, 0, 126, 22, 0);
        panelManager.SetImageAnchor(ctx.list.Panel(), courseImages[i], 0);
        panelManager.ShowImage(ctx.list.Panel(), courseImages[i], 0);
    }
}

// Lays out five lines, one per character type, each with a frame, a type caption, an "Lv" caption
// and a cap. Captions 0 to 4 are the types; 5 to 9 all show the same "Lv" cell.
void TrainingParts::CreateCourseDetail() {
    CourseDetail& d = courseDetail;
    const std::int16_t p = ctx.upperPanel;
    d.name = DetailImage(p, ctx.listImageSlot, 0, 0, 126, 22, 24, 24);
    for (int i = 0; i < 5; ++i) {
        d.frames[i] = DetailImage(p, ctx.workSlotA, FrameCell[0], FrameCell[1], FrameCell[2],
                                  FrameCell[3], 20, CapY[i] - 4);
        panelManager.SetImageSize(p, d.frames[i], 268, 24);
        d.captions[i] = DetailImage(p, ctx.workSlotA, 0, 34.0f + 18.0f * i, 60, 16, 30, CapY[i]);
        d.captions[5 + i] = DetailImage(p, ctx.workSlotA, 60, 116, 60, 16, 150, CapY[i]);
        d.caps[i] = DetailLabel(p, 270, CapY[i], 1);
    }
}

// The counterpart of HideUnitDetail, with the same guard: the shared panel is lowered only if this
// detail raised it.
void TrainingParts::HideCourseDetail() {
    CourseDetail& d = courseDetail;
    const std::int16_t p = ctx.upperPanel;
    panelManager.ShowImage(p, d.name, 0);
    for (std::int16_t n : d.frames) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : d.captions) panelManager.ShowImage(p, n, 0);
    for (std::int16_t n : d.caps) panelManager.ShowDigitLabel(n, 0, -1);
    if (d.shown) panelManager.ShowPanel(p, 0);
    d.shown = 0;
}

// Lists the unlocked courses and judges each against the unit chosen in the unit list, so that
// selection has to be left untouched here.
void CourseListScreen::Enter() {
    ctx.ShowCaption(CaptionCourses);
    if (!ctx.ViewOnly()) ctx.SetCornerPlate(MenuContext::CornerList);
    ctx.selectedCourse = -1;
    ctx.LoadPictureSet1();
    ctx.PutSheet(ctx.listImageSlot, ctx.pictureSet1[2]);
    courseCount = 0;
    for (std::int16_t n = 1; n <= CourseCount; ++n)
        if (gameState.IsTrainingCourseUnlocked(n))
            courseIds[courseCount++] = static_cast<std::int16_t>(n - 1);
    for (std::int16_t i = 0; i < courseCount; ++i) {
        const std::int16_t course = courseIds[i];
        const std::int16_t image = courseImages[course];
        // Field 6 is the course's cell on the name sheet, eight to a column. Cell 10 is at x = 126
        // * 1 and y = 22 * 2 = 44; the division is done in integers before the float product,
        // which keeps x on a column edge.
        const std::int16_t cell = gameState.Tables().Course(course + 1).Field(6);
        panelManager.SetImagePicture(ctx.list.Panel(), image, ctx.listImageSlot,
                                     126.0f * (cell / 8), 22.0f * (cell % 8), 126, 22);
        // In view-only mode no unit has been picked to judge by, so this case must come before the
        // cap test, which would turn every row red.
        if (ctx.ViewOnly())
            ctx.SetRowLook(image, i, 255, 255, 255, 0, 1);
        else if (gameState.IsTrainingCourseBusy(course + 1))
            ctx.SetRowLook(image, i, 128, 128, 128, 3, 0);
        else if (TrainingRules::CourseAllows(course,
                                             static_cast<std::int16_t>(ctx.selectedUnit + 1)))
            ctx.SetRowLook(image, i, 255, 255, 255, 0, 1);
        else
            ctx.SetRowLook(image, i, 255, 128, 128, 0, 0);
    }
    ctx.ShowListTitleBand(BandCourses);
    parts.ShowCourseDetail();
    ctx.list.Show(1);
}

// Hides the unit detail before raising the same panel, then loads its own captions into work
// texture A. The name and the caps stay hidden until FillCourseDetail runs for a hovered course.
void TrainingParts::ShowCourseDetail() {
    HideLocationForDetail();
    HideUnitDetail();
    ctx.LoadPictureSet2();
    if (ctx.pictureSet2[2] >= 0) {
        CopyPicture(ctx.workTextureA, 0, 0, ctx.pictureSet2[2], 256, 256);
        panelManager.ReplaceSlotPicture(ctx.workSlotA, ctx.workTextureA);
    }
    CourseDetail& d = courseDetail;
    const std::int16_t p = ctx.upperPanel;
    for (std::int16_t n : d.frames) panelManager.ShowImage(p, n, 1);
    for (std::int16_t n : d.captions) panelManager.ShowImage(p, n, 1);
    panelManager.LayoutFrame(p, 309, 200);
    panelManager.MovePanel(p, 309, 61);
    panelManager.ShowPanel(p, 1);
    d.shown = 1;
}

void CourseListScreen::Leave() {
    ctx.HideListRows(courseImages);
    parts.HideCourseDetail();
    ctx.HideCaption();
}

// The picked course joins the unit selected earlier, and the confirmation is opened; no order is
// placed at this point.
void CourseListScreen::Update() {
    const std::int16_t picked = menu.UpdateList(courseImages, courseIds, courseCount);
    if (picked < 0 || ctx.ViewOnly() || ctx.canAct[MenuContext::CanActCourses] != 1) return;
    ctx.selectedCourse = courseIds[picked];
    menu.OpenConfirm();
}

// A busy course cannot be picked. In view-only mode the checks on the unit are skipped, and the
// flag may stay 1 because Update refuses picks in that mode itself.
void CourseListScreen::Hover(std::int16_t course) {
    if (course < 0 || course >= CourseCount) return;
    parts.FillCourseDetail(course);
    ctx.canAct[MenuContext::CanActCourses] = gameState.IsTrainingCourseBusy(course + 1) ? 0 : 1;
    if (ctx.ViewOnly()) return;
    const std::int16_t character = static_cast<std::int16_t>(ctx.selectedUnit + 1);
    if (!TrainingRules::CourseAllows(course, character)) {
        // The cap that bars the unit is marked after FillCourseDetail, which paints all five caps
        // white.
        ctx.canAct[MenuContext::CanActCourses] = 0;
        parts.MarkCourseCap(character);
    }
}

void TrainingParts::FillCourseDetail(std::int16_t course) {
    CourseDetail& d = courseDetail;
    const std::int16_t p = ctx.upperPanel;
    const TrainingCourse& record = gameState.Tables().Course(course + 1);
    const std::int16_t cell = record.Field(6);
    panelManager.SetImagePicture(p, d.name, ctx.listImageSlot, 126.0f * (cell / 8),
                                 22.0f * (cell % 8), 126, 22);
    panelManager.ShowImage(p, d.name, 1);
    for (int i = 0; i < 5; ++i) {
        panelManager.SetDigitNumber(d.caps[i], record.Field(8 + 2 * i));
        // Removes the red that MarkCourseCap may have left on a cap for the previous course.
        LabelLook(d.caps[i], 255, 255, 255);
        panelManager.ShowDigitLabel(d.caps[i], 1, -1);
    }
}

// Reddens the cap for the character's type, using the same column order as CourseAllows; a type
// outside 1 to 5 marks nothing.
void TrainingParts::MarkCourseCap(std::int16_t character) {
    const std::int16_t type = gameState.CharacterType(character);
    if (type >= 1 && type <= 5) LabelLook(courseDetail.caps[type == 1 ? 4 : type - 2], 255, 0, 0);
}

// Gives white (255, 255, 255) when true and red (255, 0, 0) when false, on the cost label alone.
void TrainingParts::SetCostLook(bool affordable) {
    LabelLook(unitDetail.values[7], 255, affordable ? 255 : 0, affordable ? 255 : 0);
}

// ---- the release list ----

bool TrainingRules::CanRelease(std::int16_t character) {
    // A unit must be out of every squad and not in training before it can go.
    return gameState.CharacterSquad(character) < 0 && !gameState.IsInTraining(character);
}

// Works like the unit list's Enter, with the same name images and detail panel, but starts at the
// first releasable character and lays the detail out for worth and reserve.
void ReleaseListScreen::Enter() {
    ctx.ShowCaption(CaptionRelease);
    ctx.SetCornerPlate(MenuContext::CornerRelease);
    ctx.selectedUnit = -1;
    if (menu.Map() && menu.Map()->IsSquadPanelShown()) menu.Squad().HideSquadPanel();
    parts.ComposeNameSheets();
    releaseCount = 0;
    for (std::int16_t c = TrainingRules::FirstReleasable; c <= RosterSize; ++c)
        if (gameState.CharacterInPlay(c) != 0)
            releaseIds[releaseCount++] = static_cast<std::int16_t>(c - 1);
    // Every row stays enabled: a unit that cannot go is refused by its pick, not its row.
    for (std::int16_t i = 0; i < releaseCount; ++i) {
        const std::int16_t c = static_cast<std::int16_t>(releaseIds[i] + 1);
        const std::int16_t image = parts.UnitImage(releaseIds[i]);
        // Squad membership is tested first, so a squad member in training shows grey, not blue.
        // Both looks are for information; CanRelease makes the decision.
        if (gameState.CharacterSquad(c) >= 0)
            ctx.SetRowLook(image, i, 128, 128, 128, 0, 1);
        else if (gameState.IsInTraining(c))
            ctx.SetRowLook(image, i, 128, 128, 255, 3, 1);
        else
            ctx.SetRowLook(image, i, 255, 255, 255, 0, 1);
    }
    ctx.ShowListTitleBand(BandUnits);
    parts.LayoutUnitDetail(true);
    ctx.list.Show(1);
}

void ReleaseListScreen::Leave() {
    ctx.HideListRows(parts.UnitImages());
    parts.HideUnitDetail();
    ctx.HideCaption();
}

// The choice goes into releaseUnit as an index from 0, leaving selectedUnit at -1, and the release
// waits for the confirmation.
void ReleaseListScreen::Update() {
    const std::int16_t picked =
        menu.UpdateList(parts.UnitImages().data(), releaseIds, releaseCount);
    if (picked < 0 || ctx.canAct[MenuContext::CanActRelease] != 1) return;
    ctx.releaseUnit = releaseIds[picked];
    menu.OpenConfirm();
}

// Sets the flag that Update checks, so a unit in a squad or in training can be hovered and read
// but its pick does nothing.
void ReleaseListScreen::Hover(std::int16_t index) {
    const std::int16_t c = static_cast<std::int16_t>(index + 1);
    parts.FillUnitDetail(c, true);
    ctx.canAct[MenuContext::CanActRelease] = TrainingRules::CanRelease(c) ? 1 : 0;
}
