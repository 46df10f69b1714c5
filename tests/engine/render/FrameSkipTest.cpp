#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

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

namespace {

// A texture of one colour, with a clear texel where asked, through a system-memory copy as the
// game's pictures are.
std::int16_t FilledTexture(int width, int height, std::uint32_t argb, int clearX = -1,
                           int clearY = -1) {
    const std::int16_t source = pictureCache.CreateBlank(width, height, -1);
    int pitch = 0;
    std::uint8_t* p = pictureCache.LockTexture(source, &pitch);
    for (int y = 0; p && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = x == clearX && y == clearY ? 0u : argb;
            std::memcpy(p + static_cast<size_t>(y) * pitch + x * 4, &c, 4);
        }
    }
    pictureCache.UnlockTexture(source);
    return pictureCache.MakeVramCopy(source);
}

}  // namespace

TEST_F(FrameSkipTest, OnlyANodeThatReallyHidesTheWholeImageLeavesWhatIsUnderItUndrawn) {
    const host::gpu::VertexBufferHandle cursor = BufferOf(ModelLayer::CursorNode);
    const host::gpu::VertexBufferHandle spriteBuffer = BufferOf(sprite);
    const host::gpu::VertexBufferHandle backgroundBuffer = BufferOf(background);
    struct Case {
        const char* what;
        std::function<void(std::int16_t cover)> change;
        bool hides;
    };
    const Case cases[] = {
        {"an opaque picture over the image", [](std::int16_t) {}, true},
        {"untextured at full alpha",
         [](std::int16_t cover) { modelLayer.SetColorOp(cover, host::gpu::ColorOpDiffuse); }, true},
        {"one clear texel",
         [](std::int16_t cover) {
             modelLayer.SetTexture(cover, FilledTexture(640, 480, 0xFF405060u, 320, 479));
         },
         false},
        {"a clear texel copied in later",
         [](std::int16_t cover) {
             const std::int16_t clear = pictureCache.CreateBlank(4, 4, -1);
             pictureCache.CopyRect(modelLayer.GetTexture(cover), 100, 100, clear, {0, 0, 1, 1});
         },
         false},
        {"alpha 254 taken with the texture's",
         [](std::int16_t cover) {
             modelLayer.SetColorOp(cover, host::gpu::ColorOpModulate);
             modelLayer.SetAlpha(cover, 254);
         },
         false},
        {"added to what is under it",
         [](std::int16_t cover) { modelLayer.SetBlendMode(cover, host::gpu::BlendAdditive); },
         false},
        {"moved by a pixel", [](std::int16_t cover) { modelLayer.SetPosition(cover, 1, 0, 0); },
         false},
        {"turned a little", [](std::int16_t cover) { modelLayer.SetRotation(cover, 0, 0, 1); },
         false},
        {"scaled a little", [](std::int16_t cover) { modelLayer.SetScale(cover, 1, 0.99f, 1); },
         false},
        {"a column short", [](std::int16_t cover) { modelLayer.SetSize(cover, 639, 480); }, false},
        {"hidden", [](std::int16_t cover) { modelLayer.Hide(cover); }, false},
    };
    for (const Case& c : cases) {
        // Over the sprite in the same pass, and over the background of the pass before.
        const std::int16_t cover =
            modelLayer.NewSpriteFromTexture(FilledTexture(640, 480, 0xFF405060u));
        modelLayer.SetBlendMode(cover, host::gpu::BlendAlpha);
        c.change(cover);
        const host::gpu::VertexBufferHandle coverBuffer = BufferOf(cover);
        const std::multiset<host::gpu::VertexBufferHandle> drawn = DrawnBuffers();
        EXPECT_EQ(drawn.count(backgroundBuffer) + drawn.count(spriteBuffer), c.hides ? 0u : 2u)
            << c.what;
        EXPECT_EQ(drawn.count(cursor), 1u) << c.what;
        EXPECT_EQ(drawn.count(coverBuffer), c.what == std::string("hidden") ? 0u : 1u) << c.what;
        modelLayer.Detach(cover);
        modelLayer.FreeNode(cover);
    }
    // With the culling off everything is drawn.
    const std::int16_t cover = modelLayer.NewSpriteFromTexture(FilledTexture(640, 480, ~0u));
    modelLayer.CullHidden(false);
    EXPECT_EQ(DrawnBuffers().count(backgroundBuffer), 1u);
    modelLayer.CullHidden(true);
    EXPECT_EQ(DrawnBuffers().count(backgroundBuffer), 0u);
    modelLayer.Detach(cover);
    modelLayer.FreeNode(cover);
}
