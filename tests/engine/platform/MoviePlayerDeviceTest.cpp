/*
 * Plays a generated demo movie into a graphics device and reads the picture number back from the
 * pixels that arrive. One test uses a recording driver in a 32-bit and a 16-bit format and resets
 * the device halfway; the other uses OpenGL. Device and player are stack objects reached through
 * the globals graphicsDevice and moviePlayer, which must be cleared before those objects die.
 * Pictures last 40 ms, so the expected number is the time moved on the manual clock divided by 40.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devkit/lib/DemoMovie.h"
#include "engine/platform/DisplayMode.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/MoviePlayer.h"
#include "engine/platform/Platform.h"
#include "host/gpu/RecordingDriver.h"
#include "host/movie/MovieAudio.h"
#include "host/os/Clock.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "support/PngWriter.h"

namespace {

// Claims to have started so that the player goes on as if sound worked, then drops the samples.
class SilentAudio final : public host::MovieAudioOutput {
  public:
    bool Start(int, int) override { return true; }
    void Queue(const std::int16_t*, std::size_t) override {}
    void Stop() override {}
};

// The movie as the game plays it: into the graphics device's back buffer, with the device's
// reset letting go of the movie and taking it up again.
class MoviePlayerDeviceTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run side by side from writing or deleting each
        // other's movie.
        path_ = (std::filesystem::temp_directory_path() /
                 ("zerithl_device_movie_" + std::to_string(getpid()) + ".mpg"))
                    .string();
        std::string error;
        ASSERT_TRUE(devkit::WriteDemoMovie(path_.c_str(), &error)) << error;
    }
    static void TearDownTestSuite() { std::filesystem::remove(path_); }

    void SetUp() override {
        saved_ = displayMode;
        displayMode = DisplayMode{};
        displayMode.windowed = 1;
        host::RecordMessageBoxes(true);
        host::UseManualClock(1000);
        // The driver refers to this fixture's display_, which is why TearDown has to clear the
        // factory before the fixture goes away.
        GraphicsDevice::driverFactory = [this]() -> std::unique_ptr<host::gpu::Driver> {
            return std::make_unique<host::gpu::RecordingDriver>(display_);
        };
        graphicsResetHooks = {};
        // The hooks look the player up at the time of the reset, so a reset with no movie player
        // is harmless and resuming answers 0.
        graphicsResetHooks.suspendMovie = [] {
            if (moviePlayer) moviePlayer->SuspendForReset();
        };
        graphicsResetHooks.resumeMovie = [] {
            return moviePlayer ? moviePlayer->ResumeAfterReset() : 0;
        };
    }
    void TearDown() override {
        // A failed ASSERT leaves the test early and skips its own clearing, so the globals may
        // still point at dead stack objects here.
        moviePlayer = nullptr;
        graphicsDevice = nullptr;
        graphicsResetHooks = {};
        GraphicsDevice::driverFactory = nullptr;
        host::UseRealClock();
        displayMode = saved_;
    }

    int ShownCounter(GraphicsDevice& gd) {
        std::vector<std::uint32_t> argb(640 * 480);
        // -2 marks a failed read, apart from the -1 that the counter reader gives for pixels
        // without a readable number.
        if (!gd.Device()->ReadBackBuffer(argb.data())) return -2;
        std::vector<std::uint8_t> bgra(argb.size() * 4);
        // Splits each word low byte first, so 0xff123456 becomes 56 34 12 ff: blue, green, red,
        // alpha.
        for (std::size_t i = 0; i < argb.size(); ++i)
            for (int b = 0; b < 4; ++b)
                bgra[i * 4 + b] = static_cast<std::uint8_t>(argb[i] >> (8 * b));
        return devkit::ReadDemoMovieCounter(bgra.data(), 640 * 4, 640, 480);
    }

    static std::string path_;
    DisplayMode saved_;
    host::gpu::RecordingDriver display_;
    host::Window window_;  // never opened: the recording driver does not draw into it
};

std::string MoviePlayerDeviceTest::path_;

TEST_F(MoviePlayerDeviceTest, PicturesReachTheBackBufferAndSurviveAReset) {
    const std::int32_t formats[] = {host::gpu::FormatX8R8G8B8, host::gpu::FormatR5G6B5};
    for (std::int32_t format : formats) {
        display_.desktopDepth = format == host::gpu::FormatR5G6B5 ? 16 : 32;
        display_.displayFormat = format;
        GraphicsDevice gd;
        ASSERT_EQ(gd.Init(&window_), 0);
        graphicsDevice = &gd;
        // Declared after the device, so the player is destroyed first.
        MoviePlayer player(std::make_unique<SilentAudio>());
        moviePlayer = &player;
        player.SetDevice(graphicsDevice);
        ASSERT_EQ(player.Init(), 1);

        player.Play(path_.c_str());
        EXPECT_EQ(player.Step(), 0);
        EXPECT_EQ(ShownCounter(gd), 0) << format;
        host::AdvanceManualClock(21 * 40);
        EXPECT_EQ(player.Step(), 0);
        EXPECT_EQ(ShownCounter(gd), 21) << format;

        EXPECT_EQ(gd.Reset(1), 0);
        // The reset leaves the movie ready but not playing; the next Step starts it again at
        // picture 21, as the clock has not moved.
        EXPECT_EQ(player.Stream().PlayState(), 0);
        EXPECT_EQ(player.Step(), 0);
        EXPECT_EQ(ShownCounter(gd), 21) << format;
        host::AdvanceManualClock(40);
        EXPECT_EQ(player.Step(), 0);
        EXPECT_EQ(ShownCounter(gd), 22) << format;

        player.Stop();
        moviePlayer = nullptr;
        graphicsDevice = nullptr;
        gd.Release();
    }
}

}  // namespace

// The same on the OpenGL device of a headless window, as the game runs.
TEST_F(MoviePlayerDeviceTest, PicturesReachTheOpenGlBackBuffer) {
    GraphicsDevice::driverFactory = nullptr;
    display_ = host::gpu::RecordingDriver{};
    host::Window window;
    ASSERT_TRUE(window.Create("movie test", 640, 480, false, true));
    GraphicsDevice gd;
    ASSERT_EQ(gd.Init(&window), 0) << "no OpenGL 3.3 core context";
    graphicsDevice = &gd;
    MoviePlayer player(std::make_unique<SilentAudio>());
    moviePlayer = &player;
    player.Play(path_.c_str());
    gd.Device()->BeginScene();
    gd.Device()->Clear(0xff000000u);
    EXPECT_EQ(player.Step(), 0);
    host::AdvanceManualClock(37 * 40);
    // Wipes the first picture, so the number read below can only come from the second Step: 37 *
    // 40 = 1480 ms is picture 37.
    gd.Device()->Clear(0xff000000u);
    EXPECT_EQ(player.Step(), 0);
    gd.Device()->EndScene();
    EXPECT_EQ(ShownCounter(gd), 37);

    // ZERITHL_SHOT=path keeps the picture to look at.
    if (const char* shot = std::getenv("ZERITHL_SHOT")) {
        std::vector<std::uint32_t> argb(640 * 480);
        gd.Device()->ReadBackBuffer(argb.data());
        WriteFramePng(shot, 640, 480, argb.data());
    }
    player.Stop();
    moviePlayer = nullptr;
    graphicsDevice = nullptr;
    gd.Release();
}
