// The player's input in the story scene and the slides of the message frame.
#include <new>

#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "game/InterfaceSound.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "ui/UiServices.h"

namespace {
constexpr std::uint8_t LeftButton = 0;
constexpr std::uint8_t RightButton = 1;
constexpr std::uint8_t MiddleButton = 2;
// The message frame's slide: 15 frames, 120 pixels.
constexpr std::int16_t SlideFrames = 15;
constexpr std::int16_t FrameShownY = 392;
constexpr std::int16_t FrameParkedY = 512;
constexpr std::int16_t PlateParkedX = -270;

bool AdvanceInput() {
    return gameState.IsKeyReleased(KeyEnter) || gameState.IsButtonClicked(LeftButton);
}

}  // namespace

void AdvScene::HandleInput() {
    AdvInterpreter& in = interpreter;
    if (in.State() == AdvClickWait && in.windowSliding == 0) {
        if (systemMenu_.SaveScreenMode() != 0) {
            systemMenu_.UpdateSaveScreenMode();
        } else if (backlog_.IsOpen()) {
            if (!backlog_.DragScrollThumb()) backlog_.Update();
        } else if (!in.windowShown) {
            // Hidden by the player: the next click brings it back without advancing.
            if (gameState.IsButtonClicked(MouseRight) || AdvanceInput()) SlideWindowIn();
        } else if (systemMenu_.IsOpen()) {
            systemMenu_.Update();
        } else if (systemMenu_.TitleConfirmOpen()) {
            systemMenu_.UpdateTitleConfirmation();
        } else if (in.autoMode) {
            if (++in.autoCounter >= autoInterval) {
                in.Advance();
                in.autoCounter = 0;
            }
        } else if (in.readSkip) {
            in.Advance();
        } else if (gameState.IsButtonClicked(RightButton)) {
            PlaySe(SeOpen);
            std::int32_t x = 0, y = 0;
            uiServices.GetMousePosition(x, y);
            systemMenu_.Open(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        } else if (gameState.IsButtonClicked(MiddleButton)) {
            PlaySe(SePick);
            SlideWindowOut();
        } else if (UpdateButtonBar()) {
            // The bar took the click.
        } else if (AdvanceInput() || gameState.SkipFlag()) {
            StopVoice();
            in.Advance();
        }
    } else if (in.State() == AdvTyping && !in.autoMode && !in.readSkip) {
        if ((AdvanceInput() || gameState.SkipFlag()) && !messageWindow.IsIdle())
            messageWindow.RequestShowAll();
    }
    const bool stopPress =
        gameState.IsKeyPressed(KeyEnter) || gameState.IsMouseButtonPressed(LeftButton);
    if (in.autoMode) {
        if (stopPress) {
            PlaySe(SeCancel);
            in.SetAutoMode(0);
        }
    } else if (in.readSkip) {
        if (stopPress) {
            PlaySe(SeCancel);
            in.EndReadSkip();
        }
        if (!messageWindow.IsIdle()) messageWindow.RequestShowAll();
    }
}

bool AdvScene::SlideWindowIn(bool byScript) {
    if (interpreter.windowShown) return false;
    StartWindowSlide(1, byScript);
    return true;
}

bool AdvScene::SlideWindowOut(bool byScript) {
    if (!interpreter.windowShown) return false;
    StartWindowSlide(2, byScript);
    return true;
}

void AdvScene::StartWindowSlide(std::int16_t direction, bool byScript) {
    interpreter.windowSliding = 1;
    if (direction == 1) portraits_.PlaceNamePlates(PlateParkedX, portraits_.NamePlateY());
    const std::int16_t id = taskScheduler.CreateTask<WindowSlideTask>(
        WindowSlideTaskProc,
        WindowSlideTask{this, direction, 0, static_cast<std::int16_t>(byScript ? 1 : 0),
                        messageFrameY, portraits_.NamePlateX()});
    if (id < 0) {
        // No task: the frame is put where the slide would end.
        interpreter.windowSliding = 0;
        interpreter.windowShown = direction == 1 ? 1 : 0;
        PlaceMessageFrame(messageFrameX, direction == 1 ? FrameShownY : FrameParkedY);
        const auto plateEnd = static_cast<std::int16_t>(portraits_.NamePlateX() +
                                                        (direction == 1 ? 1 : -1) * -PlateParkedX);
        if (portraits_.NamePlateShown())
            portraits_.PlaceNamePlates(plateEnd, portraits_.NamePlateY());
        else
            portraits_.SetNamePlateX(plateEnd);
        if (byScript) {
            interpreter.ClearTimedWait();
            interpreter.EndEffect();
        }
        return;
    }
}

void WindowSlideTaskProc() {
    auto* slide = taskScheduler.CurrentData<WindowSlideTask>();
    if (slide == nullptr) return;
    AdvScene& scene = *slide->owner;
    const std::int16_t n = ++slide->frame;
    if (slide->direction == 1) {
        slide->frameY = static_cast<std::int16_t>(slide->frameY + n - 16);
        slide->plateX = static_cast<std::int16_t>(slide->plateX + 34 - 2 * n);
    } else {
        slide->frameY = static_cast<std::int16_t>(slide->frameY + n);
        slide->plateX = static_cast<std::int16_t>(slide->plateX - (2 * n + 2));
    }
    scene.PlaceMessageFrame(scene.messageFrameX, slide->frameY);
    if (scene.Portraits().NamePlateShown())
        scene.Portraits().PlaceNamePlates(slide->plateX, scene.Portraits().NamePlateY());
    if (n < SlideFrames) return;
    const WindowSlideTask done = *slide;
    taskScheduler.KillCurrent();
    AdvInterpreter& in = scene.interpreter;
    in.windowSliding = 0;
    scene.Portraits().SetNamePlateX(done.plateX);
    in.windowShown = done.direction == 1 ? 1 : 0;
    if (done.byScript) {
        in.ClearTimedWait();
        in.EndEffect();
    }
}
