/*
 * Renders whole frames through the drawing layer on a real GL device and checks single pixels of
 * the result. The fixture opens a headless 640 by 480 window, creates the device on it and starts
 * the drawing layer with that device. The test then places nodes in the global modelLayer, and
 * Render draws them and reads the back buffer into frame_, which Pixel looks up. Pixel therefore
 * shows the last Render, not later changes to the nodes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/GpuTypes.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/TestData.h"

namespace {

// Compares the three colour channels and ignores the top byte, so 0xFFE04020 matches 0xE04020.
// With a tolerance of 2, a channel of 0x40 accepts 0x3E to 0x42.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
        if (d < -tolerance || d > tolerance) return false;
    }
    return true;
}

// The drawing layer on a real GL device in a headless window, with a few demo pictures.
class RenderFrameGl : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        ASSERT_TRUE(data_.Ok()) << data_.Error();
        ASSERT_TRUE(window_.Create("render test", 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        device_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(device_, nullptr);
        StartDrawingLayer(device_.get());
    }
    // Taken down in reverse order: the layer draws through the device, and the device was created
    // on the window.
    void TearDown() override {
        StopDrawingLayer();
        device_.reset();
        window_.Destroy();
    }
    // Rows are stored top first without padding, so (100, 50) is element 50 * 640 + 100 = 32100.
    std::uint32_t Pixel(int x, int y) { return frame_[static_cast<size_t>(y) * 640 + x]; }
    void Render() {
        modelLayer.RenderFrame();
        frame_.resize(640 * 480);
        renderDevice->ReadBackBuffer(frame_.data());
    }

    TestData data_{{{42, {64, 32, 0xFFE04020u}},
                    {43, {100, 100, 0xFF2040E0u}},
                    {44, {16, 16, 0x00FFFFFFu}},
                    {5997, {32, 32, 0xFFFFFFFFu}}}};
    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> device_;
    std::vector<std::uint32_t> frame_;
};

}  // namespace

TEST_F(RenderFrameGl, SpritesAndAModelLandWhereTheyShould) {
    // A 3D quad of picture 43 at the origin, facing the camera at (0, 0, -600).
    std::int16_t tex3d = pictureCache.LoadPictureToVram(43);
    std::int16_t model = modelLayer.NewNodeWith(-2, meshManager.NewCenteredQuad(tex3d), tex3d);
    modelLayer.Attach(ModelLayer::Root3D, model);

    // A 2D sprite of picture 42 at (100, 50), drawn over a transparent one.
    std::int16_t sprite = modelLayer.NewSpriteFromPicture(42);
    modelLayer.SetPosition(sprite, 100, 50, 0);
    std::int16_t clear = modelLayer.NewSpriteFromPicture(44);
    modelLayer.SetPosition(clear, 110, 60, 0);
    // With opaque blending a white texel that got through would replace the sprite below, so the
    // check at (115, 65) depends on alpha 0 texels being dropped.
    modelLayer.SetBlendMode(clear, host::gpu::BlendOpaque);

    // The cursor at (400, 300).
    modelLayer.SetPosition(ModelLayer::CursorNode, 400, 300, 0);
    Render();
    WriteFramePng(TestPicturePath("render-frame.png"), 640, 480, frame_.data());

    EXPECT_TRUE(Near(Pixel(100, 50), 0xE04020)) << std::hex << Pixel(100, 50);
    // The 64 by 32 sprite at (100, 50) spans x 100 to 163 and y 50 to 81, so this is its last
    // pixel.
    EXPECT_TRUE(Near(Pixel(163, 81), 0xE04020)) << std::hex << Pixel(163, 81);
    EXPECT_TRUE(Near(Pixel(164, 50), 0x000000)) << "exactly 64 pixels wide";
    EXPECT_TRUE(Near(Pixel(99, 50), 0x000000));
    EXPECT_TRUE(Near(Pixel(115, 65), 0xE04020)) << "alpha 0 texels are never drawn";
    EXPECT_TRUE(Near(Pixel(320, 240), 0x2040E0)) << std::hex << Pixel(320, 240);
    EXPECT_TRUE(Near(Pixel(410, 310), 0xFFFFFF)) << "the cursor covers everything";
    EXPECT_TRUE(Near(Pixel(10, 470), 0x000000));

    // The fade overlay at full alpha covers the scene but not the cursor.
    modelLayer.SetColor(ModelLayer::FadeNode, 0, 0, 0);
    // Black at alpha 255 turns the quad's pixel at the centre to 0, while the white cursor must
    // stay.
    modelLayer.SetAlpha(ModelLayer::FadeNode, 255);
    modelLayer.Show(ModelLayer::FadeNode);
    Render();
    EXPECT_TRUE(Near(Pixel(320, 240), 0x000000));
    EXPECT_TRUE(Near(Pixel(410, 310), 0xFFFFFF));
}
