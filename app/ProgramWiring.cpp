/*
 * Gives the lower layers the functions they call upward through, and the game object the start
 * function of each scene number. WireUpperLayers writes the function slots and then copies the
 * scene table into gameState; EmptyWiringSlot reads the same slots back and names the first hole
 * it finds. The program's entry calls them in that order, after the platform is up and before
 * gameState.StartUp, and ends the program if a name comes back. The state they share is global:
 * gameState, mapScriptHostOf and uiServices, the last of which is checked here but not filled
 * here.
 */
#include "app/ProgramWiring.h"

#include <iterator>

#include "battle/BattleNumbersTask.h"
#include "battle/BattleOverlay.h"
#include "battle/BattleScene.h"
#include "battle/BattleServices.h"
#include "engine/SceneId.h"
#include "frontend/EndingSequence.h"
#include "frontend/GalleryScreen.h"
#include "frontend/LogoScreen.h"
#include "frontend/MusicRoom.h"
#include "frontend/NewGameNoticeScreen.h"
#include "frontend/OpeningMovieScene.h"
#include "frontend/OptionsScreen.h"
#include "frontend/SceneReplayScreen.h"
#include "frontend/TitleLoadScreen.h"
#include "frontend/TitleMenu.h"
#include "game/GameState.h"
#include "scenario/AdvScene.h"
#include "scenario/MapScriptHost.h"
#include "scenario/MessageWindow.h"
#include "screens/CharacterStatusScreen.h"
#include "screens/SkillSetupScreen.h"
#include "screens/SquadFormationScreen.h"
#include "screens/StrategyMapScene.h"
#include "strategy/StrategyMap.h"
#include "strategy/StrategyServices.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"

namespace {

// The scene table: the start function of every scene, indexed by the scene number.
constexpr GameState::SceneStart SceneTable[] = {
    &StartBattleScene,           // SceneBattle
    &StartCharacterStatusScene,  // SceneCharacterStatus
    &StartSkillSetupScene,       // SceneSkillSetup
    &StartAdvScene,              // SceneAdv
    &StartSquadFormationScene,   // SceneSquadFormation
    &StartStrategyMapScene,      // SceneStrategyMap
    &StartTitleScene,            // SceneTitle
    &StartBattleOverlayScene,    // SceneBattleOverlay
    &StartMusicRoomScene,        // SceneMusicRoom
    &StartGalleryScene,          // SceneGallery
    &StartBattleNumbersScene,    // SceneBattleNumbers
    &StartSaveLoadScene,         // SceneSaveLoad
    &StartLogoScene,             // SceneLogo
    &StartEndingScene,           // SceneEnding
    &StartSceneReplayScene,      // SceneReplay
    &StartOpeningMovieScene,     // SceneOpeningMovie
    &StartOptionsScene,          // SceneOptions
    &StartTitleLoadScene,        // SceneTitleLoad
    &StartNewGameNoticeScene,    // SceneNewGameNotice
    &StartNoScene,               // SceneNone
};
// The array takes its size from its rows, so a forgotten or extra row stops the build. Two swapped
// rows still compile: the order has to follow the scene numbers by hand.
static_assert(std::size(SceneTable) == GameState::SceneCount, "one start for every scene");
// A scene number added after SceneNone breaks this check, so a new scene goes in before it and its
// row before StartNoScene.
static_assert(SceneNone + 1 == GameState::SceneCount, "the scene table ends with scene 19");

}  // namespace

// Stores functions and runs none of the upper layers' work: the lambda bodies run when a lower
// layer calls the slot.
void WireUpperLayers() {
    gameState.upperLayer.setStartingSquad = SetStartingSquad;
    gameState.upperLayer.stopAllAnimations = StopAllAnimations;
    gameState.upperLayer.initSceneServices = [] {
        panelManager.Init();
        confirmDialog.Reset();
        messageWindow.Init();
    };
    gameState.upperLayer.setTextSpeed = [](std::int16_t v) { messageWindow.SetSpeed(v); };
    gameState.upperLayer.setTextAtOnce = [](std::int32_t v) { messageWindow.SetInstantText(v); };
    gameState.upperLayer.setTextShadow = [](std::int32_t v) { messageWindow.SetShadow(v); };
    gameState.upperLayer.storyResumePointExists = AdvResumePointExists;
    // The written return type makes the lambda hand back the MapScriptHost interface, so callers
    // below need not know StrategyMap.
    mapScriptHostOf = [](std::int16_t task) -> MapScriptHost* {
        return StrategyMap::FromTask(task);
    };

    // The size check on the table keeps this index inside it.
    for (std::int16_t scene = 0; scene < GameState::SceneCount; ++scene)
        gameState.SetSceneStart(scene, SceneTable[scene]);
}

// The result is a string literal or null, so the caller may keep it and frees nothing. The
// uiServices slots must have been filled by the time this runs.
const char* EmptyWiringSlot() {
    const GameState::UpperLayerCalls& up = gameState.upperLayer;
    const UiServices& ui = uiServices;
    // The flags are taken afresh on each call. A slot added to the wiring needs a row here too, or
    // its absence goes unnoticed.
    const struct {
        bool filled;
        const char* name;
    } slots[] = {
        {up.setStartingSquad != nullptr, "upperLayer.setStartingSquad"},
        {up.stopAllAnimations != nullptr, "upperLayer.stopAllAnimations"},
        {up.initSceneServices != nullptr, "upperLayer.initSceneServices"},
        {up.setTextSpeed != nullptr, "upperLayer.setTextSpeed"},
        {up.setTextAtOnce != nullptr, "upperLayer.setTextAtOnce"},
        {up.setTextShadow != nullptr, "upperLayer.setTextShadow"},
        {up.storyResumePointExists != nullptr, "upperLayer.storyResumePointExists"},
        {ui.playSe != nullptr, "uiServices.playSe"},
        {ui.playVoice != nullptr, "uiServices.playVoice"},
        {ui.getMousePosition != nullptr, "uiServices.getMousePosition"},
        {ui.setMousePosition != nullptr, "uiServices.setMousePosition"},
        {ui.isKeyReleased != nullptr, "uiServices.isKeyReleased"},
        {ui.isKeyTyped != nullptr, "uiServices.isKeyTyped"},
        {ui.isButtonClicked != nullptr, "uiServices.isButtonClicked"},
        {ui.isMouseButtonHeld != nullptr, "uiServices.isMouseButtonHeld"},
        {ui.isMouseButtonRepeated != nullptr, "uiServices.isMouseButtonRepeated"},
        {ui.wheelDirection != nullptr, "uiServices.wheelDirection"},
        {mapScriptHostOf != nullptr, "mapScriptHostOf"},
    };
    // Rows are tested from the top, so with several holes the caller learns of the uppermost.
    for (const auto& slot : slots) {
        if (!slot.filled) return slot.name;
    }
    // Scene entries have no names of their own; one shared text stands for whichever number is
    // empty.
    for (std::int16_t scene = 0; scene < GameState::SceneCount; ++scene) {
        if (gameState.SceneStartOf(scene) == nullptr) return "a scene table entry";
    }
    // The map scene's start is the one that sets the command menu beside the map.
    if (gameState.SceneStartOf(SceneStrategyMap) != &StartStrategyMapScene)
        return "scene start of the strategy map";
    return nullptr;
}
