// The squad transfer screens of the map command menu: the bases of a transfer (menu state 11),
// first the source, then the target, and the squads at the source base (10) with the squad
// panel of the hovered squad. The move itself is handed to the map as a pending transfer.
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "strategy/StrategyMap.h"
#include "ui/PanelManager.h"

namespace {

// canAct slots of the base lists and of the squads at a base.
constexpr int CanActBases = 4, CanActSquads = 7;
constexpr std::int16_t CaptionSquads = 10;
constexpr std::int16_t BandSquads = 4;
constexpr std::int16_t CornerPlateSquads = 2;
// The squad panel's contents stand this far right of the map panel's in the wider frame.
constexpr std::int16_t SquadPanelDx = 28;
// Squad n's name cell in the facility name sheet.
constexpr float SquadNameX = 156, SquadNameStep = 22, SquadNameWidth = 100, SquadNameHeight = 22;
// Base names: bases 1..22 in the first sheet, 23..36 in the second, two columns of eleven.
constexpr int BasesPerSheet = 22;

}  // namespace

void MapCommandMenu::CreateListSheets() {
    if (listSheetSlots[0] != -1) return;
    for (int i = 0; i < 2; ++i) {
        listSheetTextures[i] = pictureCache.CreateTextureDefault(256, 256, host::gpu::PoolSystem);
        listSheetSlots[i] = panelManager.AddPictureSlot(listSheetTextures[i], 2);
    }
}

// ---- the squads at the source base (10) ----

void MapCommandMenu::CreateSquadsAtBase() {
    for (std::int16_t n = 0; n < 6; ++n) {
        squadImages[n] =
            panelManager.AddImage(list.panel, listImageSlot, SquadNameX, SquadNameStep * n,
                                  SquadNameWidth, SquadNameHeight, 0);
        panelManager.SetImageAnchor(list.panel, squadImages[n], 0);
        panelManager.ShowImage(list.panel, squadImages[n], 0);
    }
}

void MapCommandMenu::ListSquadsAt() {
    squadCount = 0;
    const std::int16_t node = gameState.BaseNode(static_cast<std::int16_t>(sourceBase + 1));
    for (std::int16_t n = 0; n < 6; ++n)
        if (gameState.SquadExists(n) && gameState.SquadNode(n) == node) squadIds[squadCount++] = n;
}

void MapCommandMenu::EnterSquadsAtBase() {
    ShowCaption(CaptionSquads);
    SetCornerPlate(CornerPlateSquads);
    transferSquad = -1;
    canAct[CanActSquads] = 0;
    if (strategyMap && strategyMap->IsLocationPanelShown()) {
        sourceBase = selectedBase;
        Location().HideLocationPanel();
    }
    LoadPictureSet1();
    PutSheet(listImageSlot, pictureSet1[0]);
    ListSquadsAt();
    for (std::int16_t i = 0; i < squadCount; ++i) {
        const std::int16_t image = squadImages[squadIds[i]];
        if (CanTransferSquad(squadIds[i]))
            SetTrainingRowLook(image, i, 255, 255, 255, 0, 1);
        else
            SetTrainingRowLook(image, i, 128, 128, 128, 2, 0);
    }
    ShowListTitleBand(BandSquads);
    if (squadCount > 0) ShowTransferSquad(squadIds[0]);
    list.Show(1);
}

void MapCommandMenu::LeaveSquadsAtBase() {
    HideListRows(squadImages);
    Squad().HideSquadPanel();
    HideCaption();
}

void MapCommandMenu::UpdateSquadsAtBase() {
    const std::int16_t picked = UpdateList(squadImages, squadIds, squadCount);
    if (picked < 0 || canAct[CanActSquads] != 1) return;
    transferSquad = squadIds[picked];
    Confirm();
}

void MapCommandMenu::ShowTransferSquad(std::int16_t squad) {
    // The layout reads the squad's members and whether it has acted, and hides the member rows
    // at this offset: the fill before it gives it this squad, the fill after it shows the rows.
    Squad().FillSquadPanelAt(squad, SquadPanelDx, 0);
    Squad().LayoutSquadPanelAt(SquadPanelDx, 0);
    Squad().FillSquadPanelAt(squad, SquadPanelDx, 0);
    // This screen's layout: a taller frame beside the list, not the map panel's place.
    const std::int16_t p = Squad().Panel();
    panelManager.LayoutFrame(p, 308, 400);
    panelManager.MovePanel(p, 309, 61);
    canAct[CanActSquads] = CanTransferSquad(squad) ? 1 : 0;
}

// ---- the bases of a transfer (11) ----

void MapCommandMenu::CreateTransferBases() {
    CreateListSheets();
    for (std::int16_t b = 0; b < BaseRows; ++b) {
        const int j = b % BasesPerSheet;
        const std::int16_t slot = b < BasesPerSheet ? listImageSlot : listSheetSlots[0];
        transferBaseImages[b] =
            panelManager.AddImage(list.panel, slot, 90.0f * (j / 11), 22.0f * (j % 11),
                                  b == BaseRows - 1 ? 142.0f : 90.0f, 22, 0);
        panelManager.SetImageAnchor(list.panel, transferBaseImages[b], 0);
        panelManager.ShowImage(list.panel, transferBaseImages[b], 0);
    }
}

void MapCommandMenu::ListTransferBases() {
    transferBaseCount = 0;
    const std::int16_t source = static_cast<std::int16_t>(sourceBase + 1);
    const bool toKind10 = gameState.HasKind11Facility(source) != 0;
    for (std::int16_t b = 1; b <= BaseRows; ++b) {
        if (!gameState.IsBaseOwned(b)) continue;
        const bool listed =
            transferStep == 1
                ? gameState.HasKind11Facility(b) || gameState.HasKind10Facility(b)
                : (toKind10 ? gameState.HasKind10Facility(b) : gameState.HasKind11Facility(b));
        if (listed) transferBaseIds[transferBaseCount++] = static_cast<std::int16_t>(b - 1);
    }
}

void MapCommandMenu::EnterTransferBases() {
    if (transferStep == 1)
        sourceBase = 0;
    else
        targetBase = 0;
    HideUnitDetail();
    HideCourseDetail();
    // The base list's own entry: its caption for the step, the location panel emptied of the
    // map's last base, the name sheets and both work panels; then this list's rows and looks.
    EnterBaseList();
    ListTransferBases();
    for (std::int16_t i = 0; i < transferBaseCount; ++i) {
        const std::int16_t b = static_cast<std::int16_t>(transferBaseIds[i] + 1);
        const bool enabled = transferStep != 1 || HasDeployedSquadAt(b);
        if (enabled)
            SetTrainingRowLook(transferBaseImages[b - 1], i, 255, 255, 255, 0, 1);
        else
            SetTrainingRowLook(transferBaseImages[b - 1], i, 128, 128, 128, 0, 0);
    }
    if (transferBaseCount == 0) {
        // No base to hover: nothing would ever fill the panels.
        panelManager.ShowPanel(upperPanel, 0);
        panelManager.ShowPanel(lowerPanel, 0);
    }
}

void MapCommandMenu::LeaveTransferBases() {
    HideListRows(transferBaseImages);
    LeaveBaseList();
}

void MapCommandMenu::UpdateTransferBases() {
    const std::int16_t picked = UpdateList(transferBaseImages, transferBaseIds, transferBaseCount);
    if (picked < 0 || canAct[CanActBases] != 1) return;
    if (transferStep == 1)
        sourceBase = transferBaseIds[picked];
    else
        targetBase = transferBaseIds[picked];
    Confirm();
}

void MapCommandMenu::ShowTransferBase(std::int16_t base) {
    FillBaseLocation(gameState.BaseNode(static_cast<std::int16_t>(base + 1)));
}
