// The frame step: pacing to one step every 16 ms, play time, input, the game's cursor, the quit
// dialog, skip mode, the scene switch, the task walk, the fade and rendering with frame
// skipping after slow renders.
#include "engine/KeyCode.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/Application.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/InputManager.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/os/Clock.h"

namespace {

constexpr std::uint32_t StepMs = 16;
constexpr std::uint32_t MsPerMinute = 60000;
// In skip mode one step in this many renders.
constexpr std::int32_t SkipModeRenderEvery = 21;
// How long one wait for a window event may block while the window is inactive.
constexpr int InactiveWaitMs = 10;
// The Ctrl key's code; held, it switches skip mode on.
// A pending scene change is carried out when its count reaches this.
constexpr std::int16_t SceneSwitchCount = 16;
constexpr std::int16_t SceneFadeInSteps = 16;

}  // namespace

void GameState::WaitWhileInactive() {
    // A window closed while inactive ends the wait: the pump then reports the end.
    while (!gameWindow.IsActive() && !gameWindow.IsClosed()) {
        gameWindow.WaitAndHandle(InactiveWaitMs);
    }
}

void GameState::RenderScreen() {
    modelLayer.RenderFrame();
    if (renderHook) renderHook();
    framePresented_ = 1;
}

std::uint32_t GameState::MsToNextStep() const {
    // Skip mode and the steps that catch up after a slow render do not wait.
    if (skipFlag_ == 1 || framesToSkip_ > 1) return 0;
    const std::uint32_t elapsed = host::NowMs() - lastStepTime_;
    return elapsed < StepMs ? StepMs - elapsed : 0;
}

void GameState::WaitForNextStep() {
    if (host::IsManualClock()) return;
    // An event ends the wait early for the pump to take it; the next call waits for the rest,
    // so the step still starts on its millisecond.
    if (MsToNextStep() > 0) gameWindow.WaitForEvent(host::TimeUntilMs(lastStepTime_ + StepMs));
}

int GameState::RunFrame() {
    steppedLastFrame_ = false;
    WaitWhileInactive();

    stepTime_ = host::NowMs();
    if (stepTime_ - lastStepTime_ < StepMs && skipFlag_ != 1 && framesToSkip_ <= 1) {
        return running_;
    }
    steppedLastFrame_ = true;
    if (framesToSkip_ > 0) --framesToSkip_;

    // Play time; the first step after an engine set-up counts nothing.
    const std::uint32_t elapsed = stepTime_ - lastStepTime_;
    if (lastStepTime_ != 0) {
        playMilliseconds_ += elapsed;
        if (playMilliseconds_ > MsPerMinute) {
            playMinutes_ += playMilliseconds_ / MsPerMinute;
            playMilliseconds_ %= MsPerMinute;
        }
    }
    lastStepTime_ = stepTime_;

    if (inputManager) inputManager->Update();

    if (mouseMovePending_) {
        if (cursorMoveHook)
            cursorMoveHook(mouseTargetX_, mouseTargetY_);
        else
            gameWindow.SetCursorClientPos(mouseTargetX_, mouseTargetY_);
        mouseMovePending_ = 0;
    }
    // An unreadable pointer leaves the last point in place.
    int x = cursorX_, y = cursorY_;
    if ((cursorHook ? cursorHook(x, y) : gameWindow.GetCursorClientPos(x, y)) == 0) {
        cursorX_ = x;
        cursorY_ = y;
    }
    modelLayer.SetPosition(ModelLayer::CursorNode, static_cast<float>(cursorX_),
                           static_cast<float>(cursorY_), 0.0f);
    if (cursorX_ >= 0 && cursorX_ < 640 && cursorY_ >= 0 && cursorY_ < 480) {
        application.SetCursorFlags(Application::CursorHidden);
        mouseX_ = cursorX_;
        mouseY_ = cursorY_;
    } else {
        application.SetCursorFlags(Application::CursorShown);
        mouseX_ = -1;
        mouseY_ = -1;
    }

    // Nothing under the quit dialog sees the pointer, after the dialog's own hit test.
    UpdateQuitDialog();
    if (quitDialog_.Blocking()) {
        mouseX_ = -1;
        mouseY_ = -1;
    }

    // Skip mode while Ctrl is held; the voice stops when skip mode begins.
    if (IsKeyHeld(KeyCtrl)) {
        if (skipFlag_ == 0) StopVoice();
        skipFlag_ = 1;
    } else {
        skipFlag_ = 0;
    }

    // A pending scene change: the old scene runs on under the fade until the count reaches the
    // switch; the step of the switch runs no tasks and renders nothing.
    if (scenePending_) {
        skipFlag_ = 0;
        if (sceneCounter_ == SceneSwitchCount) {
            scenePending_ = 0;
            EnterScene(requestedScene_);
            if (fadeInWanted_) FadeIn(0, 0, 0, SceneFadeInSteps);
            return running_;
        }
        ++sceneCounter_;
    }
    if (fadeState_ != 0) skipFlag_ = 0;

    if (framePresented_) {
        WaitWhileInactive();
        framePresented_ = 0;
    }

    // The game stands still under the quit dialog; a cancel lets the tasks run from the next
    // step.
    if (!quitDialog_.Blocking()) {
        taskScheduler.RunFrame();
        camera.ApplyShake();
    } else {
        quitDialog_.ClearCancel();
    }

    StepFade();
    // The first step of a new scene runs its tasks but renders nothing.
    if (noRenderNextStep_) {
        noRenderNextStep_ = 0;
        return running_;
    }

    if (readSkip_) skipFlag_ = 1;

    if (skipFlag_ == 1) {
        if (readSkip_ == 0) {
            if (skipRenderCounter_ == SkipModeRenderEvery - 1 || forceRender_) {
                RenderScreen();
                skipRenderCounter_ = 0;
            } else {
                ++skipRenderCounter_;
            }
        } else {
            skipRenderCounter_ = 0;
        }
        framesToSkip_ = 0;
    } else {
        if (elapsed > StepMs && !host::IsManualClock()) {
            // Waits until the clock has moved on from the step's start (within one tick). A
            // manual clock moves only by hand, so there is nothing to wait for.
            while (host::NowMs() == stepTime_) host::YieldToNextTick();
        }
        if (frameSkipOff_) {
            RenderScreen();
            framesToSkip_ = 0;
        } else {
            stepTime_ = host::NowMs();
            if (framesToSkip_ == 0 || forceRender_) {
                renderStart_ = host::NowMs();
                RenderScreen();
                renderEnd_ = host::NowMs();
                skipRenderCounter_ = 0;
                // A slow render is followed by as many steps without rendering as it took
                // whole steps.
                const std::uint32_t took = renderEnd_ - stepTime_;
                framesToSkip_ = took > StepMs ? (took >> 4) + 1 : 1;
            }
        }
    }

    forceRender_ = 0;
    return running_;
}

void GameState::OpenQuitDialog() {
    quitDialog_.Open();
}

void GameState::UpdateQuitDialog() {
    if (quitDialog_.Update(*this)) running_ = 0;
}
