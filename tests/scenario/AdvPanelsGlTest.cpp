// The story scene's own interface drawn by the real GL device in a headless window, from the
// demo set's two sheets: the message frame with its bar, the backlog panel and the system menu,
// each written to a PNG to look at.
#include <string>

#include "AdvSceneFixture.h"
#include "devkit/lib/DemoData.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/window/Window.h"
#include "scenario/ScenarioNumbers.h"
#include "support/PngWriter.h"
#include "support/Process.h"

namespace {

class AdvPanelsGl : public AdvSceneTest {
  protected:
    static void SetUpTestSuite() {
        SetUpData(false, {{AdvMessageFrame::InterfaceSheetPicture, devkit::AdvInterfaceSheet()},
                          {FrameSheetPicture, devkit::AdvFrameSheet()}});
    }
    void SetUp() override {
        ASSERT_TRUE(window_.Create("story scene panels", 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        gl_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(gl_, nullptr);
        drawingDevice = gl_.get();
        AdvSceneTest::SetUp();
    }
    void TearDown() override {
        AdvSceneTest::TearDown();
        gl_.reset();
        window_.Destroy();
    }

    void Render(const char* png) {
        modelLayer.RenderFrame();
        frame_.assign(640 * 480, 0);
        renderDevice->ReadBackBuffer(frame_.data());
        WriteFramePng(TestPicturePath(std::string(png) + ".png"), 640, 480, frame_.data());
    }
    std::uint32_t Pixel(int x, int y) const {
        return frame_[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF;
    }
    // Red, green, blue of a pixel.
    int Channel(int x, int y, int shift) const { return (Pixel(x, y) >> shift) & 0xFF; }
    // Pixels of a box with every channel above `level`.
    int Bright(int x1, int y1, int x2, int y2, int level = 0xC0) const {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                if (Channel(x, y, 16) > level && Channel(x, y, 8) > level &&
                    Channel(x, y, 0) > level)
                    ++n;
        return n;
    }

    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> gl_;
    std::vector<std::uint32_t> frame_;
};

TEST_F(AdvPanelsGl, FrameBacklogAndMenuAppearOnScreen) {
    ASSERT_FALSE(devkit::AdvInterfaceSheet().empty()) << "no game font for the sheet";
    archive.scripts[1] = ScriptBytes().Rec(0).Line(Sjis("風の強い朝だった。"), 1).Rec(33).bytes;
    AdvScene& s = Start(1);
    WaitForClick();
    pointerX = 600;  // over the log button
    pointerY = 385;
    Frame();
    Render("adv-frame");
    // The fill: the frame colour at three quarters over the black stage.
    EXPECT_NEAR(Channel(300, 470, 0), 114 * 192 / 255, 3);
    EXPECT_NEAR(Channel(300, 470, 16), 50 * 192 / 255, 3);
    EXPECT_GT(Bright(0, 392, 640, 396), 300) << "the frame's top edge";
    EXPECT_GT(Bright(589, 378, 622, 393, 0x80), 20) << "the lit log button";
    EXPECT_GT(Bright(32, 400, 300, 420), 50) << "the message text above the fill";

    Tap(VkLeftButton);
    Frames(16);
    ASSERT_TRUE(s.Backlog().IsOpen());
    pointerX = 560;
    pointerY = 460;
    Frame();
    Render("adv-backlog");
    EXPECT_NEAR(Channel(300, 300, 0), 114 * 192 / 255, 3) << "the panel's background";
    EXPECT_GT(Bright(621, 47, 637, 433, 0x80), 16 * 250) << "the thumb fills the track";
    EXPECT_GT(Bright(32, 16, 300, 40), 50) << "the backlog's first entry";

    Tap(VkRightButton);
    Frames(17);
    ASSERT_FALSE(s.Backlog().IsOpen());
    pointerX = 100;
    pointerY = 50;
    Tap(VkRightButton);
    Frames(17);
    ASSERT_TRUE(s.SystemMenu().IsOpen());
    Render("adv-menu");
    EXPECT_GT(Bright(113, 72, 213, 100, 0x80), 100) << "the first entry's label";
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

}  // namespace
