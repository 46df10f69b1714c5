// The story scene's system menu: the eight-entry panel that the right button opens.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Application.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvScene.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"
#include "ui/SaveLoadScreen.h"
#include "ui/UiServices.h"

namespace {
constexpr float MenuWidth = 128, MenuHeight = 296;
constexpr std::int16_t OpenFrames = 16;

enum MenuEntry : std::int16_t {
    EntryHideWindow = 0,
    EntrySave = 1,
    EntryLoad = 2,
    EntryOptions = 3,
    EntryFullScreen = 4,
    EntryTitle = 5,
    EntryQuit = 6,
    EntryClose = 7,
};

// Each entry's label on the interface sheet (90 x 20) and where the label and its row sit.
struct MenuRow {
    std::int16_t labelU, labelV;
    std::int16_t labelX, labelY;
    std::int16_t rowX, rowY;
};
constexpr MenuRow MenuRows[AdvScene::SystemMenuEntryCount] = {
    {0, 0, 18, 24, 13, 22},    {0, 20, 18, 54, 13, 52},    {0, 40, 18, 84, 13, 82},
    {0, 60, 18, 114, 13, 112}, {0, 190, 18, 154, 13, 152}, {0, 170, 13, 184, 13, 182},
    {0, 80, 13, 214, 13, 212}, {0, 100, 13, 244, 13, 242},
};
// The title entry's label in the scene replay: back to the replay list.
constexpr std::int16_t ReplayTitleLabelV = 150;

bool SaveEntry(std::int16_t entry) {
    return entry == EntrySave || entry == EntryLoad;
}

}  // namespace

void AdvScene::CreateSystemMenu() {
    PanelManager& pm = panelManager;
    if (interfaceSheet < 0) interfaceSheet = pictureCache.LoadPictureToVram(InterfaceSheetPicture);
    systemMenu = pm.CreatePanel();
    if (systemMenu < 0) return;
    // Above everything built before it: the portraits, the message window, the popup.
    pm.RaisePanelFrame(systemMenu);
    const std::int16_t slot = pm.ShareTextureSlot(interfaceSheet);
    pm.ShowShadow(systemMenu, 0);
    pm.SetMargins(systemMenu, 0, 0, 0, 0);
    pm.LayoutFrame(systemMenu, MenuWidth, MenuHeight);
    pm.MovePanel(systemMenu, 0, 0);
    const bool replay = gameState.ReplayMode() != 0;
    for (int k = 0; k < SystemMenuEntryCount; ++k) {
        const MenuRow& row = MenuRows[k];
        menuBackground[k] = pm.AddImage(systemMenu, slot, 100, 228, 100, 28, 0);
        pm.SetImagePosition(systemMenu, menuBackground[k], row.rowX, row.rowY);
        pm.ShowImage(systemMenu, menuBackground[k], 1);
        menuHover[k] = pm.AddImage(systemMenu, slot, 0, 228, 100, 28, 0);
        pm.SetImagePosition(systemMenu, menuHover[k], row.rowX, row.rowY);
        pm.ShowImage(systemMenu, menuHover[k], 0);
        const std::int16_t labelV = k == EntryTitle && replay ? ReplayTitleLabelV : row.labelV;
        menuLabel[k] = pm.AddImage(systemMenu, slot, row.labelU, labelV, 90, 20, 0);
        pm.SetImagePosition(systemMenu, menuLabel[k], row.labelX, row.labelY);
        pm.ShowImage(systemMenu, menuLabel[k], 1);
        if (replay && SaveEntry(static_cast<std::int16_t>(k))) {
            // Saving and loading are closed in the scene replay: their labels are greyed.
            pm.SetImageColorOp(systemMenu, menuLabel[k], host::gpu::ColorOpModulate);
            pm.SetImageColor(systemMenu, menuLabel[k], 128, 128, 128);
        }
    }
    pm.ShowPanel(systemMenu, 0);
}

void AdvScene::OpenSystemMenu() {
    for (std::int16_t image : menuHover) panelManager.ShowImage(systemMenu, image, 0);
    panelManager.ShowPanel(systemMenu, 1);
    hoveredEntry = -1;
    interpreter.windowSliding = 1;
    const std::int16_t id =
        taskScheduler.CreateTask<MenuOpenTask>(MenuOpenTaskProc, MenuOpenTask{this, 0, 64, 64});
    if (id < 0) {
        // No task: the menu opens at once.
        panelManager.LayoutFrame(systemMenu, MenuWidth, MenuHeight);
        interpreter.windowSliding = 0;
        return;
    }
    panelManager.LayoutFrame(systemMenu, 64, 64);
}

void MenuOpenTaskProc() {
    auto* task = taskScheduler.CurrentData<MenuOpenTask>();
    if (task == nullptr) return;
    AdvScene& scene = *task->owner;
    task->width += 4;
    task->height += 14;
    if (++task->frame < OpenFrames) {
        panelManager.LayoutFrame(scene.systemMenu, std::trunc(task->width),
                                 std::trunc(task->height));
        return;
    }
    taskScheduler.KillCurrent();
    scene.interpreter.windowSliding = 0;
    panelManager.LayoutFrame(scene.systemMenu, MenuWidth, MenuHeight);
}

void AdvScene::PlaceSystemMenu(std::int16_t x, std::int16_t y) {
    // Kept inside the screen: 640 - 129, 480 - 297.
    panelManager.MovePanel(systemMenu, std::min<std::int16_t>(x, 511),
                           std::min<std::int16_t>(y, 183));
}

void AdvScene::CloseSystemMenu() {
    panelManager.ShowPanel(systemMenu, 0);
}

void AdvScene::UpdateSystemMenu() {
    PanelManager& pm = panelManager;
    std::int16_t target = -1;
    if (gameState.IsKeyTyped(KeyDown))
        target = std::min<std::int16_t>(static_cast<std::int16_t>(hoveredEntry + 1), 7);
    else if (gameState.IsKeyTyped(KeyUp))
        target = std::max<std::int16_t>(static_cast<std::int16_t>(hoveredEntry - 1), 0);
    if (target >= 0) {
        // The pointer moves onto the entry; the hover follows it in the next frames.
        float x = 0, y = 0;
        pm.GetImageScreenPosition(systemMenu, menuHover[target], x, y);
        uiServices.SetMousePosition(static_cast<std::int16_t>(std::trunc(x)),
                                    static_cast<std::int16_t>(std::trunc(y)));
    }

    std::int32_t px = 0, py = 0;
    uiServices.GetMousePosition(px, py);
    std::int16_t entry = -1;
    for (std::int16_t k = 0; k < SystemMenuEntryCount; ++k)
        if (pm.HitTest(systemMenu, menuHover[k], static_cast<std::int16_t>(px),
                       static_cast<std::int16_t>(py))) {
            entry = k;
            break;
        }
    if (hoveredEntry >= 0) pm.ShowImage(systemMenu, menuHover[hoveredEntry], 0);
    if (entry < 0) {
        hoveredEntry = -1;
    } else if (gameState.ReplayMode() && SaveEntry(entry)) {
        // Closed in the scene replay: no highlight, no action.
        entry = -1;
    } else {
        if (entry != hoveredEntry) PlaySe(SeCursor);
        pm.ShowImage(systemMenu, menuHover[entry], 1);
        hoveredEntry = entry;
    }

    if (gameState.IsButtonClicked(MouseRight)) {
        systemMenuOpen = 0;
        CloseSystemMenu();
        return;
    }
    if (entry < 0 || !(gameState.IsButtonClicked(MouseLeft) || gameState.IsKeyReleased(KeyEnter)))
        return;
    switch (entry) {
        case EntryHideWindow:
            PlaySe(SePick);
            SlideWindowOut();
            break;
        case EntrySave:
            PlaySe(SePick);
            saveScreenMode = 1;
            gameState.SetAdvSaveBlock(&saveBlock);
            gameState.SetSaveOrigin(1);
            if (saveScreen) saveScreen->OpenSave();
            SlideWindowOut();
            break;
        case EntryLoad:
            PlaySe(SePick);
            saveScreenMode = 2;
            if (saveScreen) saveScreen->OpenLoad();
            SlideWindowOut();
            break;
        case EntryOptions:
            // The scene's state is kept so that it resumes after the options.
            PlaySe(SePick);
            gameState.StoreAdvSaveBlock(&saveBlock);
            gameState.RequestScene(SceneOptions, 0);
            break;
        case EntryFullScreen:
            application.PostToggleRequest();
            break;
        case EntryTitle:
            PlaySe(SePick);
            confirmDialog.Open(0, 0);
            titleConfirmOpen = 1;
            break;
        case EntryQuit:
            PlaySe(SePick);
            gameState.OpenQuitDialog();
            break;
        default:
            PlaySe(SeCancel);
            break;
    }
    systemMenuOpen = 0;
    CloseSystemMenu();
}

void AdvScene::UpdateSaveScreenMode() {
    const std::int16_t state =
        saveScreen ? saveScreen->State() : std::int16_t{SaveLoadScreen::StateClosing};
    if (state == SaveLoadScreen::StateLoaded && saveScreenMode == 2) {
        // The loaded game replaces this scene: its sounds end here.
        StopSounds();
        saveScreenMode = 0;
    } else if (state == SaveLoadScreen::StateClosing) {
        saveScreenMode = 0;
        SlideWindowIn();
    }
}

void AdvScene::UpdateTitleConfirmation() {
    if (confirmDialog.GetResult() == 1) {
        StopSounds();
        gameState.RequestScene(gameState.ReplayMode() ? SceneReplay : SceneTitle, 0);
        // The scene is leaving: it takes no more input.
        interpreter.windowSliding = 1;
    }
    if (confirmDialog.IsClosed()) titleConfirmOpen = 0;
}
