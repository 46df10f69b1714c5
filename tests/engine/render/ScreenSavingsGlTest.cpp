// The demo game's screens on the GL device, each read back twice from the same state: drawn
// with every saving of the drawing layer and the device off, as frames were drawn before them,
// and with them on. Not one pixel may differ.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramWiring.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/GlDevice.h"
#include "host/os/Clock.h"
#include "host/os/MessageBox.h"
#include "host/window/Keyboard.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/ProcessState.h"

namespace {

namespace fs = std::filesystem;

int pointerX = 320, pointerY = 240;
int ReadPointer(int& x, int& y) {
    x = pointerX;
    y = pointerY;
    return 0;
}

// The program's own wiring on a real window and device, over the demo data set, in a working
// folder of its own.
class ScreenSavingsGl : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* build = std::getenv("ZERITHL_BUILD_DIR");
        if (!build || !fs::is_directory(fs::path(build) / "DATA"))
            GTEST_SKIP() << "no demo data set";
        folder_ = MakeTempFolder();
        // Its own instance lock, so that other test processes do not count as a first instance.
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
        std::error_code ec;
        fs::create_directory_symlink(fs::path(build) / "DATA", fs::path(folder_) / "DATA", ec);
        host::RecordMessageBoxes(true);
        host::UseManualClock(1000);
        ASSERT_EQ(OpenArchives(archives_, folder_), 0);
        archiveManager = &archives_;
        application.subsystemFlags &= ~SubsystemArchives;
        application.SetScreenMode(640, 480, 1);
        ASSERT_NE(application.Initialize(), nullptr);
        initialized_ = true;
        ASSERT_NE(graphicsDevice, nullptr);
        gl_ = dynamic_cast<host::gpu::GlDevice*>(graphicsDevice->Device());
        ASSERT_NE(gl_, nullptr);
        renderDevice = graphicsDevice->Device();
        WireUpperLayers();
        gameState.cursorHook = ReadPointer;
        gameState.StartUp();
        gameState.InitEngine();
        started_ = true;
    }
    void TearDown() override {
        if (started_) gameState.Shutdown();
        gameState.cursorHook = nullptr;
        host::UseRealClock();
        if (initialized_) application.Shutdown();
        application.subsystemFlags |= SubsystemArchives;
        archiveManager = nullptr;
        host::TakeRecordedBoxes();
        if (!folder_.empty()) RemoveFolder(folder_);
    }

    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            host::AdvanceManualClock(16);
            gameState.RunFrame();
            gameWindow.PumpMessages();
        }
    }
    void Click(int x, int y) {
        pointerX = x;
        pointerY = y;
        Step();
        host::HoldTestKey(DikToVkTable[KeyMouseLeft], true);
        Step();
        host::HoldTestKey(DikToVkTable[KeyMouseLeft], false);
        Step();
    }

    // The screen as it stands, drawn with the savings as asked.
    std::vector<std::uint32_t> Draw(bool savings) {
        gl_->SaveDrawing(savings);
        modelLayer.CullHidden(savings);
        modelLayer.RenderFrame();
        EXPECT_TRUE(modelLayer.DrewLastFrame());
        std::vector<std::uint32_t> pixels(640 * 480);
        EXPECT_TRUE(gl_->ReadBackBuffer(pixels.data()));
        return pixels;
    }
    void ExpectTheSamePixels(const char* name) {
        const std::vector<std::uint32_t> before = Draw(false);
        const std::vector<std::uint32_t> after = Draw(true);
        WriteFramePng(TestPicturePath(std::string("screen-savings-") + name + ".png"), 640, 480,
                      after.data());
        int differing = 0, first = -1;
        for (size_t i = 0; i < before.size(); ++i) {
            if (before[i] == after[i]) continue;
            if (differing++ == 0) first = static_cast<int>(i);
        }
        EXPECT_EQ(differing, 0) << name << ": first at (" << first % 640 << ", " << first / 640
                                << ")";
        // Not a blank screen.
        int colours = 0;
        for (size_t i = 1; i < after.size() && colours < 8; ++i)
            colours += after[i] != after[i - 1];
        EXPECT_GE(colours, 8) << name;
    }

    std::string folder_;
    ArchiveManager archives_;
    host::gpu::GlDevice* gl_ = nullptr;
    bool initialized_ = false;
    bool started_ = false;
};

}  // namespace

TEST_F(ScreenSavingsGl, TitleStoryWithAPortraitAndMapDrawTheSamePixels) {
    gameState.RequestScene(SceneTitle, 0);
    Step(90);
    ExpectTheSamePixels("title");
    // The title's first entry starts the story; its first message shows the speaker's portrait.
    Click(110, 285);
    Step(150);
    ExpectTheSamePixels("story");
    gameState.RequestScene(SceneStrategyMap, 0);
    Step(120);
    ExpectTheSamePixels("map");
}

// Frames drawn only where they differ from the one before, through the title, a story click
// wait (whose cursor bobs) and the map (whose clouds drift): each is the frame drawn whole.
TEST_F(ScreenSavingsGl, FramesDrawnWhereTheyChangeMatchTheWholeFrame) {
    int partFrames = 0;
    auto steps = [&](const char* name, int count) {
        for (int i = 0; i < count; ++i) {
            Step();
            if (!modelLayer.DrewLastFrame() || !gl_->DrewPartOfLastFrame()) continue;
            ++partFrames;
            std::vector<std::uint32_t> part(640 * 480), whole(640 * 480);
            ASSERT_TRUE(gl_->ReadBackBuffer(part.data()));
            gl_->RedrawShownWhole();
            ASSERT_TRUE(gl_->ReadBackBuffer(whole.data()));
            int differing = 0, first = -1;
            for (size_t p = 0; p < part.size(); ++p) {
                if (part[p] != whole[p] && differing++ == 0) first = static_cast<int>(p);
            }
            ASSERT_EQ(differing, 0) << name << " step " << i << ": first at (" << first % 640
                                    << ", " << first / 640 << ")";
        }
    };
    gameState.RequestScene(SceneTitle, 0);
    steps("title", 90);
    Click(110, 285);
    steps("story", 150);
    const int storyFrames = partFrames;
    gameState.RequestScene(SceneStrategyMap, 0);
    steps("map", 120);
    EXPECT_GE(storyFrames, 60);
    EXPECT_GE(partFrames - storyFrames, 60);
}
