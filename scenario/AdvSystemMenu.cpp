// The story scene's system menu: the eight-entry panel that the right button opens.
#include "scenario/AdvSystemMenu.h"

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
// The panel's full size, from which the limits in Place follow.
constexpr float MenuWidth = 128, MenuHeight = 296;
constexpr std::int16_t OpenFrames = 16;

// The values index MenuRows and the image arrays, so their order must match the order of the rows.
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
// Rows are 30 pixels apart, except for a step of 40 between the options and the full-screen entry
// (112 to 152).
constexpr MenuRow MenuRows[AdvSystemMenu::EntryCount] = {
    {0, 0, 18, 24, 13, 22},    {0, 20, 18, 54, 13, 52},    {0, 40, 18, 84, 13, 82},
    {0, 60, 18, 114, 13, 112}, {0, 190, 18, 154, 13, 152}, {0, 170, 13, 184, 13, 182},
    {0, 80, 13, 214, 13, 212}, {0, 100, 13, 244, 13, 242},
};
// The title entry's label in the scene replay: back to the replay list.
constexpr std::int16_t ReplayTitleLabelV = 150;

// Used both for greying the labels in Create and for refusing the entries in Update, so that the
// two agree.
bool SaveEntry(std::int16_t entry) {
    return entry == EntrySave || entry == EntryLoad;
}

// The menu's opening: the frame grows from 64 x 64 to 128 x 296 in 16 frames.
struct MenuOpenTask {
    // Not owned: the menu has to outlive the opening task.
    AdvSystemMenu* menu;
    std::int16_t frame;
    float width;
    float height;
};

void MenuOpenTaskProc() {
    auto* task = taskScheduler.CurrentData<MenuOpenTask>();
    if (task == nullptr) return;
    task->width += 4;
    // Sixteen steps give 64 + 16 * 14 = 288, not 296, so StepOpening sets the full size itself in
    // the last frame instead of using this sum.
    task->height += 14;
    AdvSystemMenu* menu = task->menu;
    if (menu->StepOpening(++task->frame, task->width, task->height)) taskScheduler.KillCurrent();
}

}  // namespace

// A negative sheet makes the menu load the picture itself. If no panel can be had, the method
// returns early and the image numbers stay at -1.
void AdvSystemMenu::Create(std::int16_t interfaceSheet) {
    PanelManager& pm = panelManager;
    if (interfaceSheet < 0)
        interfaceSheet = pictureCache.LoadPictureToVram(AdvMessageFrame::InterfaceSheetPicture);
    panel_ = pm.CreatePanel();
    if (panel_ < 0) return;
    // Above everything built before it: the portraits, the message window, the popup.
    pm.RaisePanelFrame(panel_);
    const std::int16_t slot = pm.ShareTextureSlot(interfaceSheet);
    pm.ShowShadow(panel_, 0);
    pm.SetMargins(panel_, 0, 0, 0, 0);
    pm.LayoutFrame(panel_, MenuWidth, MenuHeight);
    pm.MovePanel(panel_, 0, 0);
    const bool replay = gameState.ReplayMode() != 0;
    for (int k = 0; k < EntryCount; ++k) {
        const MenuRow& row = MenuRows[k];
        background_[k] = pm.AddImage(panel_, slot, 100, 228, 100, 28, 0);
        pm.SetImagePosition(panel_, background_[k], row.rowX, row.rowY);
        pm.ShowImage(panel_, background_[k], 1);
        // Lies exactly over the row background and starts hidden. Update shows it as the highlight
        // and also uses it as the row's hit box, whether it is visible or not.
        hover_[k] = pm.AddImage(panel_, slot, 0, 228, 100, 28, 0);
        pm.SetImagePosition(panel_, hover_[k], row.rowX, row.rowY);
        pm.ShowImage(panel_, hover_[k], 0);
        // Only the vertical sheet position differs in the replay; the label's column, size and
        // place on the panel stay the same.
        const std::int16_t labelV = k == EntryTitle && replay ? ReplayTitleLabelV : row.labelV;
        label_[k] = pm.AddImage(panel_, slot, row.labelU, labelV, 90, 20, 0);
        pm.SetImagePosition(panel_, label_[k], row.labelX, row.labelY);
        pm.ShowImage(panel_, label_[k], 1);
        if (replay && SaveEntry(static_cast<std::int16_t>(k))) {
            // Saving and loading are closed in the scene replay: their labels are greyed.
            pm.SetImageColorOp(panel_, label_[k], host::gpu::ColorOpModulate);
            // Modulating by 128 of 255 draws the label at about half its brightness.
            pm.SetImageColor(panel_, label_[k], 128, 128, 128);
        }
    }
    pm.ShowPanel(panel_, 0);
}

void AdvSystemMenu::Open(std::int16_t x, std::int16_t y) {
    open_ = 1;
    // Close hides only the panel, so the highlight of the entry chosen last time may still be on.
    for (std::int16_t image : hover_) panelManager.ShowImage(panel_, image, 0);
    panelManager.ShowPanel(panel_, 1);
    hoveredEntry_ = -1;
    AdvInterpreter& in = scene_.Interpreter();
    // Keeps HandleInput away from the menu until its frame has grown. Both the task's last step
    // and the path without a task must clear it again, or the click wait would take no more input.
    in.SetWindowSliding(true);
    const std::int16_t id =
        taskScheduler.CreateTask<MenuOpenTask>(MenuOpenTaskProc, MenuOpenTask{this, 0, 64, 64});
    if (id < 0) {
        // No task: the menu opens at once.
        panelManager.LayoutFrame(panel_, MenuWidth, MenuHeight);
        in.SetWindowSliding(false);
    } else {
        panelManager.LayoutFrame(panel_, 64, 64);
    }
    // The limits in Place are those of the full-size menu, although the frame starts at 64 x 64,
    // so the panel need not move while it grows.
    Place(x, y);
}

// Frames 1 to 15 set the running size in whole pixels. Frame 16 unlocks the input, sets the exact
// final size and returns true, on which the task removes itself.
bool AdvSystemMenu::StepOpening(std::int16_t frame, float width, float height) {
    if (frame < OpenFrames) {
        panelManager.LayoutFrame(panel_, std::trunc(width), std::trunc(height));
        return false;
    }
    scene_.Interpreter().SetWindowSliding(false);
    panelManager.LayoutFrame(panel_, MenuWidth, MenuHeight);
    return true;
}

void AdvSystemMenu::Place(std::int16_t x, std::int16_t y) {
    // Kept inside the screen: 640 - 129, 480 - 297.
    panelManager.MovePanel(panel_, std::min<std::int16_t>(x, 511), std::min<std::int16_t>(y, 183));
}

// Hides the panel without touching open_; Update clears that flag itself before calling this.
void AdvSystemMenu::Close() {
    panelManager.ShowPanel(panel_, 0);
}

// The arrow keys only move the mouse pointer, and the hovered entry is then found from the pointer
// alone, so keyboard and mouse share one path. The sequence is keys, hover, right click, then
// choice.
void AdvSystemMenu::Update() {
    PanelManager& pm = panelManager;
    std::int16_t target = -1;
    // The ends do not wrap: Down on entry 7 stays at 7 and Up on entry 0 stays at 0. With nothing
    // hovered (-1), Down gives 0 and Up gives max(-2, 0) = 0, so either key starts at the first
    // entry.
    if (gameState.IsKeyTyped(KeyDown))
        target = std::min<std::int16_t>(static_cast<std::int16_t>(hoveredEntry_ + 1), 7);
    else if (gameState.IsKeyTyped(KeyUp))
        target = std::max<std::int16_t>(static_cast<std::int16_t>(hoveredEntry_ - 1), 0);
    if (target >= 0) {
        // The pointer moves onto the entry; the hover follows it in the next frames.
        float x = 0, y = 0;
        pm.GetImageScreenPosition(panel_, hover_[target], x, y);
        uiServices.SetMousePosition(static_cast<std::int16_t>(std::trunc(x)),
                                    static_cast<std::int16_t>(std::trunc(y)));
    }

    std::int32_t px = 0, py = 0;
    uiServices.GetMousePosition(px, py);
    std::int16_t entry = -1;
    for (std::int16_t k = 0; k < EntryCount; ++k)
        if (pm.HitTest(panel_, hover_[k], static_cast<std::int16_t>(px),
                       static_cast<std::int16_t>(py))) {
            entry = k;
            break;
        }
    // The old highlight is taken off first and put back below when the pointer is still on the
    // same entry.
    if (hoveredEntry_ >= 0) pm.ShowImage(panel_, hover_[hoveredEntry_], 0);
    if (entry < 0) {
        hoveredEntry_ = -1;
    } else if (gameState.ReplayMode() && SaveEntry(entry)) {
        // Closed in the scene replay: no highlight, no action.
        entry = -1;
    } else {
        // Only a change of entry sounds; resting on one stays silent.
        if (entry != hoveredEntry_) scene_.PlaySe(SeCursor);
        pm.ShowImage(panel_, hover_[entry], 1);
        hoveredEntry_ = entry;
    }

    // Tested before the choice, so a right click closes the menu wherever the pointer is and no
    // entry is carried out in that frame.
    if (gameState.IsButtonClicked(MouseRight)) {
        open_ = 0;
        Close();
        return;
    }
    // Without a confirmed entry the menu stays open. Past this point every case ends in the
    // closing lines below the switch.
    if (entry < 0 || !(gameState.IsButtonClicked(MouseLeft) || gameState.IsKeyReleased(KeyEnter)))
        return;
    switch (entry) {
        case EntryHideWindow:
            scene_.PlaySe(SePick);
            scene_.MessageFrame().SlideOut();
            break;
        case EntrySave:
            scene_.PlaySe(SePick);
            // From the next frame a nonzero mode makes HandleInput call UpdateSaveScreenMode
            // instead of the menu or the text, until the save screen reports its end.
            saveScreenMode_ = 1;
            // The block and the origin are registered before the save screen opens, so that a save
            // made there finds this scene's state.
            gameState.SetAdvSaveBlock(&block_);
            gameState.SetSaveOrigin(1);
            scene_.OpenSaveScreen();
            scene_.MessageFrame().SlideOut();
            break;
        case EntryLoad:
            scene_.PlaySe(SePick);
            saveScreenMode_ = 2;
            if (SaveLoadScreen* screen = scene_.SaveScreen()) screen->OpenLoad();
            // The window makes room for the load screen; UpdateSaveScreenMode slides it back in if
            // the player leaves without loading.
            scene_.MessageFrame().SlideOut();
            break;
        case EntryOptions:
            // The scene's state is kept so that it resumes after the options.
            scene_.PlaySe(SePick);
            gameState.StoreAdvSaveBlock(&block_);
            gameState.RequestScene(SceneOptions, 0);
            break;
        case EntryFullScreen:
            application.PostToggleRequest();
            break;
        case EntryTitle:
            scene_.PlaySe(SePick);
            confirmDialog.Open(0, 0);
            // Sends HandleInput to UpdateTitleConfirmation while the dialog is up, since the menu
            // itself closes below.
            titleConfirmOpen_ = 1;
            break;
        case EntryQuit:
            scene_.PlaySe(SePick);
            gameState.OpenQuitDialog();
            break;
        // Reached by EntryClose: a cancel sound and the common closing.
        default:
            scene_.PlaySe(SeCancel);
            break;
    }
    open_ = 0;
    Close();
}

// Runs once per frame while a mode is set. A finished load counts only in mode 2 and leaves the
// message window out of sight, because the scene is being replaced; a closing screen ends either
// mode and brings the window back.
void AdvSystemMenu::UpdateSaveScreenMode() {
    const std::int16_t state = scene_.SaveScreenState();
    if (state == SaveLoadScreen::StateLoaded && saveScreenMode_ == 2) {
        // The loaded game replaces this scene: its sounds end here.
        scene_.Sound().StopAll();
        saveScreenMode_ = 0;
    } else if (state == SaveLoadScreen::StateClosing) {
        saveScreenMode_ = 0;
        scene_.MessageFrame().SlideIn();
    }
}

// The answer and the closing are tested separately, so the flag is also cleared when the player
// says no.
void AdvSystemMenu::UpdateTitleConfirmation() {
    if (confirmDialog.GetResult() == 1) {
        scene_.Sound().StopAll();
        // A scene replay goes back to the replay list instead of the title.
        gameState.RequestScene(gameState.ReplayMode() ? SceneReplay : SceneTitle, 0);
        // The scene is leaving: it takes no more input.
        scene_.Interpreter().SetWindowSliding(true);
    }
    if (confirmDialog.IsClosed()) titleConfirmOpen_ = 0;
}
