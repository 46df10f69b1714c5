#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GpuTestSupport.h"
#include "host/gpu/GlDevice.h"
#include "host/gpu/GpuMath.h"
#include "host/gpu/PixelFormat.h"
#include "host/window/Window.h"
#include "support/PngWriter.h"
#include "support/Process.h"

using namespace host::gpu;

namespace {

constexpr int W = 640;
constexpr int H = 480;

// What one device draws from: a background picture, a sprite with a clear border, a texture
// that frames change, and the quads.
struct Scene {
    TextureHandle background = 0, sprite = 0, changing = 0, source = 0;
    gputest::Quad full, moving, glow, glow2, patch, corner;
};

std::uint32_t Background(int x, int y) {
    return 0xFF000000u |
           static_cast<std::uint32_t>((x * 5) << 16 | (y * 3) << 8 | ((x ^ y) & 0xFF));
}

std::uint32_t Sprite(int x, int y) {
    if (x < 4 || y < 4 || x >= 28 || y >= 28) return 0;
    return (x + y) % 7 == 0 ? 0x80FF2040u : 0xFF40C0FFu;
}

void Build(Device& d, Scene& s) {
    s.background = gputest::MakeTexture(d, 64, 64, FormatX8R8G8B8, Background);
    s.sprite = gputest::MakeTexture(d, 32, 32, FormatA8R8G8B8, Sprite);
    s.changing = gputest::MakeTexture(
        d, 16, 16, FormatA8R8G8B8, [](int, int) { return 0xC0808080u; }, &s.source);
    s.full = gputest::ScreenQuad(d, -0.5f, -0.5f, W - 0.5f, H - 0.5f, 0xFFFFFFFF, 0, 0, 10, 7.5f);
    s.moving = gputest::ScreenQuad(d, 100, 100, 164, 164, 0xFFFFFFFF);
    s.glow = gputest::ScreenQuad(d, 300, 200, 420, 300, 0x80FF8040);
    s.glow2 = gputest::ScreenQuad(d, 360, 240, 480, 340, 0x8040FF80);
    s.patch = gputest::ScreenQuad(d, 500, 50, 580, 130, 0xFFFFFFFF);
    s.corner = gputest::ScreenQuad(d, 600, 440, 640, 480, 0xFFFFFFFF);
}

void MoveQuad(Device& d, const gputest::Quad& q, float x1, float y1, float x2, float y2) {
    auto* v = static_cast<float*>(d.LockVertexBuffer(q.vertices));
    const float xs[4] = {x1, x1, x2, x2}, ys[4] = {y2, y1, y2, y1};
    for (int i = 0; i < 4; ++i) {
        v[i * 7] = xs[i];
        v[i * 7 + 1] = ys[i];
    }
    d.UnlockVertexBuffer(q.vertices);
}

void Recolour(Device& d, Scene& s, std::uint32_t argb) {
    int pitch = 0;
    std::uint8_t* p = d.LockTexture(s.source, pitch);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) WritePixel(FormatA8R8G8B8, argb, p + y * pitch + x * 4);
    d.UnlockTexture(s.source);
    d.CopyRect(s.changing, 0, 0, s.source, {0, 0, 16, 16});
}

// Frame k of a run where each frame changes a little from the one before, or not at all, or
// in the ways that make a frame drawn whole.
void DrawFrame(Device& d, Scene& s, int k) {
    // Between frames: the sprite stays, jumps, moves by a pixel or by a fraction.
    static const float Moves[] = {0, 0, 0, 200, 201, 40, 40.25f};
    const float dx = Moves[std::min(k, 6)];
    MoveQuad(d, s.moving, 100 + dx, 100, 164 + dx, 164);
    if (k == 7) Recolour(d, s, 0xC02060E0u);

    d.SetViewport({0, 0, W, H, 0, 1});
    // Frame 9 does not begin with a clear: it is drawn over what is there, whole.
    if (k != 9) d.Clear(0xFF000000u);
    d.BeginScene();
    d.SetFilter(FilterPoint);
    d.SetBlendMode(BlendOpaque);
    d.SetColorOp(ColorOpTexture);
    d.SetTexture(s.background);
    gputest::Draw(d, s.full);
    d.SetBlendMode(BlendAlpha);
    d.SetColorOp(ColorOpModulate);
    d.SetTexture(s.sprite);
    d.SetFilter(k >= 6 ? FilterLinear : FilterPoint);
    gputest::Draw(d, s.moving);
    // Two additive quads that overlap, drawn in frames 4 and 5 only: a frame of fewer draws.
    if (k != 4 && k != 5) {
        d.SetBlendMode(BlendAdditive);
        d.SetTexture(0);
        d.SetColorOp(ColorOpDiffuse);
        gputest::Draw(d, s.glow);
        gputest::Draw(d, s.glow2);
    }
    d.SetBlendMode(BlendAlpha);
    d.SetColorOp(ColorOpModulate);
    d.SetTexture(s.changing);
    gputest::Draw(d, s.patch);
    // Frame 8 changes the texture after drawing from it: what was drawn keeps the old colour.
    if (k == 8) {
        Recolour(d, s, 0x8020E060u);
        gputest::Draw(d, s.corner);
    }
    // A viewport of part of the image, for the last draw.
    d.SetViewport({560, 400, 80, 80, 0, 1});
    d.SetTexture(s.sprite);
    gputest::Draw(d, s.corner);
    d.EndScene();
    // Frame 10 writes the back buffer between its draws.
    if (k == 10) {
        BackBufferDesc desc;
        std::uint8_t* p = d.LockBackBuffer(desc);
        ASSERT_NE(p, nullptr);
        for (int x = 0; x < 40; ++x)
            WritePixel(desc.format, 0xFFFF00FFu, p + 10 * desc.pitch + x * 4);
        d.UnlockBackBuffer();
        gputest::Draw(d, s.corner);
    }
    d.Present();
}

class PartialFrames : public ::testing::Test {
  protected:
    void TearDown() override {
        for (auto& d : devices_) d.reset();
        for (auto& w : windows_) w.Destroy();
    }
    bool Open(int width, int height) {
        TearDown();
        for (int i = 0; i < 2; ++i) {
            if (!windows_[i].Create("partial frames test", width, height, false, true))
                return false;
            devices_[i] = GlDevice::Create(&windows_[i], {});
            if (!devices_[i]) return false;
        }
        devices_[1]->SaveDrawing(false);
        return true;
    }
    std::vector<std::uint32_t> Read(int i) {
        std::vector<std::uint32_t> pixels(W * H);
        EXPECT_TRUE(devices_[i]->ReadBackBuffer(pixels.data()));
        return pixels;
    }

    host::Window windows_[2];
    std::unique_ptr<GlDevice> devices_[2];
};

}  // namespace

TEST_F(PartialFrames, FramesDrawnWhereTheyDifferMatchFramesDrawnWhole) {
    // Straight into the window, and into the target that is scaled into a larger one.
    for (const bool direct : {true, false}) {
        if (!Open(direct ? W : W * 2, direct ? H : H * 3 / 2)) GTEST_SKIP() << "no GL 3.3 window";
        Scene scenes[2];
        for (int i = 0; i < 2; ++i) Build(*devices_[i], scenes[i]);
        // Which frames are drawn in part: the first whole; the same frame in part (none of it);
        // moves, fewer draws, a new filter and a changed texture in part; a texture changed
        // while drawn, no clear and a written back buffer whole, and the frame after the last.
        const bool part[] = {false, true,  true,  true,  true,  true, true,
                             true,  false, false, false, false, true};
        for (int k = 0; k < static_cast<int>(std::size(part)); ++k) {
            for (int i = 0; i < 2; ++i) DrawFrame(*devices_[i], scenes[i], k);
            EXPECT_EQ(devices_[0]->DrewPartOfLastFrame(), part[k]) << "frame " << k;
            EXPECT_FALSE(devices_[1]->DrewPartOfLastFrame());
            const std::vector<std::uint32_t> got = Read(0), expected = Read(1);
            int differing = 0, first = -1;
            for (int i = 0; i < W * H; ++i) {
                if (got[i] != expected[i] && differing++ == 0) first = i;
            }
            EXPECT_EQ(differing, 0) << "frame " << k << (direct ? " direct" : " target")
                                    << ", first at (" << first % W << ", " << first / W << ")";
            if (k == 7 && direct)
                WriteFramePng(TestPicturePath("gl-partial-frame.png"), W, H, got.data());
        }
        EXPECT_EQ(devices_[0]->DrawsIntoWindow(), direct);
    }
}
