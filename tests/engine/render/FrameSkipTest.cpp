#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/render/Camera.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/GpuTypes.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "support/DrawingLayer.h"

namespace {

// A small scene on the recording device: a sprite over a background, both textured, and the
// cursor. Frames are rendered as the game renders them, through RenderFrame.
class FrameSkipTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        host::TakeRecordedBoxes();
        StartDrawingLayer(&device);
        modelLayer.hooks = RenderHooks{};
        background = modelLayer.NewSpriteFromTexture(pictureCache.CreateBlankVram(64, 64, -1));
        modelLayer.SetBackground(background, 1);
        sprite = modelLayer.NewSpriteFromTexture(pictureCache.CreateBlankVram(32, 32, -1));
        modelLayer.SetBlendMode(sprite, host::gpu::BlendAlpha);
        modelLayer.SetPosition(sprite, 100, 80, 0);
    }
    void TearDown() override {
        modelLayer.hooks = RenderHooks{};
        StopDrawingLayer();
    }
    // Renders one frame; whether it was presented.
    bool Frame() {
        const int before = device.PresentCount();
        modelLayer.RenderFrame();
        EXPECT_EQ(modelLayer.DrewLastFrame(), device.PresentCount() != before);
        return device.PresentCount() != before;
    }
    // The vertex buffers drawn by one rendered frame.
    std::multiset<host::gpu::VertexBufferHandle> DrawnBuffers() {
        device.ClearRecord();
        modelLayer.RenderFrame();
        std::multiset<host::gpu::VertexBufferHandle> drawn;
        for (const host::gpu::RecordedDraw& d : device.Draws()) drawn.insert(d.state.vertexBuffer);
        return drawn;
    }
    host::gpu::VertexBufferHandle BufferOf(std::int16_t node) {
        return meshManager.SlotOf(modelLayer.NodeFromId(node)->vertexBuffer)->buffer;
    }

    host::gpu::RecordingDevice device;
    std::int16_t background = -1;
    std::int16_t sprite = -1;
};

}  // namespace

TEST_F(FrameSkipTest, AFrameLikeTheLastIsSkippedAndEveryChangeDrawsAgain) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool draws;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"the cursor set where it is",
         [] { modelLayer.SetPosition(ModelLayer::CursorNode, 0, 0, 0); }, false},
        {"a node set to the values it has",
         [&] {
             modelLayer.SetPosition(sprite, 100, 80, 0);
             modelLayer.SetAlpha(sprite, 255);
             modelLayer.Show(sprite);
         },
         false},
        {"a node moved", [&] { modelLayer.MoveBy(sprite, 1, 0, 0); }, true},
        {"a node hidden", [&] { modelLayer.Hide(sprite); }, true},
        {"a node shown", [&] { modelLayer.Show(sprite); }, true},
        {"a node's alpha", [&] { modelLayer.SetAlpha(sprite, 128); }, true},
        {"a node's texture",
         [&] { modelLayer.SetTexture(sprite, modelLayer.GetTexture(background)); }, true},
        {"a node released", [&] { modelLayer.FreeNode(sprite); }, true},
        {"a texture's pixels",
         [&] {
             std::int16_t source = pictureCache.CreateBlank(64, 64, -1);
             pictureCache.CopyRect(modelLayer.GetTexture(background), 0, 0, source, {0, 0, 8, 8});
         },
         true},
        {"a vertex buffer written",
         [&] {
             meshManager.Lock(modelLayer.GetVertexBuffer(background));
             meshManager.Unlock(modelLayer.GetVertexBuffer(background));
         },
         true},
        {"the fade", [] { modelLayer.SetAlpha(ModelLayer::FadeNode, 64); }, true},
        {"the camera",
         [] {
             camera.SetEye(0, 10, -600);
             camera.ApplyShake();
         },
         true},
        {"a device reset", [&] { device.Reset(device.Parameters()); }, true},
    };
    ASSERT_TRUE(Frame());
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Frame(), c.draws) << c.what;
        // Whatever was drawn, the frame after it repeats it.
        EXPECT_FALSE(Frame()) << "after " << c.what;
    }
}

TEST_F(FrameSkipTest, ASkippedFrameRunsTheHooksAndAPlayingMovieOrALostDeviceAlwaysDraws) {
    static int ends = 0;
    static bool movie = false;
    ends = 0;
    movie = false;
    modelLayer.hooks.clearRendering = [] { ++ends; };
    modelLayer.hooks.moviePlaying = [] { return movie; };
    modelLayer.hooks.pollMovie = [] {};
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(Frame());
    EXPECT_EQ(ends, 2);
    movie = true;
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(Frame());
    movie = false;
    EXPECT_TRUE(Frame());  // the last movie frame's picture is not the scene's
    EXPECT_FALSE(Frame());
    // A lost device is left to the present, which fails; the next frames draw until one is
    // presented again.
    device.SimulateLoss();
    EXPECT_FALSE(Frame());
    device.Reset(device.Parameters());
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Frame());
}

TEST_F(FrameSkipTest, NodesThatCannotShowAreNotDrawn) {
    const host::gpu::VertexBufferHandle fade = BufferOf(ModelLayer::FadeNode);
    const host::gpu::VertexBufferHandle cursor = BufferOf(ModelLayer::CursorNode);
    const host::gpu::VertexBufferHandle spriteBuffer = BufferOf(sprite);
    const host::gpu::VertexBufferHandle backgroundBuffer = BufferOf(background);

    // A fade at alpha 0 (its start) leaves every pixel as it is.
    modelLayer.Show(ModelLayer::FadeNode);
    modelLayer.SetColor(ModelLayer::FadeNode, 0, 0, 0);
    modelLayer.SetAlpha(ModelLayer::FadeNode, 0);
    EXPECT_EQ(DrawnBuffers(), (std::multiset{backgroundBuffer, spriteBuffer, cursor}));
    // Half way it is drawn over everything.
    modelLayer.SetAlpha(ModelLayer::FadeNode, 128);
    EXPECT_EQ(DrawnBuffers(), (std::multiset{backgroundBuffer, spriteBuffer, fade, cursor}));
    // At full strength it hides the scene: only the fade and the cursor over it are drawn.
    modelLayer.SetAlpha(ModelLayer::FadeNode, 255);
    EXPECT_EQ(DrawnBuffers(), (std::multiset{fade, cursor}));
    // A transparent node whose colour operation keeps the texture's alpha is still drawn.
    modelLayer.Hide(ModelLayer::FadeNode);
    modelLayer.SetAlpha(sprite, 0);
    modelLayer.SetColorOp(sprite, host::gpu::ColorOpModulateColor);
    EXPECT_EQ(DrawnBuffers(), (std::multiset{backgroundBuffer, spriteBuffer, cursor}));
    modelLayer.SetColorOp(sprite, host::gpu::ColorOpModulate);
    EXPECT_EQ(DrawnBuffers(), (std::multiset{backgroundBuffer, cursor}));
}
