// Animation scripts drawn by the GL device in a headless window and read back: a sprite that a
// script moves is drawn where it went, and the demo's fighters on a demo stage, written to
// PNGs to look at.
#include <memory>
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "battle/BattleStageBackground.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/window/Window.h"
#include "support/PngWriter.h"
#include "support/Process.h"

namespace animtest {
namespace {

using O = AnimOpcode;

class AnimPlayerGl : public AnimTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(window_.Create("animation", 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        gl_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(gl_, nullptr);
        AnimTest::SetUp();
        savedScene_ = modelLayer.hooks.currentScene;
        // Drawn in the battle's viewport.
        modelLayer.hooks.currentScene = [] { return std::int16_t{0}; };
        camera.Reset();
    }
    void TearDown() override {
        modelLayer.hooks.currentScene = savedScene_;
        AnimTest::TearDown();
        gl_.reset();
        window_.Destroy();
    }
    host::gpu::Device* Device() override { return gl_.get(); }

    void Render(const std::string& png) {
        camera.ApplyShake();
        modelLayer.RenderFrame();
        frame_.assign(640 * 480, 0);
        renderDevice->ReadBackBuffer(frame_.data());
        WriteFramePng(TestPicturePath(png + ".png"), 640, 480, frame_.data());
    }
    // The mean column of the pixels of a colour (red, green and blue each within 40); -1 when
    // there are none.
    double ColumnOf(std::uint32_t rgb, int* count = nullptr) const {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const std::uint32_t p = frame_[static_cast<std::size_t>(y) * 640 + x];
                bool near = true;
                for (int shift : {16, 8, 0}) {
                    const int a = static_cast<int>((p >> shift) & 0xFF);
                    const int b = static_cast<int>((rgb >> shift) & 0xFF);
                    near = near && a - b < 40 && b - a < 40;
                }
                if (near) {
                    sum += x;
                    ++n;
                }
            }
        }
        if (count) *count = n;
        return n ? sum / n : -1;
    }

    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> gl_;
    std::vector<std::uint32_t> frame_;
    std::int16_t (*savedScene_)() = nullptr;
};

TEST_F(AnimPlayerGl, AMovedSpriteIsDrawnWhereItWent) {
    // Picture 703 is a yellow square, moved 30 units right on each of ten frames.
    const std::int16_t channel = Play({{Op(O::TEXTURE_CHANGE), 0, 0, 703},
                                       {Op(O::POS), 0, 0, -180, 0, 0},
                                       {Op(O::DRAW_ON), 0, 0},
                                       {Op(O::IDO), 0, 0, 30, 0, 0, 9},
                                       {Op(O::END), 20}});
    ASSERT_GE(channel, 0);
    Frames();
    Render("anim-sprite-start");
    int before = 0;
    const double start = ColumnOf(0xFFFF40u, &before);
    ASSERT_GT(before, 2000) << "the square is drawn";

    Frames(10);
    Render("anim-sprite-moved");
    int after = 0;
    const double moved = ColumnOf(0xFFFF40u, &after);
    EXPECT_NEAR(after, before, before / 10) << "the same square";
    // 270 world units to the right, about 290 pixels at the camera's distance.
    EXPECT_GT(moved - start, 200.0);
    EXPECT_GT(start, 0.0);
    EXPECT_LT(start, 320.0);
    EXPECT_GT(moved, 320.0);

    // Hidden when the script's channel is done.
    Frames(10);
    ASSERT_EQ(animationManager.IsChannelDone(channel), 1);
    Render("anim-sprite-done");
    int left = 0;
    ColumnOf(0xFFFF40u, &left);
    EXPECT_EQ(left, 0);
}

// The demo's swordsman and mage on stage 0, from the build's own demo data: the intro, then a
// slash raising its effect while the mage waits to be hit.
TEST_F(AnimPlayerGl, TheDemoFightersStandOnTheStage) {
    ArchiveManager demo;
    ASSERT_EQ(OpenArchives(demo, BuildFolder()), 0);
    archiveManager = &demo;
    const std::int16_t background = BattleStageBackground::CreateTask(0);
    animationManager.StopAll();
    animationManager.Init(background, -1);
    Frames();
    ASSERT_TRUE(animationManager.Loaded());

    const std::int16_t swordsman = animationManager.PlayScript(3401, 1, -1, -200, 0, 0);
    const std::int16_t mage = animationManager.PlayScript(4110, 2, -1, 200, 0, 0);
    ASSERT_GE(swordsman, 0);
    ASSERT_GE(mage, 0);
    Frames(25);
    Render("anim-demo-intro");
    int blue = 0, purple = 0;
    const double swordsmanAt = ColumnOf(0x7090F0u, &blue);
    const double mageAt = ColumnOf(0xC080E0u, &purple);
    EXPECT_GT(blue, 500);
    EXPECT_GT(purple, 500);
    EXPECT_LT(swordsmanAt, 320.0);
    EXPECT_GT(mageAt, 320.0);
    EXPECT_EQ(animationManager.ChannelState(swordsman), AnimPlayer::Ended);

    ASSERT_EQ(animationManager.IsChannelDone(swordsman), 1);
    const std::int16_t slash = animationManager.PlayScript(380, 1, -1, -200, 0, 0);
    ASSERT_GE(slash, 0);
    AnimVector hit;
    int frames = 0;
    while (!animationManager.PollChannelEffect(slash, &hit) && frames < 20) {
        Frames();
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    Render("anim-demo-slash");
    EXPECT_EQ(hit.x, 3);

    animationManager.StopAll();
    archiveManager = &archive_;
    // Not closed: closing would write the display configuration into the build folder.
}

}  // namespace
}  // namespace animtest
