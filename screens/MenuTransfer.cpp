// The squad transfer screens of the map command menu: the bases of a transfer,
// first the source, then the target, and the squads at the source base with the squad
// panel of the hovered squad. The move itself is handed to the map as a pending transfer.
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuScreens.h"
#include "screens/ScreenNumbers.h"
#include "strategy/MapOrders.h"
#include "ui/PanelManager.h"

namespace {

constexpr std::int16_t CaptionSquads = 10;
constexpr std::int16_t BandSquads = 4;
// The squad panel's contents stand this far right of the map panel's in the wider frame.
constexpr std::int16_t SquadPanelDx = 28;
// Squad n's name cell in the facility name sheet.
constexpr float SquadNameX = 156, SquadNameStep = 22, SquadNameWidth = 100, SquadNameHeight = 22;

}  // namespace

// ---- the squads at the source base ----

void SquadsAtBaseScreen::Create() {
    for (std::int16_t n = 0; n < 6; ++n) {
        squadImages[n] =
            panelManager.AddImage(ctx.list.Panel(), ctx.listImageSlot, SquadNameX,
                                  SquadNameStep * n, SquadNameWidth, SquadNameHeight, 0);
        panelManager.SetImageAnchor(ctx.list.Panel(), squadImages[n], 0);
        panelManager.ShowImage(ctx.list.Panel(), squadImages[n], 0);
    }
}

void SquadsAtBaseScreen::Enter() {
    ctx.ShowCaption(CaptionSquads);
    ctx.SetCornerPlate(MenuContext::CornerSquads);
    ctx.transferSquad = -1;
    ctx.canAct[MenuContext::CanActSquads] = 0;
    if (menu.Map() && menu.Map()->IsLocationPanelShown()) {
        ctx.sourceBase = ctx.selectedBase;
        menu.Location().HideLocationPanel();
    }
    ctx.LoadPictureSet1();
    ctx.PutSheet(ctx.listImageSlot, ctx.pictureSet1[0]);
    squadCount = 0;
    const std::int16_t node = gameState.BaseNode(static_cast<std::int16_t>(ctx.sourceBase + 1));
    for (std::int16_t n = 0; n < 6; ++n)
        if (gameState.SquadExists(n) && gameState.SquadNode(n) == node) squadIds[squadCount++] = n;
    for (std::int16_t i = 0; i < squadCount; ++i) {
        const std::int16_t image = squadImages[squadIds[i]];
        if (menu.CanTransferSquad(squadIds[i]))
            ctx.SetRowLook(image, i, 255, 255, 255, 0, 1);
        else
            ctx.SetRowLook(image, i, 128, 128, 128, 2, 0);
    }
    ctx.ShowListTitleBand(BandSquads);
    if (squadCount > 0) Hover(squadIds[0]);
    ctx.list.Show(1);
}

void SquadsAtBaseScreen::Leave() {
    ctx.HideListRows(squadImages);
    menu.Squad().HideSquadPanel();
    ctx.HideCaption();
}

void SquadsAtBaseScreen::Update() {
    const std::int16_t picked = menu.UpdateList(squadImages, squadIds, squadCount);
    if (picked < 0 || ctx.canAct[MenuContext::CanActSquads] != 1) return;
    ctx.transferSquad = squadIds[picked];
    menu.Confirm();
}

void SquadsAtBaseScreen::Hover(std::int16_t squad) {
    // The layout reads the squad's members and whether it has acted, and hides the member rows
    // at this offset: the fill before it gives it this squad, the fill after it shows the rows.
    menu.Squad().FillSquadPanelAt(squad, SquadPanelDx, 0);
    menu.Squad().LayoutSquadPanelAt(SquadPanelDx, 0);
    menu.Squad().FillSquadPanelAt(squad, SquadPanelDx, 0);
    // This screen's layout: a taller frame beside the list, not the map panel's place.
    const std::int16_t p = menu.Squad().Panel();
    panelManager.LayoutFrame(p, 308, 400);
    panelManager.MovePanel(p, 309, 61);
    ctx.canAct[MenuContext::CanActSquads] = menu.CanTransferSquad(squad) ? 1 : 0;
}

// ---- the bases of a transfer ----

void TransferBasesScreen::Create() {
    ctx.CreateListSheets();
    for (std::int16_t b = 0; b < BaseRows; ++b) {
        const int j = b % BasesPerSheet;
        const std::int16_t slot = b < BasesPerSheet ? ctx.listImageSlot : ctx.listSheetSlots[0];
        transferBaseImages[b] =
            panelManager.AddImage(ctx.list.Panel(), slot, 90.0f * (j / 11), 22.0f * (j % 11),
                                  b == BaseRows - 1 ? 142.0f : 90.0f, 22, 0);
        panelManager.SetImageAnchor(ctx.list.Panel(), transferBaseImages[b], 0);
        panelManager.ShowImage(ctx.list.Panel(), transferBaseImages[b], 0);
    }
}

void TransferBasesScreen::ListBases() {
    transferBaseCount = 0;
    const std::int16_t source = static_cast<std::int16_t>(ctx.sourceBase + 1);
    const bool toKind10 = gameState.HasKind11Facility(source) != 0;
    for (std::int16_t b = 1; b <= BaseRows; ++b) {
        if (!gameState.IsBaseOwned(b)) continue;
        const bool listed =
            ctx.transferStep == 1
                ? gameState.HasKind11Facility(b) || gameState.HasKind10Facility(b)
                : (toKind10 ? gameState.HasKind10Facility(b) : gameState.HasKind11Facility(b));
        if (listed) transferBaseIds[transferBaseCount++] = static_cast<std::int16_t>(b - 1);
    }
}

void TransferBasesScreen::Enter() {
    if (ctx.transferStep == 1)
        ctx.sourceBase = 0;
    else
        ctx.targetBase = 0;
    training.HideUnitDetail();
    training.HideCourseDetail();
    // The base list's own entry: its caption for the step, the location panel emptied of the
    // map's last base, the name sheets and both work panels; then this list's rows and looks.
    bases.Enter();
    ListBases();
    for (std::int16_t i = 0; i < transferBaseCount; ++i) {
        const std::int16_t b = static_cast<std::int16_t>(transferBaseIds[i] + 1);
        const bool enabled = ctx.transferStep != 1 || menu.HasDeployedSquadAt(b);
        if (enabled)
            ctx.SetRowLook(transferBaseImages[b - 1], i, 255, 255, 255, 0, 1);
        else
            ctx.SetRowLook(transferBaseImages[b - 1], i, 128, 128, 128, 0, 0);
    }
    if (transferBaseCount == 0) {
        // No base to hover: nothing would ever fill the panels.
        panelManager.ShowPanel(ctx.upperPanel, 0);
        panelManager.ShowPanel(ctx.lowerPanel, 0);
    }
}

void TransferBasesScreen::Leave() {
    ctx.HideListRows(transferBaseImages);
    bases.Leave();
}

void TransferBasesScreen::Update() {
    const std::int16_t picked =
        menu.UpdateList(transferBaseImages, transferBaseIds, transferBaseCount);
    if (picked < 0 || ctx.canAct[MenuContext::CanActBases] != 1) return;
    if (ctx.transferStep == 1)
        ctx.sourceBase = transferBaseIds[picked];
    else
        ctx.targetBase = transferBaseIds[picked];
    menu.Confirm();
}

void TransferBasesScreen::Hover(std::int16_t base) {
    menu.FillBaseLocation(gameState.BaseNode(static_cast<std::int16_t>(base + 1)));
}
