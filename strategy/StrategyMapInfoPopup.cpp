// The info popup's map mode: the command menu's report window spins open over the dimmed
// map with its title band sliding in, waits for a click or its time, and spins shut; popups in
// a row share one window. A finished training also queues its character for the skill set-up.
#include <cstdint>
#include <cstdlib>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "game/GameState.h"
#include "game/ScreenEntry.h"
#include "strategy/MapNumbers.h"
#include "strategy/StrategyMap.h"

namespace {

constexpr std::int16_t VoiceTraining = 28, VoiceConstruction = 30;
constexpr std::int16_t SeTraining = 243, SeConstruction = 244;
// The window's pivot and place, and the title band's place when it has slid in.
constexpr float PivotX = 207, PivotY = 85, PopupX = 320, PopupY = 230;
constexpr float BandX = 192, BandTop = -48, BandBottom = 54;
constexpr std::int32_t BandFrames = 12, SpinFrames = 15, ClickFrom = 16, HoldEnd = 150,
                       PopupEnd = 165;

}  // namespace

void StrategyMap::ClearPopupRecords() {
    popupCount = 0;
    popupRecordCounter = 0;
    for (auto& record : popupRecords)
        for (std::int16_t& v : record) v = 0;
}

void StrategyMap::InfoPopupStep() {
    std::int32_t f = modeFrame;
    const bool afterPopup = previousMode == MAP_MODE_INFO_POPUP;
    MapInfoPopupHost* host = infoPopupHost;
    const std::int16_t type = params[0];
    if (f == 0) {
        if (host) {
            host->ShowInfoPopup();
            host->FillInfoPopup(type, params[1], params[2], params[3], params[4]);
            host->SetInfoPopupPivot(PivotX, PivotY);
            host->MoveInfoPopup(PopupX, PopupY);
        }
        if (type == PopupConstruction) {
            gameState.PlaySystemVoice(
                static_cast<std::int16_t>(VoiceConstruction + std::rand() % 2));
            gameState.PlaySe(SeConstruction);
        } else if (type == PopupTraining) {
            gameState.PlaySystemVoice(static_cast<std::int16_t>(VoiceTraining + std::rand() % 2));
            gameState.PlaySe(SeTraining);
        } else if (type == PopupCaptureCondition) {
            gameState.PlaySe(SeTraining);
        }
        if (type == PopupTraining) {
            if (characterQueueStarted == 0) gameState.ClearCharacterQueue();
            gameState.PushCharacterQueue(params[1]);
            gameState.SetScreenEntry(EntryCharacterQueue);
            characterQueueStarted = 1;
        }
        if (host) host->MoveInfoPopupPicture(BandX, afterPopup ? BandBottom : BandTop);
        ++popupCount;
    }
    if (!afterPopup && f <= BandFrames && host)
        host->MoveInfoPopupPicture(
            BandX, BandTop + (BandBottom - BandTop) * static_cast<float>(f) / BandFrames);
    if (f <= SpinFrames && host) {
        const float t = static_cast<float>(f) / SpinFrames;
        host->SetInfoPopupRotation(90 * t - 90);
        host->SetInfoPopupScale(t, t);
    }
    if (f >= ClickFrom && f <= HoldEnd && gameState.IsButtonClicked(MouseLeft)) {
        f = HoldEnd + 1;
        modeFrame = f;
    }
    if (f > HoldEnd && host) {
        const float t = static_cast<float>(f - HoldEnd) / SpinFrames;
        host->SetInfoPopupRotation(90 * t);
        host->SetInfoPopupScale(1 - t, 1 - t);
    }
    if (f != PopupEnd) return;
    // The next popup takes the window over as it stands.
    if (PeekNextEventType() != MAP_MODE_INFO_POPUP) {
        if (host) host->HideInfoPopup();
        if (characterQueueStarted != 0) {
            gameState.SetReturnScene(SceneStrategyMap);
            InsertEvent(MAP_MODE_LEAVE, SceneSkillSetup, -1, 0, EntryCharacterQueue);
            characterQueueStarted = 0;
        }
    }
    RunNextEvent();
}

void StrategyMap::QueueInfoPopup(std::int16_t type, std::int16_t a, std::int16_t b, std::int16_t c,
                                 std::int16_t d) {
    InsertEvent(MAP_MODE_INFO_POPUP, type, a, b, c, d);
}
