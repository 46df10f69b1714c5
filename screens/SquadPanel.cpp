// The squad panel over the map (the left side of the battle set-up with its own title and
// layout) and the four squad shortcut buttons beside the main popup menu.
#include "screens/SquadPanel.h"

#include <algorithm>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "game/ScreenEntry.h"
#include "host/gpu/GpuTypes.h"
#include "screens/BattleSetupPanel.h"
#include "screens/MapPanelContext.h"
#include "screens/PanelParts.h"
#include "strategy/MapOrders.h"
#include "ui/PanelManager.h"

namespace {

constexpr std::int16_t SquadButtonPicture = 9189;
// Places of the four buttons' backs and corners in their panel.
constexpr float BackAt[4][2] = {{22, 24}, {100, 24}, {22, 54}, {100, 54}};
// Each 22 by 20 corner overlaps the inner end of its 66 by 20 back: back 0 covers x 22 to 88 and
// its corner x 76 to 98, while back 1 starts at 100 and its corner at 92.
constexpr float CornerAt[4][2] = {{76, 33}, {92, 33}, {76, 46}, {92, 46}};

}  // namespace

// Any earlier pick is dropped before the rows change, so no picked row can refer to the previous
// squad. The fill must come before the layout, because the layout reads the characters the fill
// stores to decide which images and digits to show.
void SquadPanel::ShowSquadPanel(std::int16_t squad) {
    setup.pickActive = 0;
    setup.pickedRow = setup.pickSide = -1;
    setup.hoveredRow[0] = -1;
    FillSquadPanel(squad);
    LayoutSquadPanel();
}

// The markers of both sides are hidden, but only the left side's panel is. The hovered row is left
// as it was; ShowSquadPanel resets it.
void SquadPanel::HideSquadPanel() {
    const std::int16_t p = setup.sides[0].panel;
    panelManager.ShowImage(p, setup.sides[0].marker, 0);
    panelManager.ShowImage(setup.sides[1].panel, setup.sides[1].marker, 0);
    panelManager.ShowPanel(p, 0);
    setup.pickActive = 0;
    setup.pickedRow = setup.pickSide = -1;
}

// The screen is split at 320 and 240, and the panel takes the half the pointer is not in. A
// pointer at 400, 100 puts it at 0, 144.
void SquadPanel::PlaceSquadPanel(std::int32_t x, std::int32_t y) {
    MoveSquadPanel(x >= 320 ? 0 : 364, y >= 240 ? 16 : 144);
}

// The place is also kept here, so PlacedAt can answer without asking the panel manager, as
// SquadPanelPosition does.
void SquadPanel::MoveSquadPanel(std::int32_t x, std::int32_t y) {
    placedX = x;
    placedY = y;
    panelManager.MovePanel(setup.sides[0].panel, static_cast<float>(x), static_cast<float>(y));
}

void SquadPanel::SquadPanelPosition(std::int32_t& x, std::int32_t& y) const {
    panelManager.GetPanelPosition(setup.sides[0].panel, x, y);
}

// Copies the squad's members into the left side's rows and fills the images and values from those
// copies. The pick and swap code later works on the same copies, so this must run again after
// every change of members. The offsets shift the header and skill images.
void SquadPanel::FillSquadPanelAt(std::int16_t squad, std::int16_t dx, std::int16_t dy) {
    context.SquadShown(squad);
    BattleSetupSide& side = setup.sides[0];
    const std::int16_t p = side.panel;
    side.squad = squad;
    for (std::int16_t r = 0; r < 3; ++r)
        side.rows[r].character = std::max<std::int16_t>(0, gameState.SquadMember(squad, r));
    // The middle slot alone decides whether this is a boss squad. That choice switches between
    // header images 4 and 0 and changes whose skills fill the three skill rows.
    const std::int16_t middle = side.rows[1].character;
    const bool boss = middle > 0 && gameState.IsBoss(middle);
    panelManager.SetImagePosition(p, side.headerImages[4], 28.0f + dx, 90.0f + dy);
    panelManager.SetImagePosition(p, side.headerImages[0], 28.0f + dx, 30.0f + dy);
    panelManager.ShowImage(p, side.headerImages[4], boss ? 1 : 0);
    panelManager.ShowImage(p, side.headerImages[0], boss ? 0 : 1);
    for (std::int16_t r = 0; r < 3; ++r) {
        const std::int16_t c = side.rows[r].character;
        // An empty slot was clamped to 0 above, so its row is hidden and no values are looked up
        // for it.
        if (c <= 0) {
            setup.ShowSetupMemberRow(0, r, 0);
            continue;
        }
        setup.ShowSetupMemberRow(0, r, 1);
        setup.SetMemberValues(0, r, c);
        // A boss fills all three skill rows by itself, with its skills 0, 1 and 2, in the pass for
        // row 1. In an ordinary squad each member fills just its own row, so row 2 shows skill 2
        // of the third member.
        if (r == 1 && boss) {
            for (std::int16_t g = 0; g < 3; ++g)
                setup.ShowSkillRow(0, g, c, g, static_cast<std::int16_t>(4 * g));
        } else if (!boss) {
            setup.ShowSkillRow(0, r, c, r, static_cast<std::int16_t>(4 * r));
        }
    }
    for (std::int16_t r = 0; r < 3; ++r)
        panelManager.SetImagePosition(p, side.skillImages[r], 68.0f + dx,
                                      BattleSetupPanel::SkillPlateY[r] + dy);
    setup.RefreshPlates();
}

// Places everything for the characters FillSquadPanelAt stored, so that must have run first. A
// horizontal offset other than 0 keeps the members' names, classes, types and digits hidden, even
// for filled rows.
void SquadPanel::LayoutSquadPanelAt(std::int16_t dx, std::int16_t dy) {
    setup.LoadBattleSetupPictures();
    BattleSetupSide& side = setup.sides[0];
    const std::int16_t p = side.panel;
    panelManager.SetOrnamentPicture(p, side.titleOrnament, 188, 34, 0, 124, setup.setupSlot88);
    panelManager.SetOrnamentOffset(p, side.titleOrnament, dx, static_cast<std::int16_t>(dy - 14));
    // Header images 1 to 3 are the skill captions, hence the index one lower into the caption
    // heights; 0 and 4 are the two alternative headers, whose visibility the fill decides.
    for (std::int16_t h = 1; h <= 3; ++h) {
        panelManager.SetImagePosition(p, side.headerImages[h], 18.0f + dx,
                                      BattleSetupPanel::SkillCaptionY[h - 1] + dy);
        panelManager.ShowImage(p, side.headerImages[h], 1);
    }
    const std::int16_t middle = side.rows[1].character;
    const bool boss = middle > 0 && gameState.IsBoss(middle);
    for (std::int16_t r = 0; r < 3; ++r) {
        const BattleSetupRow& row = side.rows[r];
        // Rows are 60 apart. With no offset, row 2 gets 120, which puts its name at 156 and its
        // class at 184.
        const float ry = 60.0f * r + dy;
        panelManager.SetImagePosition(p, row.nameImage, 34.0f + dx, 36 + ry);
        panelManager.SetImagePosition(p, row.classImage, 32.0f + dx, 64 + ry);
        panelManager.SetImagePosition(p, row.typeImage, 201.0f + dx, 38 + ry);
        setup.PlaceRowLabels(0, r, dx, dy);
        const bool shown = row.character > 0 && dx == 0;
        for (std::int16_t n : {row.nameImage, row.classImage, row.typeImage})
            panelManager.ShowImage(p, n, shown);
        for (std::int16_t d : {row.level, row.hitPoints, row.maxHitPoints})
            panelManager.ShowDigitLabel(d, shown, -1);
        // The skill plate and its use counts need a selected skill, not just a member. For a boss,
        // all three rows ask the middle character, so plates can appear beside empty slots 0 and
        // 2.
        bool skillShown = shown;
        if (boss)
            skillShown = gameState.CharacterSelectedSkill(middle, r) >= 0;
        else if (shown)
            skillShown = gameState.CharacterSelectedSkill(row.character, r) >= 0;
        panelManager.SetImagePosition(p, side.skillImages[r], 68.0f + dx,
                                      BattleSetupPanel::SkillPlateY[r] + dy);
        panelManager.ShowImage(p, side.skillImages[r], skillShown);
        for (std::int16_t d : {row.usesLeft, row.slash, row.maxUses})
            panelManager.ShowDigitLabel(d, skillShown, -1);
        panelManager.ShowImage(p, side.highlightImages[r], 0);
    }
    // The marker follows the hovered squad. Having acted is tested first, so a squad that has
    // acted and also fights on gets marker 0; with no hovered squad the value passed is -1.
    const std::int16_t shown = context.HoveredSquad();
    if (shown >= 0 && gameState.SquadActed(shown) != 0)
        setup.SetSideMarker(0, 0);
    else if (shown >= 0 && gameState.SquadFightsOn(shown) != 0)
        setup.SetSideMarker(1, 0);
    else
        setup.SetSideMarker(-1, 0);
    panelManager.SetImagePosition(p, side.marker, 39, 282);
    // These buttons and the candidate slots are images of the same panel, used by the battle
    // set-up, so they have to be hidden explicitly here.
    for (std::int16_t n :
         {setup.startButton, setup.startGlow, setup.cancelButton, setup.cancelGlow})
        panelManager.ShowImage(p, n, 0);
    for (const auto& slot : setup.candidateSlots)
        for (std::int16_t n : {slot.label, slot.selected, slot.back})
            panelManager.ShowImage(p, n, 0);
    // The page button is grey at 128 until a member is picked, then turns to 255. Its glow sits at
    // the same spot and is shown only while the pointer is on the button during a pick.
    panelManager.SetImagePosition(p, setup.squadPageButton, 157.0f + dx, 284.0f + dy);
    panelManager.SetImageColorOp(p, setup.squadPageButton, host::gpu::ColorOpModulate);
    panelManager.SetImageColor(p, setup.squadPageButton, 128, 128, 128);
    panelManager.ShowImage(p, setup.squadPageButton, 1);
    panelManager.SetImagePosition(p, setup.squadPageGlow, 157.0f + dx, 284.0f + dy);
    panelManager.ShowImage(p, setup.squadPageGlow, 0);
    panelManager.LayoutFrame(p, 276, 336);
    panelManager.ShowPanel(p, 1);
}

// Works in two phases. Without a pick it handles hovering and picking a member; with one, a click
// swaps, opens the skill set-up or cancels. A result of 1 also covers the frame that requests a
// scene change, where the pick stays active.
std::int16_t SquadPanel::UpdateSquadPanelCommands() {
    BattleSetupSide& side = setup.sides[0];
    const std::int16_t p = side.panel;
    const std::int16_t squad = context.HoveredSquad();
    MapOrders* map = context.Map();
    panelManager.ShowImage(p, setup.squadPageGlow, 0);
    // The tests below treat 3 or more as no member row and check no lower bound, so the value must
    // not be negative.
    std::int16_t row = setup.SetupRowUnderPointer(0);
    if (setup.pickActive == 0) {
        for (std::int16_t h : side.highlightImages) {
            panelManager.SetImageColor(p, h, 255, 255, 255);
            panelManager.ShowImage(p, h, 0);
        }
        if (row < 3 && side.rows[row].character > 0) {
            // The sound plays only when the row differs from the last call's. Leaving the rows
            // stores the other value too, so coming back to the same row sounds again.
            if (row != setup.hoveredRow[0]) gameState.PlaySe(SeCursor);
            setup.hoveredRow[0] = row;
            panelManager.RaiseImage(p, side.highlightImages[row]);
            panelManager.ShowImage(p, side.highlightImages[row], 1);
            if (gameState.IsButtonClicked(MouseLeft)) {
                gameState.PlaySe(SePick);
                panelManager.SetImageColor(p, side.highlightImages[row], BattleSetupPanel::PickRed,
                                           BattleSetupPanel::PickGreen, BattleSetupPanel::PickBlue);
                // The picked row keeps its pick colour because the loop of the second phase skips
                // it. Row and side are set together with the flag, which lets that phase use the
                // picked row as an index without checking it.
                setup.pickActive = 1;
                setup.pickedRow = row;
                setup.pickSide = 0;
                panelManager.SetImageColor(p, setup.squadPageButton, 255, 255, 255);
                return 1;
            }
        } else {
            setup.hoveredRow[0] = row;
        }
        return 0;
    }
    // Only squads 0 to 3 can swap members. For others, a click on a different row falls through to
    // the cancel.
    const bool swappable = squad >= 0 && squad <= 3;
    for (std::int16_t r = 0; r < 3; ++r) {
        if (r == setup.pickedRow) continue;
        panelManager.SetImageColor(p, side.highlightImages[r], BattleSetupPanel::PickRed,
                                   BattleSetupPanel::PickGreen, BattleSetupPanel::PickBlue);
        panelManager.ShowImage(p, side.highlightImages[r], 0);
    }
    // Unlike the first pick, the target needs no character, so a member can be moved into an empty
    // slot.
    if (swappable && row < 3 && row != setup.pickedRow) {
        if (row != setup.hoveredRow[0]) gameState.PlaySe(SeCursor);
        panelManager.SetImageColor(p, side.highlightImages[row], 255, 255, 255);
        panelManager.ShowImage(p, side.highlightImages[row], 1);
    }
    setup.hoveredRow[0] = row;
    const bool onPage = PointerOn(p, setup.squadPageButton);
    panelManager.ShowImage(p, setup.squadPageGlow, onPage ? 1 : 0);
    // Read before a swap, since the refill overwrites the rows.
    const std::int16_t member = side.rows[setup.pickedRow].character;
    if (gameState.IsButtonClicked(MouseLeft)) {
        if (row < 3 && row != setup.pickedRow && swappable) {
            gameState.PlaySe(SePick);
            panelManager.ShowImage(p, side.highlightImages[row], 0);
            panelManager.ShowImage(p, side.highlightImages[setup.pickedRow], 0);
            // Both values come from the panel's copies, so the first write can't spoil the second.
            // With 5 picked in row 0 and 7 in row 2, slot 0 gets 7 and slot 2 gets 5; an empty
            // target passes 0 to the picked slot.
            gameState.AssignToSquad(squad, setup.pickedRow, side.rows[row].character);
            gameState.AssignToSquad(squad, row, member);
            // The map keeps working squads of its own. Without this reload, storing them later
            // would write the old order back over the swap.
            if (map) map->ReloadSquadMembers(squad);
            FillSquadPanel(squad);
            panelManager.SetImageColor(p, setup.squadPageButton, 128, 128, 128);
            setup.pickActive = 0;
            setup.pickedRow = -1;
            return 0;
        }
        if (onPage) {
            gameState.PlaySe(SePick);
            // The map's working squads go back to the game first, so that the swap just made
            // and every other change of this phase survive the scene change.
            if (map) map->StoreSquads();
            gameState.SetFocusCharacter(member);
            gameState.SetScreenEntry(EntrySquadPanel);
            gameState.SetReturnScene(SceneStrategyMap);
            if (map) {
                // Clearing comes before saving, so it is the emptied queue that gets stored.
                map->ClearEventQueue();
                map->SaveEventQueue();
            }
            gameState.RequestScene(SceneSkillSetup, 0);
            return 1;
        }
        // A second click on the picked member also leads to the skill set-up, but through the
        // map's own leave mode, with the character and entry passed along instead of set here.
        if (row == setup.pickedRow) {
            gameState.SetReturnScene(SceneStrategyMap);
            if (map) map->RequestMode(MAP_MODE_LEAVE, SceneSkillSetup, -1, member, EntrySquadPanel);
            return 1;
        }
        CancelSquadPick();
        return 0;
    }
    // Reached only while a member is picked; without a pick these inputs are not read here.
    if (gameState.IsButtonClicked(MouseRight) || gameState.IsKeyReleased(KeyEscape)) {
        CancelSquadPick();
        return 0;
    }
    return 1;
}

// Does nothing without a pick, so the cancel sound can't play by itself. The highlight is hidden
// before the row is reset, as it is found through that row.
void SquadPanel::CancelSquadPick() {
    if (setup.pickActive == 0) return;
    BattleSetupSide& side = setup.sides[0];
    gameState.PlaySe(SeCancel);
    if (setup.pickedRow >= 0 && setup.pickedRow < 3)
        panelManager.ShowImage(side.panel, side.highlightImages[setup.pickedRow], 0);
    panelManager.SetImageColor(side.panel, setup.squadPageButton, 128, 128, 128);
    setup.pickActive = 0;
    setup.pickedRow = -1;
}

// Builds all four buttons from one picture slot in a single panel, which stays hidden until
// ShowSquadButtons. The image numbers kept in the buttons are what the hover code later uses.
void SquadPanel::CreateSquadButtons() {
    buttonSlot = panelManager.LoadPictureSlot(SquadButtonPicture);
    buttonPanel = panelManager.CreatePanel();
    const std::int16_t p = buttonPanel;
    panelManager.SetMargins(p, 16, 16, 16, 16);
    auto image = [&](float cx, float cy, float w, float h, float x, float y) {
        const std::int16_t n = panelManager.AddImage(p, buttonSlot, cx, cy, w, h, 0);
        panelManager.SetImageAnchor(p, n, 1);
        panelManager.SetImagePosition(p, n, x, y);
        panelManager.ShowImage(p, n, 1);
        return n;
    };
    for (int b = 0; b < 4; ++b) {
        SquadButton& button = buttons[b];
        const float bx = BackAt[b][0], by = BackAt[b][1];
        button.back = image(0, 20, 66, 20, bx, by);
        // The glow is added at the same place as the back, so hovering only has to show or hide
        // it.
        button.backGlow = image(0, 0, 66, 20, bx, by);
        button.corner = image(66, 20, 22, 20, CornerAt[b][0], CornerAt[b][1]);
        button.cornerGlow = image(66, 0, 22, 20, CornerAt[b][0], CornerAt[b][1]);
        // Labels are stacked 20 apart in the picture, so button 3 reads from 100. The right
        // column's labels move 16 to x 116, past the corner that ends at 114.
        button.label = image(0, 40.0f + 20.0f * b, 66, 20, bx + (b % 2 ? 16 : 0), by);
    }
    panelManager.LayoutFrame(p, 190, 96);
    panelManager.MovePanel(p, 200, 200);
    panelManager.ShowPanel(p, 0);
}

// The glows are created visible and may be left on by the last hover, so they are cleared before
// the panel appears.
void SquadPanel::ShowSquadButtons() {
    for (const SquadButton& b : buttons) {
        panelManager.ShowImage(buttonPanel, b.backGlow, 0);
        panelManager.ShowImage(buttonPanel, b.cornerGlow, 0);
    }
    panelManager.ShowPanel(buttonPanel, 1);
}

void SquadPanel::HideSquadButtons() {
    panelManager.ShowPanel(buttonPanel, 0);
}

void SquadPanel::PlaceSquadButtons(std::int32_t x, std::int32_t y) {
    panelManager.MovePanel(buttonPanel, static_cast<float>(x), static_cast<float>(y));
}

// Clears the glows on each call and lights the one under the pointer. Only the back is tested, and
// the backs don't overlap, so at most one squad matches. With no map, or for a squad that doesn't
// exist, the button stays unlit and can't be returned.
std::int16_t SquadPanel::UpdateSquadButtons() {
    std::int16_t result = -1;
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);
    const MapOrders* map = context.Map();
    for (std::int16_t b = 0; b < 4; ++b) {
        const SquadButton& button = buttons[b];
        panelManager.ShowImage(buttonPanel, button.backGlow, 0);
        panelManager.ShowImage(buttonPanel, button.cornerGlow, 0);
        const bool exists = map && map->Squad(b).exists != 0;
        if (exists && panelManager.HitTest(buttonPanel, button.back, static_cast<std::int16_t>(mx),
                                           static_cast<std::int16_t>(my))) {
            result = b;
            panelManager.ShowImage(buttonPanel, button.backGlow, 1);
            panelManager.ShowImage(buttonPanel, button.cornerGlow, 1);
        }
    }
    return result;
}

std::int16_t SquadPanel::PickActive() const {
    return setup.pickActive;
}

std::int16_t SquadPanel::Panel() const {
    return setup.sides[0].panel;
}
