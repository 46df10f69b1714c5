// The map's panels as one panel host, and the command menu's side of them: what the panels
// use of the menu (its work panels, picture sets and hand-over values) and the menu's rules
// that read what a panel shows.
#include "screens/MapPanels.h"

#include "game/GameState.h"
#include "screens/MapCommandMenu.h"
#include "strategy/StrategyMap.h"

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

namespace {

// The list states that show a base in the location panel, and their can-act entry.
constexpr std::int16_t MenuStateBaseList = 5, MenuStateTransferBases = 11;
constexpr int CanActBaseLists = 4;
// The can-act entry of the squads at a base (the transfer's first list).
constexpr int CanActSquads = 7;

}  // namespace

MapPanelContext::WorkPanels MapCommandMenu::Work() const {
    WorkPanels work;
    work.upperPanel = upperPanel;
    work.textureA = workTextureA;
    work.textureB = workTextureB;
    work.smallTexture = smallWorkTexture;
    work.slotA = workSlotA;
    work.slotB = workSlotB;
    work.smallSlot = smallWorkSlot;
    return work;
}

void MapCommandMenu::LoadSharedPictures(int set) {
    if (set == 1)
        LoadPictureSet1();
    else if (set == 2)
        LoadPictureSet2();
}

std::int16_t MapCommandMenu::SharedPicture(int set, int i) const {
    if (set == 1 && i >= 0 && i < 8) return pictureSet1[i];
    if (set == 2 && i >= 0 && i < 18) return pictureSet2[i];
    return -1;
}

std::int16_t MapCommandMenu::Portrait(int index) {
    ComposeNameSheets();
    return index >= 0 && index < RosterSize ? portraits[index] : -1;
}

StrategyMap* MapCommandMenu::Map() const {
    return strategyMap;
}

bool MapCommandMenu::MenuClosed() const {
    return menuState == 0;
}

void MapCommandMenu::LocationOpened() {
    selectedBase = -1;
}

void MapCommandMenu::LocationShown(std::int16_t node, std::int16_t base) {
    if (base >= 1) selectedBase = static_cast<std::int16_t>(base - 1);
    hoveredLocation = node;
}

void MapCommandMenu::SquadShown(std::int16_t squad) {
    hoveredSquad = squad;
    canAct[CanActSquads] = CanTransferSquad(squad) ? 1 : 0;
}

void MapCommandMenu::FillBaseLocation(std::int16_t node) {
    Location().FillLocationPanel(node, menuState);
    const std::int16_t b = gameState.BaseAtNode(node);
    if (b < 1) return;
    canAct[CanActBaseLists] = 1;
    ShowFacilityRows(b);
    const std::int16_t freeSpace = gameState.BaseFreeCapacity(b);
    if (menuState == MenuStateBaseList &&
        ((menuMode == MenuFacilities && (gameState.BaseHasOrder(b) || freeSpace < 2)) ||
         (menuMode == MenuDemolish && gameState.FacilityCount(b) == 0)))
        canAct[CanActBaseLists] = 0;
    if (menuState == MenuStateTransferBases && ((transferStep == 1 && !HasDeployedSquadAt(b)) ||
                                                (transferStep == 2 && !AcceptsTransfer(b))))
        canAct[CanActBaseLists] = 0;
}

bool MapCommandMenu::CanTransferSquad(std::int16_t squad) const {
    if (strategyMap == nullptr || squad < 0 || squad >= MapSquad::PlayerCount) return false;
    const MapSquad& s = strategyMap->squads[squad];
    if (!s.exists || gameState.SquadActed(squad)) return false;
    const std::int16_t base = gameState.BaseAtNode(s.node);
    return base > 0 && gameState.HasKind10Or11Facility(base);
}

bool MapCommandMenu::AcceptsTransfer(std::int16_t base) const {
    // A base of the player's with the transfer facility that pairs with the source's: a kind-11
    // source sends to kind-10 bases (the source itself among them when it has both), any other
    // to kind-11 bases.
    if (base <= 0 || !gameState.IsBaseOwned(base)) return false;
    return gameState.HasKind11Facility(static_cast<std::int16_t>(sourceBase + 1))
               ? gameState.HasKind10Facility(base) != 0
               : gameState.HasKind11Facility(base) != 0;
}
