// The player's input in the story scene.
#include <new>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "ui/UiServices.h"

namespace {

// Enter counts on its release here, while the stop test at the end of HandleInput takes its press.
bool AdvanceInput() {
    return gameState.IsKeyReleased(KeyEnter) || gameState.IsButtonClicked(MouseLeft);
}

}  // namespace

// The order of the branches is their priority: the first one that applies takes the frame, so a
// click meant for the save screen, backlog or menu does not also advance the text.
void AdvScene::HandleInput() {
    AdvInterpreter& in = interpreter_;
    // The sliding flag also works as an input lock: the menu sets it while its frame grows and
    // when the scene is left for the title.
    if (in.State() == AdvClickWait && !in.WindowSliding()) {
        if (systemMenu_.SaveScreenMode() != 0) {
            systemMenu_.UpdateSaveScreenMode();
        } else if (backlog_.IsOpen()) {
            if (!backlog_.DragScrollThumb()) backlog_.Update();
        } else if (!in.WindowShown()) {
            // Hidden by the player: the next click brings it back without advancing.
            if (gameState.IsButtonClicked(MouseRight) || AdvanceInput()) messageFrame_.SlideIn();
        } else if (systemMenu_.IsOpen()) {
            systemMenu_.Update();
        } else if (systemMenu_.TitleConfirmOpen()) {
            systemMenu_.UpdateTitleConfirmation();
        } else if (in.AutoMode()) {
            // Auto mode and the read-text skip come before the mouse buttons, so a right click
            // does not open the menu while either runs.
            in.StepAutoMode(autoInterval_);
        } else if (in.ReadSkip()) {
            in.Advance();
        } else if (gameState.IsButtonClicked(MouseRight)) {
            PlaySe(SeOpen);
            std::int32_t x = 0, y = 0;
            uiServices.GetMousePosition(x, y);
            systemMenu_.Open(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        } else if (gameState.IsButtonClicked(MouseMiddle)) {
            PlaySe(SePick);
            messageFrame_.SlideOut();
        } else if (messageFrame_.UpdateButtonBar()) {
            // The bar took the click.
        } else if (AdvanceInput() || gameState.SkipFlag()) {
            // The old voice is stopped before the script moves on, so that a voice started by the
            // next line is not cut off.
            StopVoice();
            in.Advance();
        }
    } else if (in.State() == AdvTyping && !in.AutoMode() && !in.ReadSkip()) {
        // A click during typing only asks for the rest of the text; it does not advance the
        // script.
        if ((AdvanceInput() || gameState.SkipFlag()) && !messageWindow.IsIdle())
            messageWindow.RequestShowAll();
    }
    // Tested in every state, so a press ends auto mode or the skip even while text is being typed
    // or the window slides.
    const bool stopPress =
        gameState.IsKeyPressed(KeyEnter) || gameState.IsMouseButtonPressed(MouseLeft);
    if (in.AutoMode()) {
        if (stopPress) {
            PlaySe(SeCancel);
            in.SetAutoMode(0);
        }
    } else if (in.ReadSkip()) {
        if (stopPress) {
            PlaySe(SeCancel);
            in.EndReadSkip();
        }
        // Still reached in the frame that ends the skip, so the text being typed then is completed
        // too.
        if (!messageWindow.IsIdle()) messageWindow.RequestShowAll();
    }
}
