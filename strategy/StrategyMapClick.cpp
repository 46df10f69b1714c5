// The map click and the map's keys: in the player's phase a click on the map opens the command
// menu beside the pointer (away from the open location or squad panel), and the map waits
// until the menu has closed again; the keys focus and select squads, scroll, open the save and
// load screens, end the phase and leave for the title or the squad formation.
#include <cstdint>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "strategy/MapPanelHost.h"
#include "strategy/StrategyMap.h"
#include "ui/SaveLoadScreen.h"

namespace {

// The popup menus' size beside the location panel (309 wide) and the squad panel.
constexpr std::int32_t MenuWidth = 140, MenuHeight = 192, LocationPanelWidth = 309;
constexpr std::int32_t LocationPanelTop = 32, SquadPanelMiddle = 320;
// The highlight of a clicked base is stretched while the menu is up.
constexpr float ClickedBaseStretch = 1.25f;
// Arrow keys move the camera point this far a frame.
constexpr float ArrowStep = 8;
// The screen entry of the squad formation entered from the map.
constexpr std::int16_t FormationFromMap = 0;

// How a shortcut key is tested: went down this frame, or held.
enum KeyTest : std::int16_t { KeyWentDown = 0, KeyHeld = 1 };

struct ShortcutKey {
    std::uint8_t key;
    std::int16_t test;
};

// The map's shortcut keys in the order they are tested; the first that answers acts.
constexpr int ShortcutCount = 20;
constexpr ShortcutKey ShortcutKeys[ShortcutCount] = {
    {KeyNumpad1, KeyWentDown}, {KeyNumpad2, KeyWentDown}, {KeyNumpad3, KeyWentDown},
    {KeyNumpad4, KeyWentDown}, {KeyUp, KeyHeld},          {KeyDown, KeyHeld},
    {KeyLeft, KeyHeld},        {KeyRight, KeyHeld},       {KeyS, KeyWentDown},
    {KeyL, KeyWentDown},       {KeyR, KeyWentDown},       {KeyNumpad5, KeyWentDown},
    {KeyNumpad6, KeyWentDown}, {Key1, KeyWentDown},       {Key2, KeyWentDown},
    {Key3, KeyWentDown},       {Key4, KeyWentDown},       {Key5, KeyWentDown},
    {Key6, KeyWentDown},       {KeyH, KeyWentDown},
};
// The camera step of the arrow entries 4..7.
constexpr float ArrowSteps[4][2] = {
    {0, -ArrowStep}, {0, ArrowStep}, {-ArrowStep, 0}, {ArrowStep, 0}};

}  // namespace

void StrategyMap::HideLocationHighlight() {
    modelLayer.Hide(viewport.View().hoverHighlight);
}

void StrategyMap::HandleMapClick() {
    if (menuOpen != 0 || viewport.IsToggling() != 0) {
        if (commandMenu == nullptr || commandMenuOpen == 0) {
            menuOpen = 0;
            hoveredLocation = 0;
        }
        return;
    }
    if (gameState.IsButtonClicked(MouseMiddle)) ToggleView();
    if (moveMode != 0) return;
    if (HandleShortcutKeys() != 0) return;
    if (!gameState.IsButtonClicked(MouseLeft) && !gameState.IsButtonClicked(MouseRight) &&
        !gameState.IsKeyReleased(KeyEnter))
        return;
    if (commandMenu == nullptr) return;
    gameState.PlaySe(SeOpen);
    std::int32_t mx = 0, my = 0;
    gameState.GetMousePosition(mx, my);
    std::int32_t anchorX = mx, anchorY = my;
    if (hoveredLocation != 0 && gameState.BaseAtNode(hoveredLocation) > 0) {
        std::int32_t px = 0, py = 0;
        if (panelHost) panelHost->LocationPanelPosition(px, py);
        const bool overlaps =
            (px < mx && mx < px + LocationPanelWidth) || (mx < px && px < mx + MenuWidth);
        if (py > LocationPanelTop && overlaps && py < my + MenuHeight) anchorY = py - MenuHeight;
        modelLayer.SetScale(viewport.View().hoverHighlight, ClickedBaseStretch, 1, 1);
    } else if (hoveredSquad != -1) {
        std::int32_t px = 0, py = 0;
        if (panelHost) panelHost->SquadPanelPosition(px, py);
        if (SquadPanelMiddle < px && px < mx + MenuWidth) anchorX = px - MenuWidth;
    } else {
        HidePanels();
        HideLocationHighlight();
    }
    commandMenu->PlaceMenus(anchorX, anchorY);
    commandMenu->OpenTopMenu();
    menuOpen = 1;
}

std::int16_t StrategyMap::HandleShortcutKeys() {
    if (gameState.IsMouseButtonHeld(MouseLeft) && gameState.IsMouseButtonHeld(MouseRight))
        bothButtons = 1;
    if (bothButtons != 0 &&
        (gameState.IsButtonClicked(MouseLeft) || gameState.IsButtonClicked(MouseRight))) {
        bothButtons = 0;
        EndPhaseByPlayer();
        return 1;
    }
    int entry = -1;
    for (int i = 0; i < ShortcutCount && entry < 0; ++i) {
        const ShortcutKey& k = ShortcutKeys[i];
        const int answered =
            k.test == KeyHeld ? gameState.IsKeyDown(k.key) : gameState.IsKeyPressed(k.key);
        if (answered != 0) entry = i;
    }
    if (entry < 0) return 0;
    auto focusIfPresent = [this](std::int16_t squad) {
        if (gameState.SquadExists(squad)) FocusSquad(squad);
    };
    if (entry <= 3) {
        focusIfPresent(static_cast<std::int16_t>(entry));
    } else if (entry <= 7) {
        if (gameState.IsKeyDown(KeyLeftShift) == 0)
            MoveCameraPoint(ArrowSteps[entry - 4][0], ArrowSteps[entry - 4][1], 0);
    } else if (entry == 8 || entry == 9) {
        if (commandMenu != nullptr) {
            // The save screen is opened over the top menu, which it replaces.
            if (entry == 8) commandMenu->OpenTopMenu();
            commandMenu->StartSaveLoad(entry == 8);
            menuOpen = 1;
        }
    } else if (entry == 10) {
        if (gameState.IsKeyDown(KeyLeftShift) != 0) LeaveMap(SceneTitle, -1);
    } else if (entry <= 12) {
        focusIfPresent(static_cast<std::int16_t>(entry - 7));
    } else if (entry <= 18) {
        const std::int16_t squad = static_cast<std::int16_t>(entry - 13);
        if (gameState.SquadExists(squad) && gameState.SquadActed(squad) == 0) {
            FocusSquad(squad);
            StartPlayerMove(squad);
        }
    } else {
        StoreSquads();
        gameState.SetScreenEntry(FormationFromMap);
        gameState.SetReturnScene(SceneStrategyMap);
        ClearEventQueue();
        SaveEventQueue();
        RequestMode(MAP_MODE_LEAVE, SceneSquadFormation);
    }
    return 1;
}
