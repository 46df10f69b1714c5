// The map's panels as one panel host, and the command menu's side of them: what the panels
// use of the menu (its work panels, picture sets and hand-over values) and the menu's rules
// that read what a panel shows.
#include "screens/MapPanels.h"

#include "game/GameState.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuScreens.h"
#include "strategy/MapOrders.h"

// Each host call passes its arguments unchanged to the location panel or the squad panel. Nothing
// is stored or checked here, so the panels see opening, filling, placing and hiding in exactly the
// order the caller uses.
void MapPanels::OpenLocationPanel() {
    location.OpenLocationPanel();
}

void MapPanels::FillLocationPanel(std::int16_t node, std::int16_t mode) {
    location.FillLocationPanel(node, mode);
}

void MapPanels::PlaceLocationPanel(std::int32_t mouseX, std::int32_t mouseY) {
    location.PlaceLocationPanel(mouseX, mouseY);
}

void MapPanels::HideLocationPanel() {
    location.HideLocationPanel();
}

// The parameter is named differently from the header's because the name squad would hide the
// member that the call goes to.
void MapPanels::ShowSquadPanel(std::int16_t shown) {
    squad.ShowSquadPanel(shown);
}

void MapPanels::PlaceSquadPanel(std::int32_t mouseX, std::int32_t mouseY) {
    squad.PlaceSquadPanel(mouseX, mouseY);
}

void MapPanels::HideSquadPanel() {
    squad.HideSquadPanel();
}

void MapPanels::LocationPanelPosition(std::int32_t& x, std::int32_t& y) const {
    location.LocationPanelPosition(x, y);
}

void MapPanels::SquadPanelPosition(std::int32_t& x, std::int32_t& y) const {
    squad.SquadPanelPosition(x, y);
}

// ---- the command menu's side ----

MapPanelContext::WorkPanels MapCommandMenu::Work() const {
    WorkPanels work;
    work.upperPanel = ctx.upperPanel;
    work.textureA = ctx.workTextureA;
    work.textureB = ctx.workTextureB;
    work.smallTexture = ctx.smallWorkTexture;
    work.slotA = ctx.workSlotA;
    work.slotB = ctx.workSlotB;
    work.smallSlot = ctx.smallWorkSlot;
    return work;
}

void MapCommandMenu::LoadSharedPictures(int set) {
    if (set == 1)
        ctx.LoadPictureSet1();
    else if (set == 2)
        ctx.LoadPictureSet2();
}

// The index limits match the two arrays, 0 to 7 for set 1 and 0 to 17 for set 2. Any other set or
// index gives -1, so callers need one test for both a bad request and an absent picture.
std::int16_t MapCommandMenu::SharedPicture(int set, int i) const {
    if (set == 1 && i >= 0 && i < 8) return ctx.pictureSet1[i];
    if (set == 2 && i >= 0 && i < 18) return ctx.pictureSet2[i];
    return -1;
}

std::int16_t MapCommandMenu::Portrait(int index) {
    screens->training.ComposeNameSheets();
    return screens->training.Portrait(index);
}

bool MapCommandMenu::MenuClosed() const {
    return menuState == MenuState::Closed;
}

void MapCommandMenu::LocationOpened() {
    ctx.selectedBase = -1;
}

void MapCommandMenu::LocationShown(std::int16_t node, std::int16_t base) {
    // Bases are numbered from 1 but selectedBase counts from 0, so base 12 is stored as 11. A node
    // without a base leaves the earlier choice standing until LocationOpened clears it.
    if (base >= 1) ctx.selectedBase = static_cast<std::int16_t>(base - 1);
    hoveredLocation = node;
}

void MapCommandMenu::SquadShown(std::int16_t squad) {
    hoveredSquad = squad;
    // Worked out again for each squad shown, so the flag can't lag behind the panel. Squad -1
    // gives 0, since CanTransferSquad rejects negative numbers.
    ctx.canAct[MenuContext::CanActSquads] = CanTransferSquad(squad) ? 1 : 0;
}

// Fills the panel for any node, but for a node without a base it returns before touching the
// facility rows or the act flag.
void MapCommandMenu::FillBaseLocation(std::int16_t node) {
    Location().FillLocationPanel(node, static_cast<std::int16_t>(menuState));
    const std::int16_t b = gameState.BaseAtNode(node);
    if (b < 1) return;
    std::int16_t& canAct = ctx.canAct[MenuContext::CanActBases];
    // The flag starts as allowed and the tests below only take it away. It is a reference, so the
    // writes land in the shared context that the base list reads before it accepts a pick.
    canAct = 1;
    screens->rows.Show(b);
    const std::int16_t freeSpace = gameState.BaseFreeCapacity(b);
    const std::int16_t mode = ctx.menuMode;
    // BaseListScreen::Enter uses these same conditions to disable list rows, so a change here has
    // to be made there too. With 1 space free, building is refused; with 2 it is allowed.
    if (menuState == MenuState::Bases &&
        ((mode == MenuFacilities && (gameState.BaseHasOrder(b) || freeSpace < 2)) ||
         (mode == MenuDemolish && gameState.FacilityCount(b) == 0)))
        canAct = 0;
    // Enter leaves every row enabled during a transfer, so this flag is what stops a pick of an
    // unsuitable source or target.
    if (menuState == MenuState::TransferBases &&
        ((ctx.transferStep == 1 && !HasDeployedSquadAt(b)) ||
         (ctx.transferStep == 2 && !AcceptsTransfer(b))))
        canAct = 0;
}

bool MapCommandMenu::CanTransferSquad(std::int16_t squad) const {
    // The map pointer and the range are tested before the squad is looked up by index.
    if (strategyMap == nullptr || squad < 0 || squad >= MapSquad::PlayerCount) return false;
    const MapSquad& s = strategyMap->Squad(squad);
    if (!s.exists || gameState.SquadActed(squad)) return false;
    const std::int16_t base = gameState.BaseAtNode(s.node);
    return base > 0 && gameState.HasKind10Or11Facility(base);
}

bool MapCommandMenu::AcceptsTransfer(std::int16_t base) const {
    // A base of the player's with the transfer facility that pairs with the source's: a kind-11
    // source sends to kind-10 bases (the source itself among them when it has both), any other
    // to kind-11 bases.
    if (base <= 0 || !gameState.IsBaseOwned(base)) return false;
    // sourceBase counts from 0 while the facility queries take base numbers from 1, hence the
    // added 1: a stored 4 asks about base 5.
    return gameState.HasKind11Facility(static_cast<std::int16_t>(ctx.sourceBase + 1))
               ? gameState.HasKind10Facility(base) != 0
               : gameState.HasKind11Facility(base) != 0;
}
