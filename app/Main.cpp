// The game program's entry: fixes the screen mode, brings up the platform objects, starts the
// game object, runs the main loop and takes everything down in order.
#include "battle/BattleNumbersTask.h"
#include "battle/BattleServices.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/MoviePlayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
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
#include "host/os/Clock.h"
#include "host/window/Window.h"
#include "scenario/AdvScene.h"
#include "scenario/MessageWindow.h"
#include "screens/SaveLoadScreen.h"
#include "strategy/StrategyMap.h"
#include "strategy/StrategyServices.h"
#include "ui/ConfirmDialog.h"
#include "ui/PanelManager.h"

namespace {

void OpenQuitDialogFromWindow() {
    gameState.OpenQuitDialog();
}

// Set once the game object has read the save file's common block.
bool gameStarted = false;

// The display connection is gone (the X server ended, the session closed): the player's marks
// and options are kept before the process leaves. Before start-up has read them, the file
// holds the only copy and is left alone.
void KeepCommonBlockOnDisplayLoss() {
    if (gameStarted) gameState.WriteCommonBlockWithoutMessages();
}

// The game object's calls up into the layers above it, and the scenes they start.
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
    messageWindow.calls.playSe = [](std::int16_t n) { gameState.PlaySe(n); };
    messageWindow.calls.playVoice = [](std::int16_t id, std::int16_t system) { gameState.PlayVoice(id, system); };
    gameState.SetSceneStart(3, &StartAdvScene);
    gameState.SetSceneStart(5, &StartStrategyMapScene);
    gameState.SetSceneStart(11, &StartSaveLoadScene);
    gameState.SetSceneStart(17, &StartTitleLoadScene);
    gameState.SetSceneStart(12, &StartLogoScene);
    gameState.SetSceneStart(6, &StartTitleScene);
    gameState.SetSceneStart(15, &StartOpeningMovieScene);
    gameState.SetSceneStart(13, &StartEndingScene);
    gameState.SetSceneStart(16, &StartOptionsScene);
    gameState.SetSceneStart(14, &StartSceneReplayScene);
    gameState.SetSceneStart(18, &StartNewGameNoticeScene);
    gameState.SetSceneStart(9, &StartGalleryScene);
    gameState.SetSceneStart(8, &StartMusicRoomScene);
    gameState.SetSceneStart(10, &StartBattleNumbersScene);
}

}  // namespace

int main(int argc, char** argv) {
    ArchiveManager::SetCommandLine(argc, argv);
    host::InstallCloseSignals();
    host::SetDisplayLostHandler(KeepCommonBlockOnDisplayLoss);
    gameWindow.onCloseBox = OpenQuitDialogFromWindow;

    application.SetScreenMode(640, 480, 1);
    if (!application.Initialize()) {
        application.ShowMessage("初期化エラー", "システムの初期化に失敗しました");
        application.Shutdown();
        return 0;
    }

    // The drawing layer draws through the device; a reset keeps the same device object.
    renderDevice = graphicsDevice ? graphicsDevice->Device() : nullptr;
    graphicsResetHooks.suspendMovie = [] {
        if (moviePlayer) moviePlayer->SuspendForReset();
    };
    graphicsResetHooks.resumeMovie = [] { return moviePlayer ? moviePlayer->ResumeAfterReset() : 0; };
    graphicsResetHooks.releaseVideoTextures = [] { pictureCache.ReleaseVram(); };
    graphicsResetHooks.restoreTextures = [] { pictureCache.RestoreAll(); };

    if (inputManager) inputManager->SetKeyboardSource(1);

    WireUpperLayers();
    gameState.StartUp();
    gameStarted = true;
    gameState.InitEngine();
    gameState.RequestScene(12, 0);

    int running = 1;
    int pumping = 1;
    while (running && pumping) {
        if (!gameState.SteppedLastFrame()) host::YieldToNextTick();
        running = gameState.RunFrame();
        pumping = gameWindow.PumpMessages();
    }

    // Closed from outside (a signal, the session ending) while the game ran: the common block
    // is written as the quit dialog writes it.
    if (running) gameState.WriteCommonBlock();
    gameState.Shutdown();
    application.Shutdown();
    return 0;
}
