/*
 * Draws small scenes through a GL device on a headless window and reads the back buffer to check
 * colours, placement, clipping and resource handling. The fixture creates window, driver and
 * device anew for each test and takes device and window down in reverse. Blend mode, colour
 * operation, texture and filter stay set on the device from one draw to the next, so a test sets
 * those its result depends on before drawing. Expected colours come from integer helpers and are
 * compared through Near where rounding may differ, and exactly elsewhere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "GpuTestSupport.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/GpuMath.h"
#include "host/gpu/PixelFormat.h"
#include "host/window/Window.h"
#include "support/PngWriter.h"
#include "support/Process.h"

using namespace host::gpu;
using gputest::Near;

namespace {

constexpr int W = 640;
constexpr int H = 480;

// A GL device on a headless window; the back buffer keeps alpha so that tests can read it.
class GlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(window_.Create("gpu test", W, H, false, true));
        driver_ = CreateGlDriver();
        PresentParameters p;
        p.backBufferFormat = FormatA8R8G8B8;
        device_ = driver_->CreateDevice(&window_, p, false);
        // The tests use the device without checking it, so a missing one has to end the test here.
        ASSERT_NE(device_, nullptr) << "no GL 3.3 core context";
    }
    void TearDown() override {
        // The device was created on the window, so it goes first, while the window still exists.
        device_.reset();
        window_.Destroy();
    }

    // Reads the whole frame on each call, so the result reflects the draws made so far, at the
    // price of a full copy per pixel. Rows run from the top, and the value is laid out as alpha,
    // red, green, blue from the highest byte down.
    std::uint32_t Pixel(int x, int y) {
        pixels_.resize(static_cast<size_t>(W) * H);
        device_->ReadBackBuffer(pixels_.data());
        return pixels_[static_cast<size_t>(y) * W + x];
    }

    // Members are destroyed in reverse order, so the declarations keep the device ahead of the
    // driver and the window in teardown.
    host::Window window_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<Device> device_;
    std::vector<std::uint32_t> pixels_;
};

// Multiplies two channels as fractions of 255, rounded to the nearest step: 0x80 and 0xC0 give
// (24576 + 127) / 255 = 96.
int Mod(int a, int b) {
    return (a * b + 127) / 255;
}
int Sat(int v) {
    return std::clamp(v, 0, 255);
}
// Each channel must already be within 0..255: nothing is masked, so a larger or negative one would
// spill into its neighbours. Alpha is cast first because shifting 128 or more by 24 would not fit
// a signed int.
std::uint32_t Argb(int a, int r, int g, int b) {
    return (static_cast<std::uint32_t>(a) << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

TEST_F(GlDeviceTest, ColourOperationsCombineTextureAndDiffuse) {
    const std::uint32_t t = 0x8040C060, d = 0xC0A02040;
    // The same two colours split into channels. Red is larger in the diffuse colour, green and
    // blue in the texture, so swapped operands of a subtraction give another result: code 7 leaves
    // only red, 160 - 64 = 96, and code 9 only green 160 and blue 32.
    int ta = 0x80, tr = 0x40, tg = 0xC0, tb = 0x60, da = 0xC0, dr = 0xA0, dg = 0x20, db = 0x40;
    // Alpha tells some codes apart: 6 differs from 3 and 5 only in keeping the texture's alpha of
    // 0x80 where they multiply it down to 0x60, and 4 uses the texture for alpha alone.
    struct Case {
        int op;
        std::uint32_t expected;
    } cases[] = {
        {1, t},
        {3, Argb(Mod(ta, da), Mod(tr, dr), Mod(tg, dg), Mod(tb, db))},
        {4, Argb(Mod(ta, da), dr, dg, db)},
        {5, Argb(Mod(ta, da), Mod(tr, dr), Mod(tg, dg), Mod(tb, db))},
        {6, Argb(ta, Mod(tr, dr), Mod(tg, dg), Mod(tb, db))},
        {7, Argb(Mod(ta, da), Sat(dr - tr), Sat(dg - tg), Sat(db - tb))},
        {8, Argb(Mod(ta, da), Sat(tr + dr), Sat(tg + dg), Sat(tb + db))},
        {9, Argb(Mod(ta, da), Sat(tr - dr), Sat(tg - dg), Sat(tb - db))},
    };
    // One colour throughout, so neither the filter nor the exact texture coordinates can affect
    // the result.
    TextureHandle tex =
        gputest::MakeTexture(*device_, 8, 8, FormatA8R8G8B8, [&](int, int) { return t; });
    ASSERT_NE(tex, 0u);
    // Pixel centres lie on whole coordinates, so edges at -0.5 and 9.5 cover pixels 0 to 9 in
    // full.
    gputest::Quad q = gputest::ScreenQuad(*device_, -0.5f, -0.5f, 9.5f, 9.5f, d);
    // Opaque mode writes the combined colour and its alpha unmixed, which lets the test compare
    // all four channels.
    device_->SetBlendMode(BlendOpaque);
    device_->SetTexture(tex);
    for (const Case& c : cases) {
        device_->Clear(0xFF000000);
        device_->SetColorOp(c.op);
        gputest::Draw(*device_, q);
        EXPECT_TRUE(Near(Pixel(5, 5), c.expected))
            << "op " << c.op << std::hex << " got " << Pixel(5, 5) << " want " << c.expected;
    }
    // Code 2, and any code without a texture bound, takes the diffuse colour and alpha.
    device_->SetColorOp(2);
    gputest::Draw(*device_, q);
    EXPECT_TRUE(Near(Pixel(5, 5), d));
    device_->SetColorOp(3);
    device_->SetTexture(0);
    device_->Clear(0xFF000000);
    gputest::Draw(*device_, q);
    EXPECT_TRUE(Near(Pixel(5, 5), d));
}

TEST_F(GlDeviceTest, BlendModesMixWithTheBackBuffer) {
    const std::uint32_t dst = 0xFF204060, src = 0x80FF8010;
    int a = 0x80;
    // Works out one channel from source s and back buffer d2. For red, 0xFF over 0x20 at alpha
    // 0x80, mode 2 gives (32640 + 4064 + 127) / 255 = 144 and mode 3 gives 32 + 128 = 160.
    auto mix = [&](int s, int d2, int mode) {
        if (mode == 1) return s;
        if (mode == 2) return Sat((s * a + d2 * (255 - a) + 127) / 255);
        return Sat(d2 + (s * a + 127) / 255);
    };
    gputest::Quad q = gputest::ScreenQuad(*device_, -0.5f, -0.5f, 9.5f, 9.5f, src);
    // With the diffuse colour alone as source, no texture is needed.
    device_->SetColorOp(2);
    for (int mode = 1; mode <= 3; ++mode) {
        // Blending reads what is already there, so each mode has to start from the same
        // background.
        device_->Clear(dst);
        device_->SetBlendMode(mode);
        gputest::Draw(*device_, q);
        // Alpha is masked off because the expected value is worked out for the colours only.
        std::uint32_t got = Pixel(3, 3) & 0xFFFFFF;
        std::uint32_t want =
            Argb(0, mix(0xFF, 0x20, mode), mix(0x80, 0x40, mode), mix(0x10, 0x60, mode));
        EXPECT_TRUE(Near(got, want))
            << "mode " << mode << std::hex << " got " << got << " want " << want;
    }
    // A code outside 1..3 leaves the additive mode in force.
    device_->SetBlendMode(7);
    device_->Clear(dst);
    gputest::Draw(*device_, q);
    EXPECT_TRUE(Near(Pixel(3, 3) & 0xFFFFFF,
                     Argb(0, mix(0xFF, 0x20, 3), mix(0x80, 0x40, 3), mix(0x10, 0x60, 3))));
}

TEST_F(GlDeviceTest, AlphaZeroIsNeverDrawnEvenOpaque) {
    // Left half of the texture has alpha 0, right half alpha 1.
    TextureHandle tex = gputest::MakeTexture(*device_, 2, 1, FormatA8R8G8B8, [](int x, int) {
        return x == 0 ? 0x00FF0000u : 0x0100FF00u;
    });
    // The quad covers exactly pixels (10, 10) and (11, 10), one for each texel.
    gputest::Quad q = gputest::ScreenQuad(*device_, 9.5f, 9.5f, 11.5f, 10.5f, 0xFFFFFFFF);
    device_->Clear(0xFF0000FF);
    device_->SetBlendMode(BlendOpaque);
    // Point sampling keeps each pixel to a single texel, so the two alphas can't mix.
    device_->SetFilter(FilterPoint);
    device_->SetColorOp(1);
    device_->SetTexture(tex);
    gputest::Draw(*device_, q);
    EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);
    // Alpha 1 is the smallest value above zero, so the cut lies at exactly zero; the texel arrives
    // unblended with its alpha intact.
    EXPECT_EQ(Pixel(11, 10), 0x0100FF00u);
    // A diffuse alpha of 0 is tested the same way.
    gputest::Quad clear = gputest::ScreenQuad(*device_, 19.5f, 19.5f, 20.5f, 20.5f, 0x00FFFFFF);
    // Code 2 takes alpha from the vertices, so the texture still bound plays no part.
    device_->SetColorOp(2);
    gputest::Draw(*device_, clear);
    EXPECT_EQ(Pixel(20, 20), 0xFF0000FFu);
}

TEST_F(GlDeviceTest, ScreenQuadCoversItsPixelsExactlyWithPointSampling) {
    // Every texel its own colour; the quad over pixels 10..17 x 20..23 maps texel (i, j) to
    // pixel (10 + i, 20 + j), also with the texture coordinates inset as the game insets them.
    auto texel = [](int x, int y) { return 0xFF000000u | (x * 30 << 16) | (y * 60 << 8) | 0x11; };
    // The factors keep the largest values, 7 * 30 = 210 and 3 * 60 = 180, within a byte and give
    // each texel its own colour, so a shift by one texel shows.
    TextureHandle tex = gputest::MakeTexture(*device_, 8, 4, FormatA8R8G8B8, texel);
    // An inset of 0.001 moves the edge by 0.008 of a texel across the width of 8, too little to
    // move a pixel centre into the next texel.
    for (float inset : {0.0f, 0.001f}) {
        device_->Clear(0xFF000000);
        gputest::Quad q = gputest::ScreenQuad(*device_, 10 - 0.5f, 20 - 0.5f, 17 + 0.5f, 23 + 0.5f,
                                              0xFFFFFFFF, inset, inset, 1 - inset, 1 - inset);
        device_->SetBlendMode(BlendOpaque);
        device_->SetFilter(FilterPoint);
        device_->SetColorOp(1);
        device_->SetTexture(tex);
        gputest::Draw(*device_, q);
        // The loop takes in a border of one pixel on each side, to catch a quad that spills over
        // its edge.
        for (int y = 19; y <= 24; ++y) {
            for (int x = 9; x <= 18; ++x) {
                bool inside = x >= 10 && x <= 17 && y >= 20 && y <= 23;
                std::uint32_t want = inside ? texel(x - 10, y - 20) : 0xFF000000u;
                // Stops at the first mismatch, since a misplaced quad would otherwise report
                // dozens of pixels.
                ASSERT_EQ(Pixel(x, y), want) << "inset " << inset << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(GlDeviceTest, ViewportClipsClearsAndDraws) {
    device_->Clear(0xFF000000);
    Viewport battle;
    // Only the rows are narrowed, to 88 up to 88 + 304 - 1 = 391; the other fields keep their
    // defaults.
    battle.y = 88;
    battle.height = 304;
    device_->SetViewport(battle);
    // Unlike the first clear, this one is confined to the viewport, so the rows outside stay
    // black.
    device_->Clear(0xFFFF0000);
    EXPECT_EQ(Pixel(5, 87), 0xFF000000u);
    EXPECT_EQ(Pixel(5, 88), 0xFFFF0000u);
    EXPECT_EQ(Pixel(5, 391), 0xFFFF0000u);
    EXPECT_EQ(Pixel(5, 392), 0xFF000000u);
    // A full-screen quad stays in screen pixels and is cut to rows 88..391.
    gputest::Quad q = gputest::ScreenQuad(*device_, -0.5f, -0.5f, 639.5f, 479.5f, 0xFF00FF00);
    device_->SetColorOp(2);
    device_->SetBlendMode(BlendOpaque);
    gputest::Draw(*device_, q);
    EXPECT_EQ(Pixel(600, 87), 0xFF000000u);
    EXPECT_EQ(Pixel(600, 88), 0xFF00FF00u);
    EXPECT_EQ(Pixel(600, 391), 0xFF00FF00u);
    EXPECT_EQ(Pixel(600, 392), 0xFF000000u);
    EXPECT_EQ(device_->GetViewport().y, 88);
}

TEST_F(GlDeviceTest, SixteenBitTexturesUploadAsSixteenBits) {
    // Narrow channels are widened to the full range: the 4-bit alpha 8 in 0x8F00 becomes 0x88, and
    // red 15 becomes 0xFF.
    struct Case {
        std::int32_t format;
        std::uint16_t raw;
        std::uint32_t expected;
    } cases[] = {
        {FormatR5G6B5, 0xF81F, 0xFFFF00FF},  // red and blue full, green 0
        {FormatR5G6B5, 0x07E0, 0xFF00FF00},
        {FormatA1R5G5B5, 0xFC00, 0xFFFF0000},  // alpha set, red full
        {FormatA4R4G4B4, 0xF0F0, 0xFF00FF00},  // alpha 15, green 15
        {FormatA4R4G4B4, 0x8F00, 0x88FF0000},  // alpha 8, red 15
    };
    device_->SetBlendMode(BlendOpaque);
    device_->SetColorOp(1);
    device_->SetFilter(FilterPoint);
    gputest::Quad q = gputest::ScreenQuad(*device_, -0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
    for (const Case& c : cases) {
        // Pixels are written to a texture in system memory and reach the video texture through
        // CopyRect.
        TextureHandle sys = device_->CreateTexture(4, 4, c.format, PoolSystem);
        int pitch = 0;
        std::uint8_t* p = device_->LockTexture(sys, pitch);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(pitch, 8);  // two bytes a pixel, rows packed
        // Running straight through all 16 pixels works only because the pitch equals the row
        // length. The low byte goes first.
        for (int i = 0; i < 16; ++i) {
            p[i * 2] = static_cast<std::uint8_t>(c.raw);
            p[i * 2 + 1] = static_cast<std::uint8_t>(c.raw >> 8);
        }
        device_->UnlockTexture(sys);
        TextureHandle video = device_->CreateTexture(4, 4, c.format, PoolVideo);
        TextureDesc desc;
        ASSERT_TRUE(device_->DescribeTexture(video, desc));
        EXPECT_EQ(desc.format, c.format);
        EXPECT_EQ(desc.width, 4);
        // The rectangle is given as left, top, right, bottom, with the last two exclusive.
        ASSERT_TRUE(device_->CopyRect(video, 0, 0, sys, {0, 0, 4, 4}));
        device_->Clear(0xFF000000);
        device_->SetTexture(video);
        gputest::Draw(*device_, q);
        EXPECT_TRUE(Near(Pixel(1, 1), c.expected)) << std::hex << c.raw << " got " << Pixel(1, 1);
        device_->ReleaseTexture(video);
        device_->ReleaseTexture(sys);
    }
}

TEST_F(GlDeviceTest, CopyRectPlacesASubRectangleInVideoMemory) {
    // A 5 x 3 source of 16-bit pixels, each its own colour; its rectangle (1, 1)..(4, 3) goes
    // to (2, 0) of a 6 x 2 video texture cleared to black first.
    auto colour = [](int x, int y) { return 0xFF000000u | (x * 0x3F << 16) | (y * 0x7F << 8); };
    // With x up to 4 and y up to 2, the colour factors reach 252 and 254 and stay within a byte.
    TextureHandle src = device_->CreateTexture(5, 3, FormatR5G6B5, PoolSystem);
    int pitch = 0;
    std::uint8_t* p = device_->LockTexture(src, pitch);
    // Five pixels of two bytes make 10, so rows are not rounded up to four bytes. OpenGL's default
    // unpack alignment would expect 12, so an upload has to allow for the difference.
    ASSERT_EQ(pitch, 10);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) WritePixel(FormatR5G6B5, colour(x, y), p + y * pitch + x * 2);
    // Nothing is written to this texture; the test counts on new system memory reading as zero,
    // which is black in this format.
    TextureHandle black = device_->CreateTexture(6, 2, FormatR5G6B5, PoolSystem);
    TextureHandle video = device_->CreateTexture(6, 2, FormatR5G6B5, PoolVideo);
    ASSERT_TRUE(device_->CopyRect(video, 0, 0, black, {0, 0, 6, 2}));
    ASSERT_TRUE(device_->CopyRect(video, 2, 0, src, {1, 1, 4, 3}));
    // Three columns from 4 on would need column 6, one past the width. The copy must be refused
    // whole: a clipped one would overwrite columns 4 and 5, which the loop below would notice.
    EXPECT_FALSE(device_->CopyRect(video, 4, 0, src, {1, 1, 4, 3}));
    device_->Clear(0xFF0000FF);
    device_->SetBlendMode(BlendOpaque);
    device_->SetColorOp(1);
    device_->SetFilter(FilterPoint);
    device_->SetTexture(video);
    gputest::Draw(*device_, gputest::ScreenQuad(*device_, -0.5f, -0.5f, 5.5f, 1.5f, 0xFFFFFFFF));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 6; ++x) {
            std::uint8_t want[2];
            // Pixel (2, 0) shows source pixel (1, 1), hence x - 1 and y + 1. The expected colour
            // passes through the 16-bit format too, so that it loses the same low bits as the
            // drawn one.
            WritePixel(FormatR5G6B5, x >= 2 && x < 5 ? colour(x - 1, y + 1) : 0xFF000000u, want);
            EXPECT_TRUE(Near(Pixel(x, y), ReadPixel(FormatR5G6B5, want))) << x << "," << y;
        }
    }
}

TEST_F(GlDeviceTest, WorldVerticesFollowTheTransformsWithDepthFromZeroToW) {
    // The buffer is filled through this struct, so its fields must match the VertexWorld layout
    // byte for byte: position, colour, texture coordinates.
    struct V {
        float x, y, z;
        std::uint32_t c;
        float u, v;
    };
    // Projection that keeps x and y and passes z through: NDC x -0.5..0.5 covers the middle
    // half of the screen; y up is the top of the screen.
    device_->SetTransform(Transform::World, MatrixIdentity());
    device_->SetTransform(Transform::View, MatrixIdentity());
    device_->SetTransform(Transform::Projection, MatrixIdentity());
    // Lists the corners as top left, bottom left, top right, bottom right, with y2 the upper edge
    // because y points up here.
    auto quad = [&](float x1, float y1, float x2, float y2, float z, std::uint32_t colour) {
        VertexBufferHandle vb = device_->CreateVertexBuffer(4, VertexWorld);
        V* v = static_cast<V*>(device_->LockVertexBuffer(vb));
        v[0] = {x1, y2, z, colour, 0, 0};
        v[1] = {x1, y1, z, colour, 0, 0};
        v[2] = {x2, y2, z, colour, 0, 0};
        v[3] = {x2, y1, z, colour, 0, 0};
        device_->UnlockVertexBuffer(vb);
        return gputest::Quad{vb, gputest::QuadIndices(*device_)};
    };
    device_->Clear(0xFF000000);
    device_->SetColorOp(2);
    device_->SetBlendMode(BlendOpaque);
    // x from -0.5 to 0.5 maps to columns 160 to 480 and y from 0 to 1 to the upper 240 rows; the
    // samples lie ten pixels either side of the edges.
    gputest::Draw(*device_, quad(-0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0xFFFF0000));
    EXPECT_EQ(Pixel(320, 100), 0xFFFF0000u);  // upper half
    EXPECT_EQ(Pixel(320, 300), 0xFF000000u);
    EXPECT_EQ(Pixel(170, 100), 0xFFFF0000u);
    EXPECT_EQ(Pixel(150, 100), 0xFF000000u);
    EXPECT_EQ(Pixel(470, 100), 0xFFFF0000u);
    EXPECT_EQ(Pixel(490, 100), 0xFF000000u);
    // In front of the near plane (z < 0) nothing is drawn; z = 0 is drawn.
    device_->Clear(0xFF000000);
    // OpenGL itself clips at -w and would keep z = -0.25, so the device has to convert the depth
    // range for this quad to vanish.
    gputest::Draw(*device_, quad(-1, -1, 1, 1, -0.25f, 0xFF00FF00));
    EXPECT_EQ(Pixel(320, 240), 0xFF000000u);
    gputest::Draw(*device_, quad(-1, -1, 1, 1, 0.0f, 0xFF00FF00));
    EXPECT_EQ(Pixel(320, 240), 0xFF00FF00u);
    // Vertices with a normal are opaque white.
    struct N {
        float x, y, z, nx, ny, nz, u, v;
    };
    VertexBufferHandle nb = device_->CreateVertexBuffer(4, VertexWorldNormal);
    N* n = static_cast<N*>(device_->LockVertexBuffer(nb));
    // These corners start at the bottom, which reverses the winding of the quads above; both are
    // expected to draw, so neither side may be culled.
    n[0] = {-1, -1, 0.5f, 0, 0, 1, 0, 0};
    n[1] = {-1, 1, 0.5f, 0, 0, 1, 0, 0};
    n[2] = {1, -1, 0.5f, 0, 0, 1, 0, 0};
    n[3] = {1, 1, 0.5f, 0, 0, 1, 0, 0};
    device_->UnlockVertexBuffer(nb);
    gputest::Draw(*device_, {nb, gputest::QuadIndices(*device_)});
    // The white quad at z = 0.5 is expected to cover the green one drawn at z = 0, so here the
    // later draw wins whatever its depth.
    EXPECT_EQ(Pixel(320, 240), 0xFFFFFFFFu);
}

TEST_F(GlDeviceTest, DrawsOutsideTheBuffersAreSkipped) {
    gputest::Quad q = gputest::ScreenQuad(*device_, -0.5f, -0.5f, 9.5f, 9.5f, 0xFFFFFFFF);
    device_->Clear(0xFF000000);
    device_->SetColorOp(2);
    // The quad has 6 indices, enough for two triangles; a third would need 9. The whole draw is
    // dropped, not cut down to what fits.
    gputest::Draw(*device_, q, 4, 3);  // more triangles than indices
    gputest::Draw(*device_, q, 3, 2);  // index 3 beyond the vertex count
    gputest::Draw(*device_, q, 5, 2);  // more vertices than the buffer has
    EXPECT_EQ(Pixel(5, 5), 0xFF000000u);
    // A valid draw after the refused ones shows that they left the device usable, and that the
    // black pixel above was no accident.
    gputest::Draw(*device_, q, 3, 1);  // the first triangle (lower left) alone fits
    EXPECT_EQ(Pixel(1, 7), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(7, 1), 0xFF000000u);
}

TEST_F(GlDeviceTest, ResetDropsVideoTexturesKeepsSystemOnesAndRecoversALostDevice) {
    TextureHandle sys = 0;
    // The helper also hands back the system-memory source, which the test needs to rebuild the
    // picture later.
    TextureHandle video = gputest::MakeTexture(
        *device_, 4, 4, FormatA8R8G8B8, [](int, int) { return 0xFF123456u; }, &sys);
    device_->SetBlendMode(BlendAlpha);
    device_->SimulateLoss();
    // While the device is lost, presenting fails and the status is not zero; a reset brings both
    // back.
    EXPECT_NE(device_->TestCooperativeLevel(), 0);
    EXPECT_FALSE(device_->Present());
    // Taking the device's own parameters resets it to the same size and format.
    PresentParameters p = device_->Parameters();
    ASSERT_TRUE(device_->Reset(p));
    EXPECT_EQ(device_->TestCooperativeLevel(), 0);
    EXPECT_TRUE(device_->Present());
    TextureDesc desc;
    // The old handle must be refused after the reset, so that a caller can tell that its texture
    // is gone.
    EXPECT_FALSE(device_->DescribeTexture(video, desc));
    ASSERT_TRUE(device_->DescribeTexture(sys, desc));
    int pitch = 0;
    std::uint8_t* pixels = device_->LockTexture(sys, pitch);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(ReadPixel(FormatA8R8G8B8, pixels), 0xFF123456u);
    // Restored from its source, a new video texture draws the old picture.
    TextureHandle again = device_->CreateTexture(4, 4, FormatA8R8G8B8, PoolVideo);
    ASSERT_TRUE(device_->CopyRect(again, 0, 0, sys, {0, 0, 4, 4}));
    // The blend mode is not set again: with alpha 0xFF over black the picture comes out the same
    // whether the reset kept alpha blending or went back to opaque.
    gputest::Quad q = gputest::ScreenQuad(*device_, -0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
    device_->SetColorOp(1);
    device_->SetTexture(again);
    device_->Clear(0xFF000000);
    gputest::Draw(*device_, q);
    EXPECT_EQ(Pixel(2, 2), 0xFF123456u);
}

TEST_F(GlDeviceTest, BackBufferLockShowsAndTakesPixels) {
    device_->Clear(0xFF336699);
    BackBufferDesc desc;
    std::uint8_t* p = device_->LockBackBuffer(desc);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(desc.width, W);
    EXPECT_EQ(desc.height, H);
    EXPECT_EQ(desc.pitch, W * 4);
    // A pixel is found at y * pitch + x * 4, with rows counted from the top as in Pixel.
    EXPECT_EQ(ReadPixel(desc.format, p + 10 * desc.pitch + 10 * 4), 0xFF336699u);
    WritePixel(desc.format, 0xFFABCDEF, p + 7 * desc.pitch + 5 * 4);
    device_->UnlockBackBuffer();
    // The write is checked after unlocking and through a separate read, so it must have reached
    // the real back buffer; the neighbour shows that nothing else moved.
    EXPECT_EQ(Pixel(5, 7), 0xFFABCDEFu);
    EXPECT_EQ(Pixel(6, 7), 0xFF336699u);
}

TEST_F(GlDeviceTest, SixteenBitBackBufferLocksAsSixteenBits) {
    PresentParameters p = device_->Parameters();
    p.backBufferFormat = FormatR5G6B5;
    p.windowed = false;
    // The format change takes effect through Reset, on the device that already exists.
    ASSERT_TRUE(device_->Reset(p));
    device_->Clear(0xFFFF0000);
    BackBufferDesc desc;
    std::uint8_t* pixels = device_->LockBackBuffer(desc);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(desc.format, FormatR5G6B5);
    EXPECT_EQ(desc.pitch, W * 2);
    // Pixels lie low byte first: full red is 31 << 11 = 0xF800, so the bytes are 00 and F8.
    EXPECT_EQ(pixels[0] | (pixels[1] << 8), 0xF800);
    WritePixel(FormatR5G6B5, 0xFF00FF00, pixels);
    device_->UnlockBackBuffer();
    // Reading back still gives 32-bit colours, with alpha filled in as 0xFF since the format has
    // none.
    EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
}

// One frame of the kinds of things the game draws, written out to be looked at.
TEST_F(GlDeviceTest, WritesAFrameToLookAt) {
    device_->Clear(0xFF101830);
    TextureHandle gradient = gputest::MakeTexture(
        *device_, 64, 64, FormatA8R8G8B8,
        [](int x, int y) { return 0xFF000000u | (x * 4 << 16) | (y * 4 << 8) | 0x80; });
    TextureHandle ring = gputest::MakeTexture(*device_, 32, 32, FormatA4R4G4B4, [](int x, int y) {
        // r is the squared distance from the centre, so the ring runs from a radius of 10 to just
        // under 15. The rest has alpha 0 and is not drawn at all.
        int dx = x - 16, dy = y - 16, r = dx * dx + dy * dy;
        return (r > 100 && r < 220) ? 0xFFFFFFFFu : 0x00000000u;
    });
    device_->SetBlendMode(BlendOpaque);
    device_->SetColorOp(1);
    device_->SetTexture(gradient);
    device_->SetFilter(FilterLinear);
    gputest::Draw(*device_,
                  gputest::ScreenQuad(*device_, 20 - 0.5f, 20 - 0.5f, 275.5f, 275.5f, 0xFFFFFFFF));
    device_->SetBlendMode(BlendAlpha);
    // The texture is still bound, but code 2 ignores it and lays plain red at half strength over
    // the gradient.
    device_->SetColorOp(2);
    gputest::Draw(*device_, gputest::ScreenQuad(*device_, 200, 150, 400, 300, 0x80FF2020));
    device_->SetBlendMode(BlendAdditive);
    // Multiplying by the diffuse colour tints the white ring green before it is added to the
    // background.
    device_->SetColorOp(3);
    device_->SetTexture(ring);
    device_->SetFilter(FilterPoint);
    gputest::Draw(*device_, gputest::ScreenQuad(*device_, 400, 40, 527.5f, 167.5f, 0xFF40FF40));
    // A perspective view of a world quad.
    device_->SetTransform(Transform::View, MatrixLookAtLH({0, 200, -400}, {0, 0, 0}, {0, 1, 0}));
    // Only the five elements below are set; the others keep the default of Matrix.
    Matrix proj;
    // Converts degrees to radians. The horizontal field is the vertical angle times 1.291, about
    // 56 degrees, so the angle is scaled and not its tangent.
    float fovY = 43.531f * 0.017453292519943295f, fovX = fovY * 1.291f;
    // q is 1800 / 1600 = 1.125 for a near plane at 200 and a far one at 1800. Depth is z * q - 200
    // * q: 0 at z = 200, and 1800 at z = 1800, which equals w there.
    float q = 1800.0f / (1800.0f - 200.0f);
    proj.m[0][0] = 1 / std::tan(fovX / 2);
    proj.m[1][1] = 1 / std::tan(fovY / 2);
    proj.m[2][2] = q;
    // Copies the view depth into w, which makes distant parts smaller after the division.
    proj.m[2][3] = 1;
    proj.m[3][2] = -200 * q;
    device_->SetTransform(Transform::Projection, proj);
    struct V {
        float x, y, z;
        std::uint32_t c;
        float u, v;
    };
    VertexBufferHandle vb = device_->CreateVertexBuffer(4, VertexWorld);
    V* v = static_cast<V*>(device_->LockVertexBuffer(vb));
    // The quad lies flat at y = 0. The camera stands at z = -400, so the corners at z = 150 are
    // the far edge and take the texture's top row.
    v[0] = {-150, 0, -150, 0xFFFFFFFF, 0, 1};
    v[1] = {-150, 0, 150, 0xFFFFFFFF, 0, 0};
    v[2] = {150, 0, -150, 0xFFFFFFFF, 1, 1};
    v[3] = {150, 0, 150, 0xFFFFFFFF, 1, 0};
    device_->UnlockVertexBuffer(vb);
    device_->SetBlendMode(BlendOpaque);
    device_->SetColorOp(1);
    device_->SetTexture(gradient);
    device_->SetFilter(FilterLinear);
    // Rows 300 to 479 are set aside for the world quad, so it can't paint over the gradient or the
    // ring above.
    Viewport lower;
    lower.y = 300;
    lower.height = 180;
    device_->SetViewport(lower);
    gputest::Draw(*device_, {vb, gputest::QuadIndices(*device_)});

    std::vector<std::uint32_t> argb(static_cast<size_t>(W) * H);
    // Stops here on failure, as the buffer would still be all zeros and give a blank picture.
    ASSERT_TRUE(device_->ReadBackBuffer(argb.data()));
    EXPECT_TRUE(WriteFramePng(TestPicturePath("gpu-frame.png"), W, H, argb.data()));
    EXPECT_TRUE(device_->Present());
}
