// The squad panel over the map (the left side of the battle set-up with its own title and
// layout) and the four squad shortcut buttons beside the main popup menu.
#include <algorithm>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "strategy/StrategyMap.h"
#include "ui/PanelManager.h"

namespace {

constexpr std::int16_t SquadButtonPicture = 9189;
constexpr float SkillCaptionY[3] = {214, 237, 261};
constexpr float SkillPlateY[3] = {216, 238, 260};
// Entry value of the skill set-up screen: the command menu's squad panel.
constexpr std::int16_t EntrySquadPanel = 2;
// Places of the four buttons' backs and corners in their panel.
constexpr float ButtonBack[4][2] = {{22, 24}, {100, 24}, {22, 54}, {100, 54}};
constexpr float ButtonCorner[4][2] = {{76, 33}, {92, 33}, {76, 46}, {92, 46}};
constexpr int PickRed = 0, PickGreen = 64, PickBlue = 128;

bool PointerOn(std::int16_t panel, std::int16_t image) {
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);
    return panelManager.IsImageShown(panel, image) &&
           panelManager.HitTest(panel, image, static_cast<std::int16_t>(mx),
                                static_cast<std::int16_t>(my));
}

}  // namespace

void MapCommandMenu::ShowSquadPanel(std::int16_t squad) {
    pickActive = 0;
    pickedRow = pickSide = -1;
    hoveredRow[0] = -1;
    FillSquadPanel(squad);
    LayoutSquadPanel();
}

void MapCommandMenu::HideSquadPanel() {
    const std::int16_t p = sides[0].panel;
    panelManager.ShowImage(p, sides[0].marker, 0);
    panelManager.ShowImage(sides[1].panel, sides[1].marker, 0);
    panelManager.ShowPanel(p, 0);
    pickActive = 0;
    pickedRow = pickSide = -1;
}

void MapCommandMenu::PlaceSquadPanel(std::int32_t x, std::int32_t y) {
    MoveSquadPanel(x >= 320 ? 0 : 364, y >= 240 ? 16 : 144);
}

void MapCommandMenu::MoveSquadPanel(std::int32_t x, std::int32_t y) {
    squadPanelX = x;
    squadPanelY = y;
    panelManager.MovePanel(sides[0].panel, static_cast<float>(x), static_cast<float>(y));
}

void MapCommandMenu::SquadPanelPosition(std::int32_t& x, std::int32_t& y) const {
    panelManager.GetPanelPosition(sides[0].panel, x, y);
}

void MapCommandMenu::FillSquadPanelAt(std::int16_t squad, std::int16_t dx, std::int16_t dy) {
    hoveredSquad = squad;
    BattleSetupSide& side = sides[0];
    const std::int16_t p = side.panel;
    side.squad = squad;
    for (std::int16_t r = 0; r < 3; ++r)
        side.rows[r].character = std::max<std::int16_t>(0, gameState.SquadMember(squad, r));
    const std::int16_t middle = side.rows[1].character;
    const bool boss = middle > 0 && gameState.IsBoss(middle);
    panelManager.SetImagePosition(p, side.headerImages[4], 28.0f + dx, 90.0f + dy);
    panelManager.SetImagePosition(p, side.headerImages[0], 28.0f + dx, 30.0f + dy);
    panelManager.ShowImage(p, side.headerImages[4], boss ? 1 : 0);
    panelManager.ShowImage(p, side.headerImages[0], boss ? 0 : 1);
    for (std::int16_t r = 0; r < 3; ++r) {
        const std::int16_t c = side.rows[r].character;
        if (c <= 0) {
            ShowSetupMemberRow(0, r, 0);
            continue;
        }
        ShowSetupMemberRow(0, r, 1);
        SetMemberValues(0, r, c);
        if (r == 1 && boss) {
            for (std::int16_t g = 0; g < 3; ++g)
                ShowSkillRow(0, g, c, g, static_cast<std::int16_t>(4 * g));
        } else if (!boss) {
            ShowSkillRow(0, r, c, r, static_cast<std::int16_t>(4 * r));
        }
    }
    for (std::int16_t r = 0; r < 3; ++r)
        panelManager.SetImagePosition(p, side.skillImages[r], 68.0f + dx, SkillPlateY[r] + dy);
    RefreshPlates();
    ctx.canAct[MenuContext::CanActSquads] = CanTransferSquad(squad) ? 1 : 0;
}

void MapCommandMenu::LayoutSquadPanelAt(std::int16_t dx, std::int16_t dy) {
    LoadBattleSetupPictures();
    BattleSetupSide& side = sides[0];
    const std::int16_t p = side.panel;
    panelManager.SetOrnamentPicture(p, side.titleOrnament, 188, 34, 0, 124, setupSlot88);
    panelManager.SetOrnamentOffset(p, side.titleOrnament, dx, static_cast<std::int16_t>(dy - 14));
    for (std::int16_t h = 1; h <= 3; ++h) {
        panelManager.SetImagePosition(p, side.headerImages[h], 18.0f + dx,
                                      SkillCaptionY[h - 1] + dy);
        panelManager.ShowImage(p, side.headerImages[h], 1);
    }
    const std::int16_t middle = side.rows[1].character;
    const bool boss = middle > 0 && gameState.IsBoss(middle);
    for (std::int16_t r = 0; r < 3; ++r) {
        const BattleSetupRow& row = side.rows[r];
        const float ry = 60.0f * r + dy;
        panelManager.SetImagePosition(p, row.nameImage, 34.0f + dx, 36 + ry);
        panelManager.SetImagePosition(p, row.classImage, 32.0f + dx, 64 + ry);
        panelManager.SetImagePosition(p, row.typeImage, 201.0f + dx, 38 + ry);
        PlaceRowLabels(0, r, dx, dy);
        const bool shown = row.character > 0 && dx == 0;
        for (std::int16_t n : {row.nameImage, row.classImage, row.typeImage})
            panelManager.ShowImage(p, n, shown);
        for (std::int16_t d : {row.level, row.hitPoints, row.maxHitPoints})
            panelManager.ShowDigitLabel(d, shown, -1);
        bool skillShown = shown;
        if (boss)
            skillShown = gameState.CharacterSelectedSkill(middle, r) >= 0;
        else if (shown)
            skillShown = gameState.CharacterSelectedSkill(row.character, r) >= 0;
        panelManager.SetImagePosition(p, side.skillImages[r], 68.0f + dx, SkillPlateY[r] + dy);
        panelManager.ShowImage(p, side.skillImages[r], skillShown);
        for (std::int16_t d : {row.usesLeft, row.slash, row.maxUses})
            panelManager.ShowDigitLabel(d, skillShown, -1);
        panelManager.ShowImage(p, side.highlightImages[r], 0);
    }
    if (hoveredSquad >= 0 && gameState.SquadActed(hoveredSquad) != 0)
        SetSideMarker(0, 0);
    else if (hoveredSquad >= 0 && gameState.SquadFightsOn(hoveredSquad) != 0)
        SetSideMarker(1, 0);
    else
        SetSideMarker(-1, 0);
    panelManager.SetImagePosition(p, side.marker, 39, 282);
    for (std::int16_t n : {startButton, startGlow, cancelButton, cancelGlow})
        panelManager.ShowImage(p, n, 0);
    for (const CandidateSlot& slot : candidateSlots)
        for (std::int16_t n : {slot.label, slot.selected, slot.back})
            panelManager.ShowImage(p, n, 0);
    panelManager.SetImagePosition(p, squadPageButton, 157.0f + dx, 284.0f + dy);
    panelManager.SetImageColorOp(p, squadPageButton, host::gpu::ColorOpModulate);
    panelManager.SetImageColor(p, squadPageButton, 128, 128, 128);
    panelManager.ShowImage(p, squadPageButton, 1);
    panelManager.SetImagePosition(p, squadPageGlow, 157.0f + dx, 284.0f + dy);
    panelManager.ShowImage(p, squadPageGlow, 0);
    panelManager.LayoutFrame(p, 276, 336);
    panelManager.ShowPanel(p, 1);
}

std::int16_t MapCommandMenu::UpdateSquadPanelCommands() {
    BattleSetupSide& side = sides[0];
    const std::int16_t p = side.panel;
    const std::int16_t squad = hoveredSquad;
    panelManager.ShowImage(p, squadPageGlow, 0);
    std::int16_t row = SetupRowUnderPointer(0);
    if (pickActive == 0) {
        for (std::int16_t h : side.highlightImages) {
            panelManager.SetImageColor(p, h, 255, 255, 255);
            panelManager.ShowImage(p, h, 0);
        }
        if (row < 3 && side.rows[row].character > 0) {
            if (row != hoveredRow[0]) gameState.PlaySe(SeCursor);
            hoveredRow[0] = row;
            panelManager.RaiseImage(p, side.highlightImages[row]);
            panelManager.ShowImage(p, side.highlightImages[row], 1);
            if (gameState.IsButtonClicked(MouseLeft)) {
                gameState.PlaySe(SePick);
                panelManager.SetImageColor(p, side.highlightImages[row], PickRed, PickGreen,
                                           PickBlue);
                pickActive = 1;
                pickedRow = row;
                pickSide = 0;
                panelManager.SetImageColor(p, squadPageButton, 255, 255, 255);
                return 1;
            }
        } else {
            hoveredRow[0] = row;
        }
        return 0;
    }
    const bool swappable = squad >= 0 && squad <= 3;
    for (std::int16_t r = 0; r < 3; ++r) {
        if (r == pickedRow) continue;
        panelManager.SetImageColor(p, side.highlightImages[r], PickRed, PickGreen, PickBlue);
        panelManager.ShowImage(p, side.highlightImages[r], 0);
    }
    if (swappable && row < 3 && row != pickedRow) {
        if (row != hoveredRow[0]) gameState.PlaySe(SeCursor);
        panelManager.SetImageColor(p, side.highlightImages[row], 255, 255, 255);
        panelManager.ShowImage(p, side.highlightImages[row], 1);
    }
    hoveredRow[0] = row;
    const bool onPage = PointerOn(p, squadPageButton);
    panelManager.ShowImage(p, squadPageGlow, onPage ? 1 : 0);
    const std::int16_t member = side.rows[pickedRow].character;
    if (gameState.IsButtonClicked(MouseLeft)) {
        if (row < 3 && row != pickedRow && swappable) {
            gameState.PlaySe(SePick);
            panelManager.ShowImage(p, side.highlightImages[row], 0);
            panelManager.ShowImage(p, side.highlightImages[pickedRow], 0);
            gameState.AssignToSquad(squad, pickedRow, side.rows[row].character);
            gameState.AssignToSquad(squad, row, member);
            if (strategyMap) strategyMap->ReloadSquadMembers(squad);
            FillSquadPanel(squad);
            panelManager.SetImageColor(p, squadPageButton, 128, 128, 128);
            pickActive = 0;
            pickedRow = -1;
            return 0;
        }
        if (onPage) {
            gameState.PlaySe(SePick);
            // The map's working squads go back to the game first, so that the swap just made
            // and every other change of this phase survive the scene change.
            if (strategyMap) strategyMap->StoreSquads();
            gameState.SetFocusCharacter(member);
            gameState.SetScreenEntry(EntrySquadPanel);
            gameState.SetReturnScene(SceneStrategyMap);
            if (strategyMap) {
                strategyMap->ClearEventQueue();
                strategyMap->SaveEventQueue();
            }
            gameState.RequestScene(SceneSkillSetup, 0);
            return 1;
        }
        if (row == pickedRow) {
            gameState.SetReturnScene(SceneStrategyMap);
            if (strategyMap)
                strategyMap->RequestMode(MAP_MODE_LEAVE, SceneSkillSetup, -1, member,
                                         EntrySquadPanel);
            return 1;
        }
        CancelSquadPick();
        return 0;
    }
    if (gameState.IsButtonClicked(MouseRight) || gameState.IsKeyReleased(KeyEscape)) {
        CancelSquadPick();
        return 0;
    }
    return 1;
}

void MapCommandMenu::CancelSquadPick() {
    if (pickActive == 0) return;
    BattleSetupSide& side = sides[0];
    gameState.PlaySe(SeCancel);
    if (pickedRow >= 0 && pickedRow < 3)
        panelManager.ShowImage(side.panel, side.highlightImages[pickedRow], 0);
    panelManager.SetImageColor(side.panel, squadPageButton, 128, 128, 128);
    pickActive = 0;
    pickedRow = -1;
}

bool MapCommandMenu::CanTransferSquad(std::int16_t squad) const {
    if (strategyMap == nullptr || squad < 0 || squad >= MapSquad::PlayerCount) return false;
    const MapSquad& s = strategyMap->squads[squad];
    if (!s.exists || gameState.SquadActed(squad)) return false;
    const std::int16_t base = gameState.BaseAtNode(s.node);
    return base > 0 && gameState.HasKind10Or11Facility(base);
}

void MapCommandMenu::CreateSquadButtons() {
    squadButtonSlot = panelManager.LoadPictureSlot(SquadButtonPicture);
    squadButtonPanel = panelManager.CreatePanel();
    const std::int16_t p = squadButtonPanel;
    panelManager.SetMargins(p, 16, 16, 16, 16);
    auto image = [&](float cx, float cy, float w, float h, float x, float y) {
        const std::int16_t n = panelManager.AddImage(p, squadButtonSlot, cx, cy, w, h, 0);
        panelManager.SetImageAnchor(p, n, 1);
        panelManager.SetImagePosition(p, n, x, y);
        panelManager.ShowImage(p, n, 1);
        return n;
    };
    for (int b = 0; b < 4; ++b) {
        SquadButton& button = squadButtons[b];
        const float bx = ButtonBack[b][0], by = ButtonBack[b][1];
        button.back = image(0, 20, 66, 20, bx, by);
        button.backGlow = image(0, 0, 66, 20, bx, by);
        button.corner = image(66, 20, 22, 20, ButtonCorner[b][0], ButtonCorner[b][1]);
        button.cornerGlow = image(66, 0, 22, 20, ButtonCorner[b][0], ButtonCorner[b][1]);
        button.label = image(0, 40.0f + 20.0f * b, 66, 20, bx + (b % 2 ? 16 : 0), by);
    }
    panelManager.LayoutFrame(p, 190, 96);
    panelManager.MovePanel(p, 200, 200);
    panelManager.ShowPanel(p, 0);
}

void MapCommandMenu::ShowSquadButtons() {
    for (const SquadButton& b : squadButtons) {
        panelManager.ShowImage(squadButtonPanel, b.backGlow, 0);
        panelManager.ShowImage(squadButtonPanel, b.cornerGlow, 0);
    }
    panelManager.ShowPanel(squadButtonPanel, 1);
}

void MapCommandMenu::HideSquadButtons() {
    panelManager.ShowPanel(squadButtonPanel, 0);
}

void MapCommandMenu::PlaceSquadButtons(std::int32_t x, std::int32_t y) {
    panelManager.MovePanel(squadButtonPanel, static_cast<float>(x), static_cast<float>(y));
}

std::int16_t MapCommandMenu::UpdateSquadButtons() {
    std::int16_t result = -1;
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);
    for (std::int16_t b = 0; b < 4; ++b) {
        const SquadButton& button = squadButtons[b];
        panelManager.ShowImage(squadButtonPanel, button.backGlow, 0);
        panelManager.ShowImage(squadButtonPanel, button.cornerGlow, 0);
        const bool exists = strategyMap && strategyMap->squads[b].exists != 0;
        if (exists &&
            panelManager.HitTest(squadButtonPanel, button.back, static_cast<std::int16_t>(mx),
                                 static_cast<std::int16_t>(my))) {
            result = b;
            panelManager.ShowImage(squadButtonPanel, button.backGlow, 1);
            panelManager.ShowImage(squadButtonPanel, button.cornerGlow, 1);
        }
    }
    return result;
}
