// The map's yes / no prompts: the save prompt, which opens the save screen on a yes, and the
// rest prompt of a squad on a node, which gives mana or the members' condition.
#include "strategy/MapPrompts.h"

#include <cstdint>

#include "game/GameState.h"
#include "strategy/MapDisplayHost.h"
#include "strategy/MapNumbers.h"
#include "ui/ConfirmDialog.h"
#include "ui/SaveLoadScreen.h"

namespace {

// Confirmation messages: save the game now, and rest here.
constexpr std::int16_t ConfirmSave = 7, ConfirmRest = 8;
constexpr std::int16_t TwoButtons = 0;
constexpr std::int16_t Yes = 1, No = -1;
// The save prompt's state in p1.
constexpr std::int16_t Asking = 0, Saving = 1;
// A rest: the mana reserve gains ten times the value; otherwise the members share this many
// condition points.
constexpr std::int32_t RestManaFactor = 10;
constexpr std::int16_t RestCondition = 24;
constexpr std::int16_t ManaPicture = 13;

}  // namespace

void MapPrompts::SavePromptStep(MapDisplayHost& map) {
    if (map.ModeFrame() == 0) {
        confirmDialog.Open(ConfirmSave, TwoButtons);
        map.SetModeParam(0, Asking);
        return;
    }
    SaveLoadScreen* saveScreen = map.SaveScreen();
    if (map.ModeParam(0) == Asking) {
        const std::int16_t answer = confirmDialog.GetResult();
        if (answer == Yes) {
            map.SaveEventQueue();
            map.SetModeParam(0, Saving);
            gameState.SetSaveOrigin(0);
            if (saveScreen != nullptr) saveScreen->OpenSave();
        } else if (answer == No) {
            map.RunNextEvent();
        }
        return;
    }
    if (saveScreen == nullptr || saveScreen->State() == SaveLoadScreen::StateClosed)
        map.RunNextEvent();
}

void MapPrompts::RestPromptStep(MapDisplayHost& map) {
    const std::int16_t squad = map.ModeParam(0), value = map.ModeParam(1);
    std::int16_t members[3] = {};
    std::int16_t count = 0;
    if (squad >= 0 && squad < MapSquad::Count)
        for (std::int16_t slot = 0; slot < 3; ++slot) {
            const std::int16_t c = gameState.SquadMember(squad, slot);
            if (c != 0) members[count++] = c;
        }
    if (map.ModeFrame() == 0) {
        // No squad there, or one without members: nobody to rest, and no prompt.
        if (count == 0) {
            map.RunNextEvent();
            return;
        }
        map.SetModeParam(2, -1);
        confirmDialog.Open(ConfirmRest, TwoButtons);
        return;
    }
    const std::int16_t answer = confirmDialog.GetResult();
    if (answer != Yes && answer != No) return;
    if (answer == Yes) {
        map.QueueInfoPopup(PopupRestMana, ManaPicture, value, 1, 1);
        gameState.AddManaReserve(RestManaFactor * value);
    } else if (count > 0) {
        const std::int16_t share = static_cast<std::int16_t>(RestCondition / count);
        for (std::int16_t i = 0; i < count; ++i) {
            map.QueueInfoPopup(PopupRestCondition, members[i], share, 1, squad);
            gameState.AddCharacterCondition(members[i], share);
        }
    }
    map.RunNextEvent();
}
