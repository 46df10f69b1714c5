// The game program's entry: fixes the screen mode, brings up the platform objects, starts the
// game object, runs the main loop and takes everything down in order.
#include "app/ProgramWiring.h"
#include "engine/SceneId.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/MoviePlayer.h"
#include "engine/platform/Platform.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/window/Window.h"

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
    // A close signal during start-up (one of its boxes was up) ends the program there; the save
    // file has not been read yet, so there is nothing to keep.
    if (host::CloseSignalPending()) {
        application.Shutdown();
        return 0;
    }

    // The drawing layer draws through the device; a reset keeps the same device object.
    renderDevice = graphicsDevice ? graphicsDevice->Device() : nullptr;
    graphicsResetHooks.suspendMovie = [] {
        if (moviePlayer) moviePlayer->SuspendForReset();
    };
    graphicsResetHooks.resumeMovie = [] {
        return moviePlayer ? moviePlayer->ResumeAfterReset() : 0;
    };
    graphicsResetHooks.releaseVideoTextures = [] { pictureCache.ReleaseVram(); };
    graphicsResetHooks.restoreTextures = [] { pictureCache.RestoreAll(); };

    if (inputManager) inputManager->SetKeyboardSource(1);

    WireUpperLayers();
    if (const char* slot = EmptyWiringSlot()) {
        DebugTrace("the program's wiring left %s empty\n", slot);
        application.ShowMessage("初期化エラー", "システムの初期化に失敗しました");
        application.Shutdown();
        return 0;
    }
    gameState.StartUp();
    gameStarted = true;
    // Likewise while a box of the save file's start was up: what start-up read is kept, as a
    // close from outside keeps it in the main loop.
    if (host::CloseSignalPending()) {
        gameState.WriteCommonBlock();
        gameState.Shutdown();
        application.Shutdown();
        return 0;
    }
    gameState.InitEngine();
    gameState.RequestScene(SceneLogo, 0);

    int running = 1;
    int pumping = 1;
    DebugTrace("main loop running\n");
    while (running && pumping) {
        gameState.WaitForNextStep();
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
