#pragma once
// The game object on a demo data set, as the program runs it: the data's archives published,
// drawing on the recording device or through the real GL device in a headless 640 × 480
// window, the recording sound manager, and the frame-stepping harness in a folder of its own
// that sees the data, with the game object started again on it. Taken down in the reverse
// order; the test main puts the rest of the process-wide state back after each test.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ArchiveManager.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/Driver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "support/GameHarness.h"

struct DemoGameOptions {
    // A headless GL window with this caption in place of the recording device.
    const char* glCaption = nullptr;
    // 32-bit textures, chosen as the program does on a 32-bit display (before and after the
    // game object's start-up).
    bool textures32 = false;
    // The harness; without it, the archives and the drawing layer alone.
    bool harness = true;
    // The harness's folder gets the data and the game object starts again on it; without it,
    // the game object runs as the harness started it, without record tables.
    bool startOnData = true;
    // A new game after the start-up.
    bool newGame = false;
};

class DemoGame {
  public:
    DemoGame() = default;
    ~DemoGame();
    DemoGame(const DemoGame&) = delete;
    DemoGame& operator=(const DemoGame&) = delete;

    // Brings the game up on the data of `folder` (which holds DATA/); empty when it is up,
    // otherwise what failed (what came up before is taken down by Stop).
    std::string Start(const std::string& folder, const DemoGameOptions& options = {});
    // Takes down what Start brought up and returns the boxes that no one took; nothing when
    // nothing is up.
    std::vector<host::RecordedBox> Stop();

    // The demo data set the build made: the folder of the test programs, as an absolute path.
    static std::string BuildDataFolder();

  protected:
    std::unique_ptr<GameHarness> game_;
    soundtest::RecordingSoundManager sound_;
    ArchiveManager archive_;
    host::gpu::RecordingDevice recorder_;
    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> gl_;

  private:
    ArchiveManager* savedArchive_ = nullptr;
    SoundManager* savedSound_ = nullptr;
    bool up_ = false;
    bool archivesPublished_ = false;
    bool soundPublished_ = false;
    bool drawing_ = false;
    bool windowUp_ = false;
};

// The fixture: SetUp calls StartDemoGame (wrapped in ASSERT_NO_FATAL_FAILURE), TearDown takes
// the game down and fails the test on boxes it did not take.
class DemoGameTest : public ::testing::Test, protected DemoGame {
  protected:
    void StartDemoGame(const std::string& folder, const DemoGameOptions& options = {});
    void TearDown() override;

    // Steps until the game object runs `scene` with none pending; false when it did not within
    // `limit` frames.
    bool StepUntilScene(std::int16_t scene, int limit = 600);
    // Draws a frame (without the fade, when `hideFade`), reads it back and writes it as
    // `pngFile` in the test's picture folder.
    static std::vector<std::uint32_t> RenderFrame(const std::string& pngFile, bool hideFade);
    GameHarness& game() { return *game_; }
};
