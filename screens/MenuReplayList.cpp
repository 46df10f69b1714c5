// The replay list of the map command menu: the map scripts already seen on the
// strategy map, and the current stage's opening, played again over the map.
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "screens/MenuScreens.h"
#include "strategy/MapOrders.h"
#include "ui/PanelManager.h"

namespace {

// The map script of replay entries 1..23 (entry 0 is the stage's opening).
constexpr std::int16_t MapReplayTable[ReplayListScreen::Entries] = {
    0, 6, 7, 8, 12, 5, 11, 16, 18, 25, 26, 27, 33, 35, 38, 39, 40, 41, 45, 46, 51, 59, 61, 84};
// The opening map script of each stage, by 0-based stage number.
constexpr int StageScripts = StageCount;
constexpr std::int16_t StageScriptTable[StageScripts] = {
    4,  14, 24,  32,  44,  50, 54,  60,  66,  69,  74,  79, 82, 87, 91,
    95, 98, 102, 106, 136, 0,  138, 141, 143, 147, 162, 0,  0,  0,  0};
constexpr std::int16_t BandReplay = 6;
// Entry names: entries 1..22 in the first sheet (two columns of eleven), 0 and 23 in the second.
constexpr float NameWidth = 128, NameHeight = 22, WideNameWidth = 190;

}  // namespace

void ReplayListScreen::Create() {
    ctx.CreateListSheets();
    for (std::int16_t e = 0; e < Entries; ++e) {
        std::int16_t image = -1;
        if (e == 0 || e == Entries - 1) {
            image = panelManager.AddImage(ctx.list.Panel(), ctx.listSheetSlots[0], 0,
                                          e == 0 ? 0 : NameHeight, WideNameWidth, NameHeight, 0);
        } else {
            const int j = e - 1;
            image = panelManager.AddImage(ctx.list.Panel(), ctx.listImageSlot, NameWidth * (j / 11),
                                          NameHeight * (j % 11), NameWidth, NameHeight, 0);
        }
        panelManager.SetImageAnchor(ctx.list.Panel(), image, 0);
        panelManager.ShowImage(ctx.list.Panel(), image, 0);
        replayImages[e] = image;
    }
}

void ReplayListScreen::Enter() {
    ctx.ShowCaption(MenuContext::CaptionReplay);
    ctx.SetCornerPlate(MenuContext::CornerList);
    ctx.replayEntry = -1;
    ctx.LoadPictureSet1();
    ctx.PutSheet(ctx.listImageSlot, ctx.pictureSet1[6]);
    ctx.PutSheet(ctx.listSheetSlots[0], ctx.pictureSet1[7]);
    replayCount = 0;
    replayIds[replayCount++] = 0;
    for (std::int16_t e = 1; e < Entries; ++e)
        if (gameState.MapScriptRead(MapReplayTable[e])) replayIds[replayCount++] = e;
    for (std::int16_t i = 0; i < replayCount; ++i)
        ctx.SetRowLook(replayImages[replayIds[i]], i, 255, 255, 255, 0, 1);
    ctx.ShowListTitleBand(BandReplay);
    ctx.list.Show(1);
}

void ReplayListScreen::Leave() {
    ctx.HideListRows(replayImages);
    ctx.HideCaption();
}

void ReplayListScreen::Update() {
    const std::int16_t picked = menu.UpdateList(replayImages, replayIds, replayCount);
    if (picked < 0) return;
    ctx.replayEntry = replayIds[picked];
    menu.Confirm();
}

void ReplayListScreen::StartReplay(std::int16_t entry) const {
    MapOrders* strategyMap = menu.Map();
    if (strategyMap == nullptr || entry < 0 || entry >= Entries) return;
    strategyMap->SetReplay(1);
    std::int16_t script = MapReplayTable[entry];
    if (entry == 0) {
        const std::int16_t stage = gameState.StageNumber();
        script = stage >= 0 && stage < StageScripts ? StageScriptTable[stage] : 0;
    }
    strategyMap->RequestMode(MAP_MODE_RUN_SCRIPT, script, -1, -1, -1);
    strategyMap->PushEvent(MAP_MODE_TURN, -1, -1, -1, -1);
}
