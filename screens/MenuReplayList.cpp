// The replay list of the map command menu (menu state 16): the map scripts already seen on the
// strategy map, and the current stage's opening, played again over the map.
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "screens/MapCommandMenu.h"
#include "strategy/MapOrders.h"
#include "ui/PanelManager.h"

namespace {

// The map script of replay entries 1..23 (entry 0 is the stage's opening).
constexpr std::int16_t MapReplayTable[MapCommandMenu::ReplayEntries] = {
    0, 6, 7, 8, 12, 5, 11, 16, 18, 25, 26, 27, 33, 35, 38, 39, 40, 41, 45, 46, 51, 59, 61, 84};
// The opening map script of each stage, by 0-based stage number.
constexpr int StageScripts = StageCount;
constexpr std::int16_t StageScriptTable[StageScripts] = {
    4,  14, 24,  32,  44,  50, 54,  60,  66,  69,  74,  79, 82, 87, 91,
    95, 98, 102, 106, 136, 0,  138, 141, 143, 147, 162, 0,  0,  0,  0};
constexpr std::int16_t CaptionReplay = 12;
constexpr std::int16_t BandReplay = 6;
// Entry names: entries 1..22 in the first sheet (two columns of eleven), 0 and 23 in the second.
constexpr float NameWidth = 128, NameHeight = 22, WideNameWidth = 190;

}  // namespace

void MapCommandMenu::CreateReplayList() {
    CreateListSheets();
    for (std::int16_t e = 0; e < ReplayEntries; ++e) {
        std::int16_t image = -1;
        if (e == 0 || e == ReplayEntries - 1) {
            image = panelManager.AddImage(list.panel, listSheetSlots[0], 0, e == 0 ? 0 : NameHeight,
                                          WideNameWidth, NameHeight, 0);
        } else {
            const int j = e - 1;
            image = panelManager.AddImage(list.panel, listImageSlot, NameWidth * (j / 11),
                                          NameHeight * (j % 11), NameWidth, NameHeight, 0);
        }
        panelManager.SetImageAnchor(list.panel, image, 0);
        panelManager.ShowImage(list.panel, image, 0);
        replayImages[e] = image;
    }
}

void MapCommandMenu::LoadReplaySheets() {
    LoadPictureSet1();
    PutSheet(listImageSlot, pictureSet1[6]);
    PutSheet(listSheetSlots[0], pictureSet1[7]);
}

void MapCommandMenu::ListReplays() {
    replayCount = 0;
    replayIds[replayCount++] = 0;
    for (std::int16_t e = 1; e < ReplayEntries; ++e)
        if (gameState.MapScriptRead(MapReplayTable[e])) replayIds[replayCount++] = e;
}

void MapCommandMenu::EnterReplayList() {
    ShowCaption(CaptionReplay);
    SetCornerPlate(0);
    replayEntry = -1;
    LoadReplaySheets();
    ListReplays();
    for (std::int16_t i = 0; i < replayCount; ++i)
        SetTrainingRowLook(replayImages[replayIds[i]], i, 255, 255, 255, 0, 1);
    ShowListTitleBand(BandReplay);
    list.Show(1);
}

void MapCommandMenu::LeaveReplayList() {
    HideListRows(replayImages);
    HideCaption();
}

void MapCommandMenu::UpdateReplayList() {
    const std::int16_t picked = UpdateList(replayImages, replayIds, replayCount);
    if (picked < 0) return;
    replayEntry = replayIds[picked];
    Confirm();
}

void MapCommandMenu::StartReplay(std::int16_t entry) {
    if (strategyMap == nullptr || entry < 0 || entry >= ReplayEntries) return;
    strategyMap->SetReplay(1);
    std::int16_t script = MapReplayTable[entry];
    if (entry == 0) {
        const std::int16_t stage = gameState.StageNumber();
        script = stage >= 0 && stage < StageScripts ? StageScriptTable[stage] : 0;
    }
    strategyMap->RequestMode(MAP_MODE_RUN_SCRIPT, script, -1, -1, -1);
    strategyMap->PushEvent(MAP_MODE_TURN, -1, -1, -1, -1);
}
