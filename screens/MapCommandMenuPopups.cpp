// The popup command menus of the map command menu: which menu opens where the
// player clicked, their items, the rules that grey items out, and what each item does.
#include <algorithm>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "game/GameState.h"
#include "game/ScreenEntry.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuScreens.h"
#include "strategy/MapOrders.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/UiServices.h"

namespace {

// Confirmation messages: end the phase, back to the title.
constexpr std::int16_t ConfirmEndPhase = 5, ConfirmTitle = 0;
// popupDialog: which question is up.
constexpr std::int16_t DialogEndPhase = 1, DialogTitle = 2;
// A gap row adds height but no images, so item indices run behind row numbers: in the main menu
// cell 8 sits in row 7 but is item 6.
constexpr std::int16_t Gap = -1;
constexpr int MaxRows = 10;
constexpr float MenuWidth = 140, RowStep = 30, RowTop = 24;
// The rows of each menu: a text cell of the menu picture, or a gap.
constexpr std::int16_t MenuRows[MapCommandMenu::MenuCount][MaxRows] = {
    {4, 5, 18, 6, 7, 22, Gap, 8, 9},
    {13, 6, Gap, 8, 9},
    {4, 10, Gap, 9},
    {5, 11, Gap, 9},
    {12, 14, 15, 16, 17, Gap, 27, 25, Gap, 9},
    {19, 20, 21, 26, 29, Gap, 23, 28, 9},
    {4, 10, 18, Gap, 9},
    {24, 5, Gap, 9},
};
// Row counts include the gaps. Shorter rows of MenuRows are padded with 0, which is not Gap, so a
// loop over them must stop at this count.
constexpr std::int16_t RowCounts[MapCommandMenu::MenuCount] = {9, 5, 4, 4, 10, 9, 5, 4};
// Cells of the menu picture by cell number: x, y, width, height (1 the hovered item's back, 2
// the normal back, 4.. the texts).
constexpr float Cells[30][4] = {
    {0, 0, 0, 0},       {0, 200, 100, 28}, {100, 200, 100, 28}, {0, 0, 0, 0},
    {0, 0, 50, 20},     {0, 20, 50, 20},   {0, 40, 50, 20},     {0, 60, 50, 20},
    {0, 80, 50, 20},    {0, 100, 50, 20},  {0, 120, 50, 20},    {0, 140, 50, 20},
    {50, 0, 90, 20},    {50, 20, 90, 20},  {50, 40, 90, 20},    {50, 60, 90, 20},
    {50, 80, 90, 20},   {50, 100, 90, 20}, {50, 120, 90, 20},   {140, 0, 66, 20},
    {140, 20, 66, 20},  {140, 40, 66, 20}, {0, 160, 50, 20},    {178, 228, 78, 20},
    {0, 180, 50, 20},   {140, 60, 90, 20}, {140, 80, 90, 20},   {140, 100, 90, 20},
    {140, 120, 90, 20}, {50, 178, 66, 20},
};
constexpr std::int16_t CellHovered = 1, CellNormal = 2;
// The items of each menu, top down.
enum MainItem : std::int16_t {
    // The values are item indices with gaps left out, so their order must follow the text cells of
    // MenuRows. Range tests such as i <= MainTransfer depend on it too.
    MainFacilities,
    MainUnits,
    MainTransfer,
    MainFormation,
    MainInformation,
    MainEndPhase,
    MainSystem,
    MainClose,
};
enum BattleItem : std::int16_t { BattleStart, BattleFormation, BattleSystem, BattleClose };
enum FacilitiesItem : std::int16_t { FacilitiesBuild, FacilitiesDemolish, FacilitiesBack };
enum UnitsItem : std::int16_t { UnitsTraining, UnitsRelease, UnitsBack };
enum InformationItem : std::int16_t {
    InformationBases,
    InformationUnits,
    InformationFacilities,
    InformationCrews,
    InformationCourses,
    InformationStage,
    InformationReplays,
    InformationBack,
};
enum SystemItem : std::int16_t {
    SystemSave,
    SystemLoad,
    SystemOptions,
    SystemWindow,
    SystemView,
    SystemTitle,
    SystemQuit,
    SystemBack,
};
// Build, demolish and transfer must stay 0 to 2: ItemRefused tests them as a range and
// RunBaseMenuItem uses them as a table index.
enum BaseItem : std::int16_t { BaseBuild, BaseDemolish, BaseTransfer, BaseClose };
enum SquadItem : std::int16_t { SquadMove, SquadTraining, SquadClose };

// Frame height for a number of rows, gaps included: 9 rows give 312, 4 rows give 162.
float MenuHeight(int rows) {
    return RowStep * static_cast<float>(rows) + 42;
}

// The highlight is made by pointing the existing back image at another cell, so whoever sets the
// hovered cell must also set the normal one back.
void SetBackCell(std::int16_t panel, std::int16_t image, std::int16_t slot, std::int16_t cell) {
    const auto& c = Cells[cell];
    panelManager.SetImagePicture(panel, image, slot, c[0], c[1], c[2], c[3]);
}

}  // namespace

// Builds all eight panels once from one shared picture slot and leaves them hidden; opening and
// closing later only show and hide them. While thirdItemsShown is 0, the main and base menus are
// laid out one row shorter, without room for their third item.
void MapCommandMenu::CreatePopupMenus() {
    menuSlot = panelManager.LoadPictureSlot(MenuPicture);
    for (int m = 0; m < MenuCount; ++m) menuItemCount[m] = RowCounts[m];
    for (std::int16_t m = 0; m < MenuCount; ++m) {
        PopupMenu& menu = menus[m];
        menu.panel = panelManager.CreatePanel();
        panelManager.RaisePanelFrame(menu.panel);
        float y = RowTop;
        std::int16_t items = 0;
        const bool shortMenu = (m == MenuMain || m == MenuBase) && thirdItemsShown == 0;
        for (int k = 0; k < RowCounts[m]; ++k) {
            const std::int16_t cell = MenuRows[m][k];
            // A gap skips the images but still reaches the row step below, which leaves the empty
            // space.
            if (cell != Gap && items < PopupMenu::MaxItems) {
                const auto& b = Cells[CellNormal];
                const auto& t = Cells[cell];
                menu.backImages[items] =
                    panelManager.AddImage(menu.panel, menuSlot, b[0], b[1], b[2], b[3], 0);
                panelManager.SetImageAnchor(menu.panel, menu.backImages[items], 1);
                panelManager.SetImagePosition(menu.panel, menu.backImages[items], 20, y);
                menu.textImages[items] =
                    panelManager.AddImage(menu.panel, menuSlot, t[0], t[1], t[2], t[3], 0);
                panelManager.SetImageAnchor(menu.panel, menu.textImages[items], 1);
                panelManager.SetImagePosition(menu.panel, menu.textImages[items], 22, y + 2);
                ++items;
            }
            // In a short menu the third row takes no height, so the next row starts at the same y.
            // In the main menu items 2 and 3 both lie at 84, and item 2 stays hidden.
            if (!(k == 2 && shortMenu)) y += RowStep;
        }
        menu.hovered = menu.keyIndex = -1;
        panelManager.LayoutFrame(menu.panel, MenuWidth,
                                 MenuHeight(shortMenu ? RowCounts[m] - 1 : RowCounts[m]));
        panelManager.ShowShadow(menu.panel, 0);
        panelManager.ShowPanel(menu.panel, 0);
        menu.imageCount = items;
    }
}

// Grows the main and base menus from the short layout to the full one. It must run once only,
// because the main menu's items are moved relative to where they are; a second call would push
// them down another 30.
void MapCommandMenu::RelayoutThirdItems() {
    PopupMenu& base = menus[MenuBase];
    panelManager.LayoutFrame(base.panel, MenuWidth, MenuHeight(5));
    // The close item moves from 114 to 144, its place in the full layout: row 4 at 24 + 4 * 30.
    // The text lies 2 lower, as at creation.
    panelManager.SetImagePosition(base.panel, base.backImages[3], 20, 144);
    panelManager.SetImagePosition(base.panel, base.textImages[3], 22, 146);
    PopupMenu& main = menus[MenuMain];
    panelManager.LayoutFrame(main.panel, MenuWidth, MenuHeight(9));
    // The items below the third one make room for it, for example item 3 goes from 84 to 114.
    for (int i = 3; i <= 7; ++i) {
        panelManager.MoveImageBy(main.panel, main.backImages[i], 0, RowStep);
        panelManager.MoveImageBy(main.panel, main.textImages[i], 0, RowStep);
    }
}

// Shows a menu's panel and items but leaves ctx.menuMode alone; the caller sets that to route
// input to the menu. Tints are not refreshed here either, they come from EnterPopupMenus. An index
// outside the eight menus is ignored.
void MapCommandMenu::OpenMenu(std::int16_t m) {
    if (m < 0 || m >= MenuCount) return;
    // The flag is set together with the relayout, which keeps the relative moves from being
    // repeated, and before the loop below, so the third item already shows at this opening.
    if (thirdItemsShown == 0 && gameState.OwnedBasesHaveKinds10And11()) {
        thirdItemsShown = 1;
        RelayoutThirdItems();
    }
    PopupMenu& menu = menus[m];
    for (std::int16_t i = 0; i < menu.imageCount; ++i) {
        const bool hidden = i == 2 && (m == MenuMain || m == MenuBase) && thirdItemsShown == 0;
        panelManager.ShowImage(menu.panel, menu.backImages[i], hidden ? 0 : 1);
        panelManager.ShowImage(menu.panel, menu.textImages[i], hidden ? 0 : 1);
    }
    panelManager.ShowPanel(menu.panel, 1);
}

// Hides a menu and forgets its highlight. It may be called for a menu that is already hidden, as
// LeavePopupMenus does for all eight.
void MapCommandMenu::CloseMenu(std::int16_t m) {
    if (m < 0 || m >= MenuCount) return;
    PopupMenu& menu = menus[m];
    for (std::int16_t i = 0; i < menu.imageCount; ++i) {
        panelManager.ShowImage(menu.panel, menu.backImages[i], 0);
        panelManager.ShowImage(menu.panel, menu.textImages[i], 0);
    }
    // The back cell has to be restored before hovered is cleared; afterwards nothing would know
    // which item still carries the highlighted picture at the next opening.
    if (menu.hovered >= 0 && menu.hovered < menu.imageCount)
        SetBackCell(menu.panel, menu.backImages[menu.hovered], menuSlot, CellNormal);
    menu.hovered = menu.keyIndex = -1;
    panelManager.ShowPanel(menu.panel, 0);
}

// Closes every menu, not just the one in ctx.menuMode, because a submenu is opened over a parent
// that stays shown.
void MapCommandMenu::LeavePopupMenus() {
    for (std::int16_t m = 0; m < MenuCount; ++m) CloseMenu(m);
    HideStatusPanel();
    Squad().HideSquadButtons();
}

// Only tints the text: 255 leaves its colour as it is, 128 halves it. It does not block the item;
// UpdatePopupMenus asks ItemRefused again when the pointer reaches it.
void MapCommandMenu::SetMenuItemEnabled(std::int16_t m, std::int16_t item, std::int16_t enabled) {
    if (m < 0 || m >= MenuCount || item < 0 || item >= menus[m].imageCount) return;
    const std::int16_t image = menus[m].textImages[item];
    panelManager.SetImageColorOp(menus[m].panel, image, host::gpu::ColorOpModulate);
    const int tint = enabled ? 255 : 128;
    panelManager.SetImageColor(menus[m].panel, image, tint, tint, tint);
}

// Looks through the player squads only. The base > 0 test keeps 0 and negative numbers, which
// stand for no base, from matching a squad that is on no base's node.
bool MapCommandMenu::HasDeployedSquadAt(std::int16_t base) const {
    if (strategyMap == nullptr) return false;
    for (std::int16_t s = 0; s < MapSquad::PlayerCount; ++s) {
        const MapSquad& squad = strategyMap->Squad(s);
        if (squad.exists && squad.deployed && gameState.BaseAtNode(squad.node) == base && base > 0)
            return true;
    }
    return false;
}

// The one place for the rules, used both to grey items and to refuse them under the pointer. The
// tests run from general to particular: bad indices are refused, the last item is allowed, then
// the command limit applies, then the rules of each menu. An item that no rule names is allowed.
bool MapCommandMenu::ItemRefused(std::int16_t m, std::int16_t i) const {
    if (m < 0 || m >= MenuCount || i < 0 || i >= menus[m].imageCount) return true;
    // The last item is the close or back entry, so a way out stays open even under a command
    // limit. This must come before the limit tests.
    if (i == menus[m].imageCount - 1) return false;  // the last item is never refused
    const std::int16_t limit = gameState.CommandMenuLimit();
    // Limit 2 takes away building and base work and the release of units, but leaves training and
    // the squad menu's items to the rules below.
    if (limit == 2 &&
        ((m == MenuMain && i == MainFacilities) || (m == MenuUnits && i == UnitsRelease) ||
         (m == MenuBase && i <= BaseTransfer)))
        return true;
    // Limit 1 refuses the first three main items, squad training and the first three base items;
    // moving a squad is still possible.
    if (limit == 1 &&
        ((m == MenuMain && i <= MainTransfer) || (m == MenuSquad && i == SquadTraining) ||
         (m == MenuBase && i <= BaseTransfer)))
        return true;
    // Move and training both need a player squad that has not acted yet. The index is checked
    // first, since hoveredSquad may be -1 or a squad beyond the player's range.
    if (m == MenuSquad && i <= SquadTraining)
        return hoveredSquad < 0 || hoveredSquad >= MapSquad::PlayerCount ||
               gameState.SquadActed(hoveredSquad) != 0;
    if (m == MenuBase && i <= BaseTransfer) {
        const std::int16_t b = gameState.BaseAtNode(hoveredLocation);
        // No base, or one the player does not own, refuses build, demolish and transfer alike, so
        // the lines below can count on an owned base.
        if (b <= 0 || gameState.IsBaseOwned(b) == 0) return true;
        // Building needs at least 2 free capacity and no order at the base: with 1 left the item
        // is refused even when no order exists.
        if (i == BaseBuild)
            return !(gameState.BaseFreeCapacity(b) >= 2 && gameState.BaseHasOrder(b) == 0);
        if (i == BaseDemolish) return gameState.FacilityCount(b) == 0;
        // Transfer needs three things: a kind 10 or 11 facility here, a deployed player squad
        // here, and owned bases that have both kinds.
        return !(gameState.HasKind10Or11Facility(b) && HasDeployedSquadAt(b)) ||
               gameState.OwnedBasesHaveKinds10And11() == 0;
    }
    if (m == MenuSystem && i <= SystemLoad) return gameState.ForcedBattle() != 0;
    // releaseAvailable is worked out in EnterPopupMenus and must be set before the units menu is
    // tinted.
    if (m == MenuUnits && i == UnitsRelease) return releaseAvailable == 0;
    if (m == MenuMain && i == MainTransfer) return gameState.OwnedBasesHaveKinds10And11() == 0;
    return false;
}

// Chooses the menu from what the map shows. A squad panel comes first, then a forced battle, then
// the main menu when no location panel with a base is up, and otherwise the base menu. Submenus
// reachable from the opened menu are tinted here as well, since OpenMenu does not do it.
void MapCommandMenu::EnterPopupMenus() {
    // A question left over from an earlier opening would make UpdatePopupMenus wait for an answer
    // and ignore the menu.
    popupDialog = 0;
    for (PopupMenu& menu : menus) menu.hovered = menu.keyIndex = -1;
    // The location and squad are copied now, so that the rules and commands keep working on what
    // the menu was opened on while the pointer moves over the items.
    if (strategyMap) {
        hoveredLocation = strategyMap->HoveredLocation();
        hoveredSquad = strategyMap->HoveredSquad();
    }
    const bool locationPanel = strategyMap && strategyMap->IsLocationPanelShown();
    // Without a location panel the base is -1, which leads to the main menu even if the pointer is
    // over a base.
    const std::int16_t base = locationPanel ? gameState.BaseAtNode(hoveredLocation) : -1;
    const std::int16_t limit = gameState.CommandMenuLimit();
    auto tintAll = [&](std::int16_t m) {
        for (std::int16_t i = 0; i < menus[m].imageCount; ++i)
            SetMenuItemEnabled(m, i, ItemRefused(m, i) ? 0 : 1);
    };
    if (strategyMap && strategyMap->IsSquadPanelShown()) {
        ctx.menuMode = MenuSquad;
        OpenMenu(MenuSquad);
        tintAll(MenuSquad);
    } else if (gameState.ForcedBattle()) {
        ctx.menuMode = MenuBattle;
        OpenMenu(MenuBattle);
        // The battle menu has no refusal rules of its own, but its system submenu does: save and
        // load are refused during a forced battle.
        tintAll(MenuSystem);
    } else if (base <= 0) {
        ctx.menuMode = MenuMain;
        OpenMenu(MenuMain);
        // Found before tintAll(MenuUnits), whose release item depends on it. One releasable
        // character in play is enough; both ends of the range are included.
        releaseAvailable = 0;
        for (std::int16_t c = TrainingRules::FirstReleasable; c <= TrainingRules::RosterSize; ++c)
            if (gameState.CharacterInPlay(c) != 0) releaseAvailable = 1;
        (void)limit;
        tintAll(MenuSystem);
        tintAll(MenuMain);
        tintAll(MenuUnits);
        // The squad buttons and the status panel go to the side away from the menu: menuX 400 puts
        // them at 0, menuX 100 at 449 and 500. PlaceMenus must therefore have run before this.
        const std::int32_t side = menuX >= 320 ? 0 : 1;
        Squad().PlaceSquadButtons(side ? 449 : 0, 383);
        Squad().ShowSquadButtons();
        PlaceStatusPanel(side ? 500 : 0, 0);
        ShowStatusPanel();
    } else {
        ctx.menuMode = MenuBase;
        OpenMenu(MenuBase);
        tintAll(MenuBase);
    }
}

// One frame of the menu named by ctx.menuMode; parents that are still shown get no input. A
// pending question comes first, then keys, the item under the pointer, the right click, the
// handling when no item is hit, and last the choice of an item.
void MapCommandMenu::UpdatePopupMenus() {
    const std::int16_t m = ctx.menuMode;
    // MenuDemolish is 8 and has no panel, so that mode ends here before menus is indexed.
    if (m < 0 || m >= MenuCount) return;
    PopupMenu& menu = menus[m];
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);
    UpdatePlayTime();

    // While a question is up the menu takes no other input. Result 1 carries it out, -1 drops it
    // and the menu goes on; any other value means waiting another frame.
    if (popupDialog == DialogEndPhase || popupDialog == DialogTitle) {
        const std::int16_t result = confirmDialog.GetResult();
        if (result == 1) {
            // Kept in a local because popupDialog is cleared before the answer is acted on.
            const std::int16_t dialog = popupDialog;
            popupDialog = 0;
            CloseMenu(MenuMain);
            Close();
            if (strategyMap) {
                if (dialog == DialogEndPhase)
                    strategyMap->EndPhaseByPlayer();
                else
                    strategyMap->LeaveMap(SceneTitle, -1);
            }
        } else if (result == -1) {
            popupDialog = 0;
        }
        return;
    }

    // The keyboard selects by moving the mouse pointer onto the item. The pointer position was
    // read earlier in this frame, so the highlight follows on the next one, through the same hit
    // test as the mouse.
    auto warpTo = [&](std::int16_t k) {
        float x = 0, y = 0;
        panelManager.GetImageScreenPosition(menu.panel, menu.backImages[k], x, y);
        gameState.SetMousePosition(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    };
    const bool shortMenu = (m == MenuMain || m == MenuBase) && thirdItemsShown == 0;
    if (gameState.IsKeyTyped(KeyDown)) {
        // With nothing selected keyIndex is -1 and the down key goes to item 0. In a short menu it
        // steps from 1 to 3 over the hidden item, and at the last item it stays put, without
        // wrapping.
        std::int16_t k = static_cast<std::int16_t>(menu.keyIndex + 1);
        if (shortMenu && k == 2) k = 3;
        if (k < menu.imageCount) warpTo(k);
    } else if (gameState.IsKeyTyped(KeyUp)) {
        // Clamped at 0, which also covers the unselected -1. In a short menu the step up from 3
        // lands on 1.
        std::int16_t k = static_cast<std::int16_t>(std::max(menu.keyIndex - 1, 0));
        if (shortMenu && k == 2) k = 1;
        warpTo(k);
    }

    std::int16_t under = -1;
    for (std::int16_t i = 0; i < menu.imageCount; ++i) {
        // In the short main menu the hidden item 2 lies exactly on item 3. The shown test keeps it
        // from being hit first, which would make item 3 unreachable.
        if (panelManager.HitTest(menu.panel, menu.backImages[i], static_cast<std::int16_t>(mx),
                                 static_cast<std::int16_t>(my)) &&
            panelManager.IsImageShown(menu.panel, menu.backImages[i])) {
            under = i;
            break;
        }
    }
    // Only a change of item gets here, so the sound plays once per item. A refused item is turned
    // into -1 and then handled like empty space, so it gets no highlight and cannot be chosen.
    if (under != -1 && under != menu.hovered) {
        menu.keyIndex = under;
        if (ItemRefused(m, under)) {
            under = -1;
        } else {
            gameState.PlaySe(SeCursor);
            SetBackCell(menu.panel, menu.backImages[under], menuSlot, CellHovered);
            if (menu.hovered >= 0)
                SetBackCell(menu.panel, menu.backImages[menu.hovered], menuSlot, CellNormal);
            menu.hovered = under;
        }
    }

    // With a member of the squad panel picked, the right click cancels the pick wherever the
    // pointer stands, and the squad menu stays.
    if (m == MenuSquad && Squad().PickActive() != 0 && gameState.IsButtonClicked(MouseRight)) {
        Squad().CancelSquadPick();
        return;
    }
    if (frameCount > 5 && gameState.IsButtonClicked(MouseRight)) {
        gameState.PlaySe(SeCancel);
        CloseMenu(m);
        // The main, battle and squad menus close the whole layer. Submenus only hand ctx.menuMode
        // back to their parent, which was never hidden, so it needs no OpenMenu.
        switch (m) {
            case MenuMain:
            case MenuBattle:
            case MenuSquad:
                Close();
                break;
            case MenuBase:
                ChangeState(MenuState::Closed, Leaving::RunLeave, false);
                break;
            case MenuSystem:
                // The system menu has two possible parents, and the forced battle flag that chose
                // the first menu tells which one opened it.
                ctx.menuMode = gameState.ForcedBattle() ? MenuBattle : MenuMain;
                break;
            default:
                ctx.menuMode = MenuMain;
                break;
        }
        return;
    }

    // With the pointer on no usable item, the highlight is dropped and the panels beside the menu
    // get their turn: squad buttons for the main menu, location icons for the base menu, member
    // commands for the squad menu.
    if (under == -1) {
        if (menu.hovered >= 0)
            SetBackCell(menu.panel, menu.backImages[menu.hovered], menuSlot, CellNormal);
        menu.hovered = menu.keyIndex = -1;
        if (m == MenuMain) {
            const std::int16_t squad = Squad().UpdateSquadButtons();
            if (squad >= 0 && gameState.IsButtonClicked(MouseLeft) && strategyMap) {
                gameState.PlaySe(SeDone);
                strategyMap->FocusSquad(squad);
            }
        }
        if (m == MenuBase) Location().UpdateLocationIcons();
        // A left click on the squad itself works as a shortcut for the move item, under the same
        // condition that it is a player squad which has not acted.
        if (m == MenuSquad && frameCount > 1 && strategyMap && hoveredSquad >= 0 &&
            hoveredSquad < MapSquad::PlayerCount && gameState.SquadActed(hoveredSquad) == 0 &&
            gameState.IsButtonClicked(MouseLeft)) {
            float point[2] = {};
            strategyMap->CursorMapPoint(point);
            // The click counts only if the squad found at that map point is the one the menu was
            // opened on, not another one nearby.
            if (strategyMap->SquadAtPoint(point[0], point[1]) == hoveredSquad) {
                gameState.PlaySe(SePick);
                CloseMenu(MenuSquad);
                Close();
                strategyMap->StartPlayerMove(hoveredSquad);
                // The menu is closed by now, so the squad panel's commands must not run in this
                // frame.
                return;
            }
        }
        if (m == MenuSquad) Squad().UpdateSquadPanelCommands();
        return;
    }
    if (frameCount > 5 &&
        (gameState.IsButtonClicked(MouseLeft) || gameState.IsKeyReleased(KeyEnter))) {
        gameState.PlaySe(SePick);
        RunMenuItem(m, under);
    }
}

// Passes the item to its menu's handler without asking ItemRefused; a caller has to check that
// first, as UpdatePopupMenus does when the pointer reaches an item.
void MapCommandMenu::RunMenuItem(std::int16_t m, std::int16_t item) {
    switch (m) {
        case MenuMain:
            RunMainMenuItem(item);
            break;
        case MenuBattle:
            RunBattleMenuItem(item);
            break;
        case MenuFacilities:
            RunFacilitiesMenuItem(item);
            break;
        case MenuUnits:
            RunUnitsMenuItem(item);
            break;
        case MenuInformation:
            RunInformationMenuItem(item);
            break;
        case MenuSystem:
            RunSystemMenuItem(item);
            break;
        case MenuBase:
            RunBaseMenuItem(item);
            break;
        case MenuSquad:
            RunSquadMenuItem(item);
            break;
        default:
            break;
    }
}

namespace {

// Leaves the map for the squad formation screen, with the squads and the queue stored.
void LeaveForSquadFormation(MapOrders* map) {
    // The callers have already closed the menu, so without a map the only effect is that it goes
    // away.
    if (map == nullptr) return;
    map->StoreSquads();
    gameState.SetScreenEntry(EntryFormation);
    gameState.SetReturnScene(SceneStrategyMap);
    // Cleared before it is saved, so that the saved queue is the cleared one.
    map->ClearEventQueue();
    map->SaveEventQueue();
    map->RequestMode(MAP_MODE_LEAVE, SceneSquadFormation, -1, -1, -1);
}

}  // namespace

// Submenus open over the main menu, which stays shown. The change of ctx.menuMode is what moves
// the input over to them.
void MapCommandMenu::RunMainMenuItem(std::int16_t item) {
    switch (item) {
        case MainFacilities:
            OpenMenu(MenuFacilities);
            ctx.menuMode = MenuFacilities;
            break;
        case MainUnits:
            OpenMenu(MenuUnits);
            ctx.menuMode = MenuUnits;
            break;
        case MainTransfer:
            // The base list's entry reads the step.
            ctx.transferStep = 1;
            OpenScreen(MenuState::TransferBases);
            break;
        case MainFormation:
            CloseMenu(MenuMain);
            Close();
            LeaveForSquadFormation(strategyMap);
            break;
        case MainInformation:
            OpenMenu(MenuInformation);
            ctx.menuMode = MenuInformation;
            break;
        case MainEndPhase:
            // Only asks the question. The answer is collected by UpdatePopupMenus in later frames,
            // which ends the phase on a yes.
            popupDialog = DialogEndPhase;
            confirmDialog.Open(ConfirmEndPhase, 0);
            break;
        case MainSystem:
            OpenMenu(MenuSystem);
            ctx.menuMode = MenuSystem;
            break;
        case MainClose:
            CloseMenu(MenuMain);
            Close();
            break;
        default:
            break;
    }
}

void MapCommandMenu::RunBattleMenuItem(std::int16_t item) {
    switch (item) {
        case BattleStart:
            CloseMenu(MenuMain);
            Close();
            if (strategyMap) strategyMap->RequestMode(MAP_MODE_BATTLE_SETUP, -1, -1, -1, -1);
            break;
        case BattleFormation:
            CloseMenu(MenuMain);
            Close();
            LeaveForSquadFormation(strategyMap);
            break;
        case BattleSystem:
            // The battle menu stays shown underneath, so the right click in the system menu can
            // return to it by changing the mode alone.
            OpenMenu(MenuSystem);
            ctx.menuMode = MenuSystem;
            break;
        case BattleClose:
            CloseMenu(MenuMain);
            Close();
            break;
        default:
            break;
    }
}

bool MapCommandMenu::OpenScreen(MenuState state) {
    if (!ScreenBuilt(state)) {
        const int s = StateIndex(state);
        // The index is checked before it reaches reportedMissing, and the flag keeps repeated
        // clicks from filling the trace.
        if (s >= 0 && s < StateCount && reportedMissing[s] == 0) {
            reportedMissing[s] = 1;
            DebugTrace("MapCommandMenu: menu state %d has no screen; the popup menu stays\n", s);
        }
        return false;
    }
    // Leaving with RunLeave makes the popup screen close its menus, and false keeps the left
    // state's saved scroll.
    ChangeState(state, Leaving::RunLeave, false);
    return true;
}

void MapCommandMenu::RunFacilitiesMenuItem(std::int16_t item) {
    switch (item) {
        case FacilitiesBuild:
            OpenScreen(MenuState::Bases);
            break;
        case FacilitiesDemolish:
            // Build and demolish share the base list, and ctx.menuMode is what tells them apart.
            // It changes only if the list can open: otherwise the popups would stay in mode 8,
            // where UpdatePopupMenus returns at once and no item could be chosen.
            if (ScreenBuilt(MenuState::Bases)) ctx.menuMode = MenuDemolish;
            OpenScreen(MenuState::Bases);
            break;
        case FacilitiesBack:
            CloseMenu(ctx.menuMode);
            ctx.menuMode = MenuMain;
            break;
        default:
            break;
    }
}

void MapCommandMenu::RunUnitsMenuItem(std::int16_t item) {
    switch (item) {
        case UnitsTraining:
            OpenScreen(MenuState::UnitList);
            break;
        case UnitsRelease:
            OpenScreen(MenuState::ReleaseList);
            break;
        case UnitsBack:
            CloseMenu(ctx.menuMode);
            ctx.menuMode = MenuMain;
            break;
        default:
            break;
    }
}

void MapCommandMenu::RunInformationMenuItem(std::int16_t item) {
    switch (item) {
        case InformationBases:
            OpenScreen(MenuState::BaseOverview);
            break;
        // The same list as for training; the mode stays MenuInformation here and MenuUnits there,
        // which is the only difference between the two calls.
        case InformationUnits:
            OpenScreen(MenuState::UnitList);
            break;
        case InformationFacilities:
            // The old selection is cleared before the screen is entered, and only if it exists, so
            // a refused opening changes nothing in the context.
            if (ScreenBuilt(MenuState::FacilityKinds)) {
                ctx.selectedCrew = 0;
                ctx.selectedBase = -1;
            }
            OpenScreen(MenuState::FacilityKinds);
            break;
        case InformationCrews:
            OpenScreen(MenuState::BuildCrews);
            break;
        case InformationCourses:
            OpenScreen(MenuState::TrainingCourses);
            break;
        case InformationStage:
            if (strategyMap) {
                const std::int16_t stage = gameState.StageNumber();
                // Queues two pictures and then the turn event; stage 4 gives the picture numbers 5
                // and 105.
                strategyMap->PushEvent(MAP_MODE_PICTURE, static_cast<std::int16_t>(stage + 1), -1,
                                       -1, -1);
                strategyMap->PushEvent(MAP_MODE_PICTURE, static_cast<std::int16_t>(stage + 101), -1,
                                       -1, -1);
                strategyMap->PushEvent(MAP_MODE_TURN, -1, -1, -1, -1);
            }
            CloseMenu(MenuMain);
            Close();
            // Started only after the menu has closed, so the first queued event does not run under
            // an open menu.
            if (strategyMap) strategyMap->RunNextEvent();
            break;
        case InformationReplays:
            OpenScreen(MenuState::ReplayList);
            break;
        case InformationBack:
            CloseMenu(ctx.menuMode);
            ctx.menuMode = MenuMain;
            break;
        default:
            break;
    }
}

void MapCommandMenu::RunSystemMenuItem(std::int16_t item) {
    switch (item) {
        case SystemSave:
            StartSaveLoad(true);
            break;
        case SystemLoad:
            StartSaveLoad(false);
            break;
        case SystemOptions:
            CloseMenu(MenuMain);
            Close();
            if (strategyMap) {
                strategyMap->StoreSquads();
                // The map is named as the scene to come back to, and its squads are stored first
                // because the map scene is being left.
                gameState.SetReturnScene(SceneStrategyMap);
                strategyMap->ClearEventQueue();
                strategyMap->SaveEventQueue();
                strategyMap->RequestMode(MAP_MODE_LEAVE, SceneOptions, -2, -1, -1);
            }
            break;
        case SystemWindow:
            // Only posts a request, and the menu stays open.
            application.PostToggleRequest();
            break;
        case SystemView:
            if (strategyMap) strategyMap->ToggleView();
            CloseMenu(MenuMain);
            Close();
            break;
        case SystemTitle:
            popupDialog = DialogTitle;
            confirmDialog.Open(ConfirmTitle, 0);
            break;
        case SystemQuit:
            // This question does not use popupDialog, so UpdatePopupMenus does not wait for its
            // answer.
            gameState.OpenQuitDialog();
            break;
        case SystemBack:
            CloseMenu(ctx.menuMode);
            ctx.menuMode = MenuMain;
            break;
        default:
            break;
    }
}

void MapCommandMenu::RunBaseMenuItem(std::int16_t item) {
    // Build, demolish and transfer lead to the screens of the base the menu opened on.
    static constexpr MenuState Screens[3] = {MenuState::BuildCrews, MenuState::DemolishList,
                                             MenuState::SquadsAtBase};
    if (item >= BaseBuild && item <= BaseTransfer) {
        // Checked ahead of the location panel: with no screen to go to, OpenScreen only writes its
        // trace, and the panel stays beside the menu.
        if (!ScreenBuilt(Screens[item])) {
            OpenScreen(Screens[item]);
            return;
        }
        ctx.menuMode = MenuBase;
        Location().HideLocationPanel();
        OpenScreen(Screens[item]);
    } else if (item == BaseClose) {
        CloseMenu(MenuBase);
        Close();
    }
}

void MapCommandMenu::RunSquadMenuItem(std::int16_t item) {
    switch (item) {
        case SquadMove:
            CloseMenu(MenuSquad);
            Close();
            if (strategyMap) strategyMap->StartPlayerMove(hoveredSquad);
            break;
        case SquadTraining:
            // The unit list is shared with two other menus, so the squad mode is set before it
            // opens.
            if (ScreenBuilt(MenuState::UnitList)) ctx.menuMode = MenuSquad;
            OpenScreen(MenuState::UnitList);
            break;
        case SquadClose:
            CloseMenu(MenuSquad);
            Close();
            break;
        default:
            break;
    }
}

// Places all eight panels for one point, whichever menu opens later. Heights are taken from the
// full row counts even while the third items are hidden, so a menu that grows later still fits.
void MapCommandMenu::PlaceMenus(std::int32_t x, std::int32_t y) {
    // Pulls a menu up so that its bottom stays above 480. For 9 rows the limit is 480 - 312 = 168:
    // y 100 is kept, y 300 becomes 167.
    const auto lowered = [](std::int32_t y0, int rows) {
        const std::int32_t limit = 480 - static_cast<std::int32_t>(MenuHeight(rows));
        return y0 < limit ? y0 : limit - 1;
    };
    // With a menu width of 140 the right edge ends at 639 at most.
    const std::int32_t x1 = std::min<std::int32_t>(x, 499);
    const std::int32_t y1 = lowered(y, 9);
    panelManager.MovePanel(menus[MenuMain].panel, static_cast<float>(x1), static_cast<float>(y1));
    // The given point is stored, not the clamped one; EnterPopupMenus takes the side of the screen
    // from menuX.
    menuX = x;
    menuY = y;
    // Submenus lie 64 to the right of the main menu, or 64 to the left when that would reach 500:
    // x1 300 gives 364, x1 499 gives 435.
    const std::int32_t subX = x1 + 64 >= 500 ? x1 - 64 : x1 + 64;
    // Relies on the four submenus having consecutive numbers, 2 to 5. They start from the main
    // menu's adjusted y, and each is then limited by its own height.
    for (std::int16_t m = MenuFacilities; m <= MenuSystem; ++m)
        panelManager.MovePanel(menus[m].panel, static_cast<float>(subX),
                               static_cast<float>(lowered(y1 + 64, RowCounts[m])));
    // These open first in place of the main menu, so they share its x but limit the given y by
    // their own, smaller heights.
    for (std::int16_t m : {MenuBase, MenuSquad, MenuBattle})
        panelManager.MovePanel(menus[m].panel, static_cast<float>(x1),
                               static_cast<float>(lowered(y, RowCounts[m])));
}
