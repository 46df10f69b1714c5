// The battle set-up panel: the two squads that will meet side by side, the pick of the player
// squad that fights, the swap of two members, a member's page, and start or cancel. Its left
// side is also the squad panel over the map.
#include "screens/BattleSetupPanel.h"

#include <algorithm>

#include "engine/KeyCode.h"
#include "engine/render/PictureCache.h"
#include "game/CharacterRecord.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapPanelContext.h"
#include "screens/PanelParts.h"
#include "strategy/MapOrders.h"
#include "ui/PanelManager.h"

namespace {

constexpr std::int16_t SetupPicture87 = 9187, SetupPicture88 = 9188;
constexpr float PanelWidth = 276, PanelHeight = 352;
// The left panel covers x 16 to 292, so 56 pixels stay free between it and the right one at 348.
constexpr float SidePanelX[2] = {16, 348};
constexpr float PanelY = 64;
// A member row's labels (x, and y within the row) and the x of its skill row's uses labels.
constexpr float LevelAt[2] = {160, 39}, HitPointsAt[2] = {166, 62}, MaxHitPointsAt[2] = {236, 62};
constexpr float UsesLeftX = 228, UsesSlashX = 236, MaxUsesX = 254;
// Candidate slots of the left panel.
constexpr float CandidateX[6] = {30, 82, 134, 186, 30, 82};
constexpr float CandidateY[6] = {282, 282, 282, 282, 302, 302};

std::int16_t Label(std::int16_t panel, float x, float y) {
    return HiddenDigitLabel(panel, x, y, 1, 1);
}

std::int16_t Image(std::int16_t panel, std::int16_t slot, float cx, float cy, float w, float h,
                   float x, float y) {
    return HiddenImage(panel, slot, cx, cy, w, h, x, y, 1);
}

// Read by both the member swap and the buttons. On the frame it drops a pick the swap still
// returns 1, which lets the caller tell that this press was already used.
bool Cancelled() {
    return gameState.IsButtonClicked(MouseRight) || gameState.IsKeyReleased(KeyEscape);
}

}  // namespace

// Builds both panels once, with their parts hidden. Filling and showing them is left to
// OpenBattleSetup, so the positions given here are starting values that LayoutBattleSetup sets
// again for most parts.
void BattleSetupPanel::Create() {
    setupSlot87 = panelManager.LoadPictureSlot(SetupPicture87);
    setupSlot88 = panelManager.LoadPictureSlot(SetupPicture88);
    // One 256 x 256 sheet holds the changing plates of both sides: names at the top left in two
    // columns of 71 pixels, classes from x 144 in six rows of 16, and skills from y 96 down.
    plateTexture = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
    plateSlot = panelManager.AddPictureSlot(plateTexture, 2);
    for (std::int16_t s = 0; s < 2; ++s) {
        BattleSetupSide& side = sides[s];
        side.panel = panelManager.CreatePanel();
        const std::int16_t p = side.panel;
        panelManager.SetMargins(p, 16, 16, 16, 16);
        panelManager.RaisePanelFrame(p);
        // Image 0 is the backing for all three rows, 180 pixels high. Image 4 backs the middle row
        // alone, at y 90 = 30 + 60, and replaces it when a boss stands there.
        side.headerImages[0] = Image(p, setupSlot87, 0, 0, 222, 180, 28, 30);
        for (int h = 1; h <= 3; ++h)
            side.headerImages[h] =
                Image(p, setupSlot88, 169, 20.0f * (h - 1), 50, 20, 18, SkillCaptionY[h - 1]);
        side.headerImages[4] = Image(p, setupSlot87, 0, 180, 222, 60, 28, 90);
        for (std::int16_t r = 0; r < 3; ++r) {
            BattleSetupRow& row = side.rows[r];
            const float dy = 60.0f * r;
            // The source cell depends on side and row, so the two squads never share one: side 1,
            // row 2 reads its name at x 71, y 50 and its class at y 16 * 5 = 80. SetMemberValues
            // must write to the same cells.
            row.nameImage = Image(p, plateSlot, 71.0f * s, 25.0f * r, 71, 25, 34, 36 + dy);
            row.classImage = Image(p, plateSlot, 144, 16.0f * (3 * s + r), 70, 16, 32, 64 + dy);
            row.typeImage = Image(p, setupSlot88, 76, 72, 22, 22, 201, 38 + dy);
            row.level = Label(p, LevelAt[0], LevelAt[1] + dy);
            row.hitPoints = Label(p, HitPointsAt[0], HitPointsAt[1] + dy);
            row.maxHitPoints = Label(p, MaxHitPointsAt[0], MaxHitPointsAt[1] + dy);
            row.usesLeft = Label(p, UsesLeftX, SkillPlateY[r]);
            row.slash = Label(p, UsesSlashX, SkillPlateY[r]);
            // The slash is set once here; later code only shows, hides or moves it.
            panelManager.SetDigitText(row.slash, "/");
            row.maxUses = Label(p, MaxUsesX, SkillPlateY[r]);
            // The highlight covers the whole 222 x 60 row and is also what SetupRowUnderPointer
            // tests, so changing its size or place changes where a row can be clicked.
            side.highlightImages[r] = Image(p, setupSlot87, 0, 0, 222, 60, 28, 30 + dy);
            panelManager.SetImageBlendMode(p, side.highlightImages[r], host::gpu::BlendAlpha);
            panelManager.SetImageAlpha(p, side.highlightImages[r], 128);
            panelManager.SetImageColorOp(p, side.highlightImages[r], host::gpu::ColorOpDiffuse);
            side.skillImages[r] = Image(p, plateSlot, 0, 96, 128, 20, 68, SkillPlateY[r]);
        }
        side.titleOrnament = panelManager.AddOrnament(p, 7, 0, -14, 188, 34, 0,
                                                      s == 0 ? 158.0f : 192.0f, setupSlot88);
        // Both the picture and the place differ by side from what SetSideMarker may choose later:
        // that method swaps the picture and its size but leaves the position set here.
        side.marker = Image(p, setupSlot88, 76, 94, 92, 28, s == 0 ? 39 : 96, s == 0 ? 282 : 290);
        panelManager.LayoutFrame(p, PanelWidth, PanelHeight);
        panelManager.MovePanel(p, SidePanelX[s], PanelY);
        panelManager.ShowPanel(p, 0);
    }
    const std::int16_t left = sides[0].panel;
    // Slot c stands for squad number c, not for the c-th entry of the candidate list; the later
    // code indexes this array by squad.
    for (int c = 0; c < 6; ++c) {
        CandidateSlot& slot = candidateSlots[c];
        slot.back = Image(left, setupSlot88, 119, 22, 50, 22, CandidateX[c], CandidateY[c]);
        slot.selected = Image(left, setupSlot88, 119, 0, 50, 22, CandidateX[c], CandidateY[c]);
        // The first four labels are stacked at x 76 of the sheet, 18 pixels apart; squads 4 and 5
        // have theirs at x 188, y 124 and 142.
        const float lx = c < 4 ? 76.0f : 188.0f,
                    ly = c < 4 ? 18.0f * c : (c == 4 ? 124.0f : 142.0f);
        slot.label = Image(left, setupSlot88, lx, ly, 43, 18, CandidateX[c] + 4, CandidateY[c] + 2);
    }
    // Each button and its glow share one position, and the glow is blended additively on top.
    // Whatever moves one must move the other, as LayoutBattleSetup does.
    startButton = Image(left, -1, 0, 80, 46, 16, 80, 312);
    startGlow = Image(left, -1, 0, 64, 46, 16, 80, 312);
    panelManager.SetImageBlendMode(left, startGlow, host::gpu::BlendAdditive);
    cancelButton = Image(left, -1, 0, 112, 46, 16, 132, 312);
    cancelGlow = Image(left, -1, 0, 96, 46, 16, 132, 312);
    panelManager.SetImageBlendMode(left, cancelGlow, host::gpu::BlendAdditive);
    squadPageButton = Image(left, setupSlot88, 0, 28, 76, 28, 157, 284);
    squadPageGlow = Image(left, setupSlot88, 0, 0, 76, 28, 157, 284);
}

void BattleSetupPanel::LoadBattleSetupPictures() {
    // The two sheets have slots of their own, loaded with the panel at the scene start, so
    // that the location panel's owner plates in work texture A stand beside them.
}

// Opens the panel for a list of candidate squads against one opposing squad. The list must hold at
// least `count` entries, up to the six that are read. With the list {2, 0} the candidates become
// 2, 0, -1, -1, -1, -1, and the labels of slots 2 and 0 appear.
void BattleSetupPanel::OpenBattleSetup(const std::int16_t* list, std::int16_t count,
                                       std::int16_t opposing, std::int16_t swap) {
    hoveredRow[0] = hoveredRow[1] = -1;
    candidateCount = static_cast<std::int16_t>(std::clamp<int>(count, 0, 6));
    for (int c = 0; c < 6; ++c) {
        candidates[c] = c < candidateCount ? list[c] : -1;
        panelManager.ShowImage(sides[0].panel, candidateSlots[c].label, 0);
        panelManager.ShowImage(sides[0].panel, candidateSlots[c].selected, 0);
    }
    for (int c = 0; c < candidateCount; ++c)
        if (candidates[c] >= 0 && candidates[c] < 6)
            panelManager.ShowImage(sides[0].panel, candidateSlots[candidates[c]].label, 1);
    // The opponent and the swap flag must be stored before SelectSetupCandidate, which fills both
    // sides from them. LayoutBattleSetup comes last because it reads the characters that the fill
    // has put in the rows.
    opposingSquad = opposing;
    sideSwap = swap;
    setupOpen = 1;
    const BattleRequest* request = gameState.GetBattleRequest();
    // The squad already named in the battle request wins; without a request it is the first
    // candidate, and with an empty list squad 0.
    SelectSetupCandidate(request ? request->playerSquad : (candidateCount ? candidates[0] : 0));
    LayoutBattleSetup();
}

// Makes a squad the player's side, refills both panels and writes the choice into the battle
// request, if there is one. A squad that is not among the candidates is filled in as well, but the
// selection mark then stays as it was.
void BattleSetupPanel::SelectSetupCandidate(std::int16_t squad) {
    selectedSquad = squad;
    if (std::find(candidates, candidates + candidateCount, squad) != candidates + candidateCount) {
        for (const CandidateSlot& slot : candidateSlots)
            panelManager.ShowImage(sides[0].panel, slot.selected, 0);
        if (squad >= 0 && squad < 6)
            panelManager.ShowImage(sides[0].panel, candidateSlots[squad].selected, 1);
    }
    FillBattleSetup(squad, opposingSquad, sideSwap);
    if (BattleRequest* request = gameState.GetBattleRequest()) request->playerSquad = squad;
}

// Copies the top left w x h pixels of a picture into the plate sheet. The picture is held only for
// the copy. If it cannot be loaded, the cell keeps its earlier pixels. The caller has to run
// RefreshPlates afterwards.
void BattleSetupPanel::CopyPlate(std::int16_t picture, std::int16_t x, std::int16_t y,
                                 std::int16_t w, std::int16_t h) {
    const std::int16_t loaded = pictureCache.LoadPicture(picture, -1);
    if (loaded < 0) return;
    pictureCache.CopyRect(plateTexture, x, y, loaded, host::gpu::Rect{0, 0, w, h});
    pictureCache.Release(loaded);
}

void BattleSetupPanel::CopySkillPlate(std::int16_t skill, std::int16_t cell) {
    // Ten cells of 128 x 20 below the plates; a cell past them is not drawn.
    if (cell < 0 || cell >= 16) return;
    // Even cells lie in the left column and odd ones in the right: cell 9 goes to x 128, y 96 + 20
    // * 4 = 176. Cell 15, the last one accepted, ends at y 256, the bottom edge of the sheet.
    CopyPlate(static_cast<std::int16_t>(SkillPlateBase + gameState.SkillIcon(skill)),
              static_cast<std::int16_t>(128 * (cell % 2)),
              static_cast<std::int16_t>(96 + 20 * (cell / 2)), 128, 20);
}

// Hands the sheet to its picture slot again after cells were rewritten. FillBattleSetup does this
// once, after both sides are done, not once per plate.
void BattleSetupPanel::RefreshPlates() {
    panelManager.ReplaceSlotPicture(plateSlot, plateTexture);
}

// Writes one member's numbers, name, class and type. Without a character record the three number
// labels keep their old values, while the plates and the type icon are still set.
void BattleSetupPanel::SetMemberValues(std::int16_t s, std::int16_t r, std::int16_t c) {
    BattleSetupRow& row = sides[s].rows[r];
    if (const ::CharacterRecord* record = gameState.CharacterRecord(c)) {
        panelManager.SetDigitNumber(row.level, record->level);
        panelManager.SetDigitNumber(row.hitPoints, record->hp);
        panelManager.SetDigitNumber(row.maxHitPoints, record->maxHp);
    }
    CopyPlate(static_cast<std::int16_t>(NamePlateBase + gameState.CharacterPicture(c)),
              static_cast<std::int16_t>(71 * s), static_cast<std::int16_t>(25 * r), 71, 25);
    CopyPlate(static_cast<std::int16_t>(ClassPlateBase + gameState.CharacterClassPicture(c)), 144,
              static_cast<std::int16_t>(16 * (3 * s + r)), 70, 16);
    // Clamped because the type picks one of eight icons in a strip: type 1 is at x 76 and type 8
    // at x 230, and a value outside that range would read beside the strip.
    const std::int16_t type = std::clamp<std::int16_t>(gameState.CharacterType(c), 1, 8);
    panelManager.SetImagePicture(sides[s].panel, row.typeImage, setupSlot88,
                                 76.0f + 22.0f * (type - 1), 72, 22, 22);
}

// Shows skill group g of character c on row r, using plate cell `cell`. FillBattleSetup passes the
// same number for row and group, so a member's skill depends on the place it stands in and changes
// when two members are swapped.
void BattleSetupPanel::ShowSkillRow(std::int16_t s, std::int16_t r, std::int16_t c, std::int16_t g,
                                    std::int16_t cell) {
    BattleSetupSide& side = sides[s];
    BattleSetupRow& row = side.rows[r];
    const std::int16_t skill = gameState.CharacterSelectedSkill(c, g);
    const std::int16_t p = side.panel;
    // No skill is selected in this group, so the plate and its uses labels are hidden and the cell
    // is left unwritten.
    if (skill < 0) {
        for (std::int16_t d : {row.usesLeft, row.slash, row.maxUses})
            panelManager.ShowDigitLabel(d, 0, -1);
        panelManager.ShowImage(p, side.skillImages[r], 0);
        return;
    }
    CopySkillPlate(skill, cell);
    // This source rectangle must follow the same cell formula as CopySkillPlate, or the row would
    // show another row's skill.
    panelManager.SetImagePicture(p, side.skillImages[r], plateSlot, 128.0f * (cell % 2),
                                 96.0f + 20.0f * (cell / 2), 128, 20);
    panelManager.SetDigitNumber(row.usesLeft, gameState.SelectedSkillValue(c, g));
    panelManager.SetDigitNumber(row.maxUses, gameState.SkillUseLimit(skill));
    for (std::int16_t d : {row.usesLeft, row.slash, row.maxUses})
        panelManager.ShowDigitLabel(d, 1, -1);
    TintSkillPlate(p, side.skillImages[r], c, skill);
    panelManager.ShowImage(p, side.skillImages[r], 1);
}

// Loads two squads into the rows and redraws their values and plates. It neither opens the panels
// nor places anything, so it can also run while the set-up is open, after a new candidate or a
// swap.
void BattleSetupPanel::FillBattleSetup(std::int16_t squad0, std::int16_t squad1,
                                       std::int16_t swap) {
    const std::int16_t squads[2] = {squad0, squad1};
    std::int16_t k = 0;
    for (std::int16_t s = 0; s < 2; ++s) {
        BattleSetupSide& side = sides[s];
        side.squad = squads[s];
        // All three characters are set before any row is drawn, because ShowSetupMemberRow looks
        // at the middle one to decide who owns the skill rows. A negative member number becomes 0,
        // which counts as an empty place.
        for (std::int16_t r = 0; r < 3; ++r)
            side.rows[r].character =
                std::max<std::int16_t>(0, gameState.SquadMember(side.squad, r));
        // The swap flag exchanges only the two title pictures; the squads stay on their sides.
        const std::int16_t look = swap ? static_cast<std::int16_t>(1 - s) : s;
        panelManager.SetOrnamentPicture(side.panel, side.titleOrnament, 188, 34, 0,
                                        look == 0 ? 158.0f : 192.0f, setupSlot88);
        const bool boss = side.rows[1].character > 0 && gameState.IsBoss(side.rows[1].character);
        if (s == 0) {
            // Side 0 changes its backing here, since picking another candidate can bring a boss in
            // or out while the panel is open. LayoutBattleSetup sets the backing of both sides.
            panelManager.ShowImage(side.panel, side.headerImages[4], boss ? 1 : 0);
            panelManager.ShowImage(side.panel, side.headerImages[0], boss ? 0 : 1);
        }
        // Side 1's plate cells start after side 0's nine (three skill cells a row), so that
        // a boss on either side never writes into the other side's cells.
        if (s == 1) k = 9;
        for (std::int16_t r = 0; r < 3; ++r) {
            const std::int16_t c = side.rows[r].character;
            if (c <= 0) {
                ShowSetupMemberRow(s, r, 0);
                // On side 1 an empty row still uses up its cell, so row r there has cell 9 + r
                // whoever is missing.
                k = static_cast<std::int16_t>(k + (s == 0 ? 3 : 1));
                continue;
            }
            // Must come before ShowSkillRow: this call shows the skill plate and labels along with
            // the rest, and ShowSkillRow then hides them again when no skill is selected.
            ShowSetupMemberRow(s, r, 1);
            SetMemberValues(s, r, c);
            if (gameState.IsBoss(c) && r == 1) {
                // A boss in the middle shows its three groups on the three skill rows.
                const std::int16_t base = s == 0 ? 0 : 9;
                // Side 0 takes cells 0, 4 and 8 and side 1 takes 9, 10 and 11, the same ones an
                // ordinary squad uses, so none are shared and all lie below 16.
                for (std::int16_t g = 0; g < 3; ++g)
                    ShowSkillRow(s, g, c, g,
                                 static_cast<std::int16_t>(base + (s == 0 ? 4 * g : g)));
                k = static_cast<std::int16_t>(k + (s == 0 ? 3 : 1));
            } else if (!boss) {
                ShowSkillRow(s, r, c, r, static_cast<std::int16_t>(s == 0 ? 4 * r : k));
                k = static_cast<std::int16_t>(k + (s == 0 ? 3 : 1));
            } else {
                // Members beside a boss show their name and values but no skill, because their
                // skill rows belong to the boss.
                k = static_cast<std::int16_t>(k + (s == 0 ? 3 : 1));
            }
        }
    }
    RefreshPlates();
}

// Shows or hides one member's row. Beside a boss the skill rows are left alone unless r is the
// middle row, which switches all three; otherwise an empty third place would hide the boss's third
// skill.
void BattleSetupPanel::ShowSetupMemberRow(std::int16_t s, std::int16_t r, std::int16_t show) {
    BattleSetupSide& side = sides[s];
    BattleSetupRow& row = side.rows[r];
    for (std::int16_t d : {row.level, row.hitPoints, row.maxHitPoints})
        panelManager.ShowDigitLabel(d, show, -1);
    for (std::int16_t n : {row.nameImage, row.classImage, row.typeImage})
        panelManager.ShowImage(side.panel, n, show);
    const std::int16_t middle = side.rows[1].character;
    const bool boss = middle > 0 && gameState.IsBoss(middle);
    auto skillRow = [&](std::int16_t g) {
        const BattleSetupRow& rowG = side.rows[g];
        panelManager.ShowImage(side.panel, side.skillImages[g], show);
        for (std::int16_t d : {rowG.usesLeft, rowG.slash, rowG.maxUses})
            panelManager.ShowDigitLabel(d, show, -1);
    };
    if (!boss)
        skillRow(r);
    else if (r == 1)
        for (std::int16_t g = 0; g < 3; ++g) skillRow(g);
}

// Colours a skill plate by its state. Modulate multiplies the picture by the colour, so 128 gives
// about half brightness and 255 leaves it unchanged. The usable test comes first: a kind 2 skill
// that cannot be used is grey, not orange.
void BattleSetupPanel::TintSkillPlate(std::int16_t panel, std::int16_t image, std::int16_t c,
                                      std::int16_t skill) {
    const bool usable = gameState.SkillUsableAtCondition(c, skill) &&
                        gameState.IsSkillAllowed(c, gameState.CharacterSkillTableIndex(c, skill));
    panelManager.SetImageColorOp(panel, image, host::gpu::ColorOpModulate);
    if (!usable)
        panelManager.SetImageColor(panel, image, 128, 128, 128);
    else if (gameState.IsSkillRecordKind2(skill))
        panelManager.SetImageColor(panel, image, 255, 170, 90);
    else
        panelManager.SetImageColor(panel, image, 255, 255, 255);
}

// A negative look hides the marker, 0 selects the 76-pixel picture and any other value the
// 92-pixel one. The size is passed along each time because the two differ.
void BattleSetupPanel::SetSideMarker(std::int16_t look, std::int16_t s) {
    const BattleSetupSide& side = sides[s];
    if (look < 0) {
        panelManager.ShowImage(side.panel, side.marker, 0);
        return;
    }
    if (look == 0)
        panelManager.SetImagePicture(side.panel, side.marker, setupSlot88, 0, 56, 76, 28);
    else
        panelManager.SetImagePicture(side.panel, side.marker, setupSlot88, 76, 94, 92, 28);
    panelManager.ShowImage(side.panel, side.marker, 1);
}

// Asked by both the layout and the buttons, so that a hidden cancel button cannot be pressed and
// the start button stands where its glow is expected.
bool BattleSetupPanel::SetupCancellable() const {
    return sideSwap == 0 && gameState.ForcedBattle() == 0 && gameState.IsBattlePending() == 0;
}

// Moves a row's six labels by an offset from their normal places; 0, 0 restores them. The first
// three add 60 per row, so the level of row 2 is at y 39 + 120 = 159. SkillPlateY already differs
// by row, so the uses labels add only dy.
void BattleSetupPanel::PlaceRowLabels(std::int16_t s, std::int16_t r, std::int16_t dx,
                                      std::int16_t dy) {
    const BattleSetupRow& row = sides[s].rows[r];
    const float y = 60.0f * r + dy;
    panelManager.MoveDigitLabel(row.level, LevelAt[0] + dx, LevelAt[1] + y);
    panelManager.MoveDigitLabel(row.hitPoints, HitPointsAt[0] + dx, HitPointsAt[1] + y);
    panelManager.MoveDigitLabel(row.maxHitPoints, MaxHitPointsAt[0] + dx, MaxHitPointsAt[1] + y);
    panelManager.MoveDigitLabel(row.usesLeft, UsesLeftX + dx, SkillPlateY[r] + dy);
    panelManager.MoveDigitLabel(row.slash, UsesSlashX + dx, SkillPlateY[r] + dy);
    panelManager.MoveDigitLabel(row.maxUses, MaxUsesX + dx, SkillPlateY[r] + dy);
}

// Shows both panels and puts every part of a row back in its set-up place, dropping any pick. It
// reads the characters in the rows, so FillBattleSetup must have run before it.
void BattleSetupPanel::LayoutBattleSetup() {
    pickActive = 0;
    pickedRow = pickSide = -1;
    LoadBattleSetupPictures();
    // The second line of candidate slots covers y 302 to 324 and would run into the buttons at
    // 312. The extra 16 pixels lower the buttons to 328 and lengthen the frame to match.
    const std::int16_t extra = gameState.FormationSwitchA() ? 16 : 0;
    for (std::int16_t s = 0; s < 2; ++s) {
        BattleSetupSide& side = sides[s];
        const std::int16_t p = side.panel;
        panelManager.ShowPanel(p, 1);
        for (std::int16_t h = 1; h <= 3; ++h) {
            panelManager.SetImagePosition(p, side.headerImages[h], 18, SkillCaptionY[h - 1]);
            panelManager.ShowImage(p, side.headerImages[h], 1);
        }
        const std::int16_t middle = side.rows[1].character;
        const bool boss = middle > 0 && gameState.IsBoss(middle);
        panelManager.ShowImage(p, side.headerImages[4], boss ? 1 : 0);
        panelManager.ShowImage(p, side.headerImages[0], boss ? 0 : 1);
        panelManager.SetImagePosition(p, side.headerImages[0], 28, 30);
        panelManager.SetImagePosition(p, side.headerImages[4], 28, 90);
        for (std::int16_t r = 0; r < 3; ++r) {
            const BattleSetupRow& row = side.rows[r];
            const float dy = 60.0f * r;
            panelManager.SetImagePosition(p, row.nameImage, 34, 36 + dy);
            panelManager.SetImagePosition(p, row.classImage, 32, 64 + dy);
            panelManager.SetImagePosition(p, row.typeImage, 201, 38 + dy);
            panelManager.SetImagePosition(p, side.skillImages[r], 68, SkillPlateY[r]);
            PlaceRowLabels(s, r, 0, 0);
            panelManager.ShowImage(p, side.highlightImages[r], 0);
            const bool has = row.character > 0;
            for (std::int16_t n : {row.nameImage, row.classImage, row.typeImage})
                panelManager.ShowImage(p, n, has);
            for (std::int16_t d : {row.level, row.hitPoints, row.maxHitPoints})
                panelManager.ShowDigitLabel(d, has, -1);
            // With a boss, row r carries the boss's group r, so its skill decides and not whether
            // a member stands in that row.
            const bool skillShown = boss ? gameState.CharacterSelectedSkill(middle, r) >= 0 : has;
            panelManager.ShowImage(p, side.skillImages[r], skillShown);
            for (std::int16_t d : {row.usesLeft, row.slash, row.maxUses})
                panelManager.ShowDigitLabel(d, skillShown, -1);
        }
        panelManager.ShowImage(p, side.marker, 0);
    }
    const std::int16_t left = sides[0].panel;
    panelManager.MovePanel(left, SidePanelX[0], PanelY);
    panelManager.LayoutFrame(left, PanelWidth, PanelHeight + extra);
    panelManager.LayoutFrame(sides[1].panel, PanelWidth, PanelHeight);
    const float buttonY = 312.0f + extra;
    const bool cancellable = SetupCancellable();
    // Without a cancel button beside it, the start button moves right to stand roughly midway
    // between the two usual places.
    panelManager.SetImagePosition(left, startButton, cancellable ? 80 : 108, buttonY);
    panelManager.SetImagePosition(left, startGlow, cancellable ? 80 : 108, buttonY);
    panelManager.SetImagePosition(left, cancelButton, 132, buttonY);
    panelManager.SetImagePosition(left, cancelGlow, 132, buttonY);
    panelManager.ShowImage(left, startButton, 1);
    panelManager.ShowImage(left, cancelButton, cancellable ? 1 : 0);
    panelManager.ShowImage(left, startGlow, 0);
    panelManager.ShowImage(left, cancelGlow, 0);
    panelManager.ShowImage(left, squadPageButton, 0);
    panelManager.ShowImage(left, squadPageGlow, 0);
    float sx = 0, sy = 0;
    // Puts the pointer 4 pixels inside the start button, so that Enter starts the battle at once;
    // UpdateBattleSetupButtons acts on the button under the pointer. The panel and button must
    // have their final positions by now.
    panelManager.GetImageScreenPosition(left, startButton, sx, sy);
    gameState.SetMousePosition(static_cast<std::int16_t>(sx + 4),
                               static_cast<std::int16_t>(sy + 4));
    SetSideMarker(gameState.SquadFightsOn(opposingSquad) ? 1 : -1, 1);
    // The same switch that lengthens the frame decides whether the backs of slots 4 and 5 appear.
    const int shown = gameState.FormationSwitchA() ? 6 : 4;
    for (int c = 0; c < 6; ++c) panelManager.ShowImage(left, candidateSlots[c].back, c < shown);
}

// Returns 0 to 2 for the row under the pointer, or 3 for none. Callers must check for 3 before
// using the result as an index.
std::int16_t BattleSetupPanel::SetupRowUnderPointer(std::int16_t s) const {
    for (std::int16_t r = 0; r < 3; ++r) {
        std::int32_t mx = 0, my = 0;
        gameState.GetMousePosition(mx, my);
        if (panelManager.HitTest(sides[s].panel, sides[s].highlightImages[r],
                                 static_cast<std::int16_t>(mx), static_cast<std::int16_t>(my)))
            return r;
    }
    return 3;
}

// Runs one frame of picking and swapping members. It returns 0 while nothing is picked, 1 while a
// pick is active or was ended in this frame, and -1 when the picked row is clicked again. On -1
// the pick stays set, so pickSide and pickedRow still name the member.
std::int16_t BattleSetupPanel::UpdateBattleSetupSwap() {
    std::int16_t result = 0;
    for (std::int16_t i = 0; i < 2; ++i) {
        BattleSetupSide& side = sides[i];
        const std::int16_t p = side.panel;
        const std::int16_t row = SetupRowUnderPointer(i);
        if (pickActive == 0) {
            // All highlights go back to white and hidden each frame, and then only the row under
            // the pointer is shown, so no old colour or highlight remains.
            for (std::int16_t h : side.highlightImages) {
                panelManager.SetImageColor(p, h, 255, 255, 255);
                panelManager.ShowImage(p, h, 0);
            }
            if (row < 3 && side.rows[row].character > 0) {
                // hoveredRow keeps the row of the last frame, so the cursor sound plays on
                // entering a row and not on each frame spent there. It becomes 3 off the rows, so
                // coming back sounds again.
                if (row != hoveredRow[i]) gameState.PlaySe(SeCursor);
                hoveredRow[i] = row;
                panelManager.RaiseImage(p, side.highlightImages[row]);
                panelManager.ShowImage(p, side.highlightImages[row], 1);
                if (gameState.IsButtonClicked(MouseLeft)) {
                    gameState.PlaySe(SePick);
                    panelManager.SetImageColor(p, side.highlightImages[row], PickRed, PickGreen,
                                               PickBlue);
                    pickActive = 1;
                    pickedRow = row;
                    pickSide = i;
                    return 1;  // the click is taken
                }
            } else {
                hoveredRow[i] = row;
            }
            continue;
        }
        // While a pick is active only its own side reacts; members cannot be swapped between the
        // two squads.
        if (pickSide != i) continue;
        result = 1;
        // Only squads 0 to 3 may be rearranged. In any other squad a pick can still be clicked
        // again or dropped.
        const bool swappable = side.squad >= 0 && side.squad <= 3;
        // The picked row is skipped so that it keeps its pick colour. The other two are hidden,
        // and the one under the pointer is then shown in white as a possible target.
        for (std::int16_t r = 0; r < 3; ++r) {
            if (r == pickedRow) continue;
            panelManager.SetImageColor(p, side.highlightImages[r], PickRed, PickGreen, PickBlue);
            panelManager.ShowImage(p, side.highlightImages[r], 0);
        }
        if (swappable && row < 3 && row != pickedRow) {
            if (row != hoveredRow[i]) gameState.PlaySe(SeCursor);
            panelManager.SetImageColor(p, side.highlightImages[row], 255, 255, 255);
            panelManager.ShowImage(p, side.highlightImages[row], 1);
        }
        hoveredRow[i] = row;
        // Ends a pick without a swap. The highlight must be hidden before pickedRow becomes -1,
        // because that field is the index.
        const auto dropPick = [&] {
            gameState.PlaySe(SeCancel);
            panelManager.ShowImage(p, side.highlightImages[pickedRow], 0);
            pickActive = 0;
            pickedRow = pickSide = -1;
        };
        if (gameState.IsButtonClicked(MouseLeft)) {
            if (row < 3 && row != pickedRow && swappable) {
                gameState.PlaySe(SePick);
                panelManager.ShowImage(p, side.highlightImages[row], 0);
                panelManager.ShowImage(p, side.highlightImages[pickedRow], 0);
                // Both characters are read before either is assigned. The target place may be
                // empty, in which case b is 0 and the picked member moves there.
                const std::int16_t a = side.rows[pickedRow].character;
                const std::int16_t b = side.rows[row].character;
                gameState.AssignToSquad(side.squad, pickedRow, b);
                gameState.AssignToSquad(side.squad, row, a);
                if (MapOrders* map = context.Map()) map->ReloadSquadMembers(side.squad);
                pickActive = 0;
                pickedRow = pickSide = -1;
                // A full refill is needed, not just exchanged names: each member now shows the
                // skill group of its new row, and a boss may have entered or left the middle.
                FillBattleSetup(sides[0].squad, sides[1].squad, sideSwap);
            } else if (row == pickedRow) {
                gameState.PlaySe(SePick);
                return -1;
            } else {
                dropPick();
            }
        } else if (Cancelled()) {
            dropPick();
        }
        return result;
    }
    return result;
}

// Lets the player click another candidate. Only the label of a slot counts as its hit area, and a
// click on the squad already selected does nothing.
void BattleSetupPanel::UpdateBattleSetupPick() {
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);
    for (int c = 0; c < candidateCount; ++c) {
        const std::int16_t squad = candidates[c];
        if (squad < 0 || squad >= 6) continue;
        if (!panelManager.HitTest(sides[0].panel, candidateSlots[squad].label,
                                  static_cast<std::int16_t>(mx), static_cast<std::int16_t>(my)))
            continue;
        if (squad != selectedSquad && gameState.IsButtonClicked(MouseLeft)) {
            gameState.PlaySe(SePick);
            SelectSetupCandidate(squad);
        }
        return;
    }
}

// Returns 0 for nothing, -1 for cancel, or the player squad's number plus 1 for start. The offset
// keeps squad 0 apart from "nothing": squad 0 gives 1 and squad 3 gives 4.
std::int16_t BattleSetupPanel::UpdateBattleSetupButtons() {
    const std::int16_t left = sides[0].panel;
    std::int16_t result = 0;
    const bool onStart = PointerOn(left, startButton);
    panelManager.ShowImage(left, startGlow, onStart ? 1 : 0);
    if (onStart) result = static_cast<std::int16_t>(sides[0].squad + 1);
    const bool cancellable = SetupCancellable();
    if (cancellable) {
        const bool onCancel = PointerOn(left, cancelButton);
        panelManager.ShowImage(left, cancelGlow, onCancel ? 1 : 0);
        if (onCancel) result = -1;
    }
    // Enter works like a click on the button under the pointer. With the pointer on neither button
    // the result is still 0, and the panel stays open.
    if (gameState.IsButtonClicked(MouseLeft) || gameState.IsKeyReleased(KeyEnter)) {
        if (result >= 1) gameState.PlaySe(SePick);
        if (result == -1) gameState.PlaySe(SeCancel);
        return result;
    }
    // A right click or Escape cancels wherever the pointer is, but only when the battle may be
    // refused.
    if (cancellable && Cancelled()) {
        gameState.PlaySe(SeCancel);
        return -1;
    }
    return 0;
}

// Closes both panels and hides the highlights, candidate slots and markers one by one, so they do
// not reappear when the left panel is next shown for another use. The pick fields are left as they
// are until LayoutBattleSetup resets them.
void BattleSetupPanel::HideBattleSetup() {
    for (BattleSetupSide& side : sides) {
        for (std::int16_t h : side.highlightImages) panelManager.ShowImage(side.panel, h, 0);
        panelManager.ShowPanel(side.panel, 0);
    }
    for (const CandidateSlot& slot : candidateSlots)
        for (std::int16_t n : {slot.label, slot.selected, slot.back})
            panelManager.ShowImage(sides[0].panel, n, 0);
    panelManager.ShowImage(sides[0].panel, sides[0].marker, 0);
    panelManager.ShowImage(sides[1].panel, sides[1].marker, 0);
    setupOpen = 0;
}
