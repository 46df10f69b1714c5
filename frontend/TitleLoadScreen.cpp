/*
 * Runs the save screen in load mode over a backdrop: Init creates both, the first Update opens the
 * load view, and later ones poll its state until it is closing.
 */
#include "frontend/TitleLoadScreen.h"

#include <new>

#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "frontend/ScreenSheet.h"
#include "game/GameState.h"
#include "ui/SaveLoadScreen.h"

namespace {}  // namespace

void TitleLoadScreen::Init() {
    frame = 0;
    left = 0;
    wait = 0;
    background = NewScreenBackdrop(BackgroundPicture);
    saveScreen = SaveLoadScreen::CreateTask(-1);
}

void TitleLoadScreen::Update() {
    if (frame == 0 && saveScreen) saveScreen->OpenLoad();
    // Left without loading (a loaded game is the save screen's to hand over).
    if (saveScreen && saveScreen->State() == SaveLoadScreen::StateClosing && !left) {
        saveScreen->Close();
        left = 1;
    }
    if (left) {
        // wait is 0 in the frame that sets left, so the request goes out 64 frames later; testing
        // for equality keeps the following frames from repeating it.
        if (wait == ReturnFrames) gameState.RequestScene(SceneTitle, 0);
        ++wait;
    }
    ++frame;
}

void TitleLoadScreenTaskProc() {
    if (auto* screen = taskScheduler.CurrentData<TitleLoadScreen>()) screen->Update();
}

void StartTitleLoadScene() {
    const std::int16_t id = taskScheduler.CreateTask<TitleLoadScreen>(TitleLoadScreenTaskProc);
    if (id < 0) return;
    auto* screen = taskScheduler.Data<TitleLoadScreen>(id);
    screen->Init();
}
