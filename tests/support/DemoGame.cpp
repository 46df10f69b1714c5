/*
 * Brings the game up piece by piece in Start and takes it down in Stop, so a test can play real
 * scenes and look at what they draw. Start swaps the global archive and sound pointers for members
 * of its own, and a flag marks most pieces once they are up. Stop reads those flags, so it also
 * copes with a Start that gave up halfway. The fixture turns a start error or a leftover message
 * box into a test failure.
 */
#include "support/DemoGame.h"

#include <unistd.h>

#include "engine/TaskScheduler.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/File.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/ProcessState.h"

DemoGame::~DemoGame() {
    Stop();
}

std::string DemoGame::BuildDataFolder() {
    std::string build = BuildFolder();
    // The path must be absolute because GameHarness changes the working folder: with "." and /work
    // the result is "/work/.", which still holds after the change.
    if (build.empty() || build[0] != '/') build = host::WorkingFolder() + "/" + build;
    return build;
}

std::string DemoGame::Start(const std::string& folder, const DemoGameOptions& options) {
    // Set before the first step that can fail, so Stop does not return early after a failed Start.
    up_ = true;
    host::RecordMessageBoxes(true);
    if (options.glCaption) {
        if (!window_.Create(options.glCaption, 640, 480, false, true))
            return "no headless window for the GL device";
        windowUp_ = true;
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters parameters;
        gl_ = driver_->CreateDevice(&window_, parameters, false);
        if (!gl_) return "no GL device";
        StartDrawingLayer(gl_.get());
    } else {
        StartDrawingLayer(&recorder_);
    }
    drawing_ = true;
    if (options.textures32) {
        gameState.ChooseTextureFormat(32);
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
    }
    savedArchive_ = archiveManager;
    // The global pointer is swapped only after the archives open; after a failure it still has its
    // old value.
    if (OpenArchives(archive_, folder) != 0) return "the demo data's archives in " + folder;
    archiveManager = &archive_;
    archivesPublished_ = true;
    savedSound_ = soundManager;
    soundManager = &sound_;
    soundPublished_ = true;
    if (!options.harness) return {};

    game_ = std::make_unique<GameHarness>();
    // The harness started the game object in its empty folder: its boxes say the tables are
    // missing.
    host::TakeRecordedBoxes();
    if (!options.startOnData) return {};
    const std::string data = folder + "/DATA";
    const std::string link = host::WorkingFolder() + "/DATA";
    // The working folder is now the harness's temporary one. The link shows it the data without a
    // copy, and removing that folder later deletes the link, not the data.
    if (symlink(data.c_str(), link.c_str()) != 0) return "cannot link " + data;
    gameState.StartUp();
    if (options.textures32) gameState.ChooseTextureFormat(32);
    if (options.newGame) gameState.NewGame();
    return {};
}

std::vector<host::RecordedBox> DemoGame::Stop() {
    // A second call does nothing, so the destructor can follow TearDown.
    if (!up_) return {};
    up_ = false;
    if (game_) {
        // The effects and events the game holds go while their players are there.
        gameState.FreeAllSe();
        gameState.ClearEventQueue();
        game_.reset();
    }
    taskScheduler.RemoveAll();
    if (drawing_) StopDrawingLayer();
    drawing_ = false;
    // The device goes after the drawing layer that draws through it and before the window it was
    // created on.
    gl_.reset();
    if (windowUp_) window_.Destroy();
    windowUp_ = false;
    if (soundPublished_) soundManager = savedSound_;
    soundPublished_ = false;
    if (archivesPublished_) {
        archiveManager = savedArchive_;
        archive_.Close();
    }
    archivesPublished_ = false;
    return host::TakeRecordedBoxes();
}

void DemoGameTest::StartDemoGame(const std::string& folder, const DemoGameOptions& options) {
    const std::string error = Start(folder, options);
    ASSERT_TRUE(error.empty()) << error;
}

void DemoGameTest::TearDown() {
    const std::vector<host::RecordedBox> boxes = Stop();
    for (const auto& box : boxes) ADD_FAILURE() << box.caption << ": " << box.text;
}

bool DemoGameTest::StepUntilScene(std::int16_t scene, int limit) {
    for (int n = 0; n < limit; ++n) {
        // Checked before stepping, so a scene that already runs costs no frame.
        if (gameState.CurrentScene() == scene && gameState.PendingScene() == -1) return true;
        game_->Step();
    }
    return false;
}

std::vector<std::uint32_t> DemoGameTest::RenderFrame(const std::string& pngFile, bool hideFade) {
    if (hideFade) modelLayer.Hide(ModelLayer::FadeNode);
    modelLayer.RenderFrame();
    std::vector<std::uint32_t> frame(640 * 480, 0);
    renderDevice->ReadBackBuffer(frame.data());
    WriteFramePng(TestPicturePath(pngFile), 640, 480, frame.data());
    return frame;
}
