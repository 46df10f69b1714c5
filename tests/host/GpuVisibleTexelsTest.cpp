#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "GpuTestSupport.h"
#include "host/gpu/DrawFootprint.h"
#include "host/gpu/GlDevice.h"
#include "host/gpu/GpuMath.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/ResourceStore.h"
#include "host/gpu/TexelCoverage.h"
#include "host/window/Window.h"
#include "support/PngWriter.h"
#include "support/Process.h"

using namespace host::gpu;

namespace {

constexpr int W = 640;
constexpr int H = 480;

using gputest::WorldVertex;

// A 64 x 64 texture that is clear but for a few spots: one in the middle, one on the left
// edge (which wrapping and linear filtering carry to the right edge), a single texel near the
// bottom right and a soft one of alpha 1.
std::uint32_t Spots(int x, int y) {
    if (x >= 28 && x < 36 && y >= 20 && y < 30) return 0xFFE04020u;
    if (x == 0 && y >= 40 && y < 44) return 0xFF20C040u;
    if (x == 57 && y == 61) return 0xFFFFFFFFu;
    if (x >= 10 && x < 12 && y >= 5 && y < 7) return 0x01FFFFFFu;
    return 0x00000000u;
}

// Draws that are each limited to where their texture shows, on the edges where rounding,
// wrapping, filtering or perspective could make a limit wrong; and the whole frame again with
// the limits off. What is counted is the pixels each frame shades.
class VisibleTexels : public ::testing::Test {
  protected:
    // A window of the image's size (drawn straight into) or of another (drawn into the target
    // and scaled).
    bool Open(int width, int height) {
        Close();
        if (!window_.Create("visible texels test", width, height, false, true)) return false;
        device_ = GlDevice::Create(&window_, {});
        return device_ != nullptr;
    }
    void Close() {
        device_.reset();
        window_.Destroy();
    }
    void TearDown() override { Close(); }

    void DrawFrame() {
        Device& d = *device_;
        const TextureHandle spots = gputest::MakeTexture(d, 64, 64, FormatA8R8G8B8, Spots);
        // A texture whose spot comes in by a later copy of part of it.
        TextureHandle late =
            gputest::MakeTexture(d, 64, 64, FormatA8R8G8B8, [](int, int) { return 0u; });
        const TextureHandle patch = gputest::MakeTexture(
            d, 8, 8, FormatA8R8G8B8, [](int x, int) { return x == 7 ? 0xFF4080FFu : 0u; },
            &patchSource_);
        d.ReleaseTexture(patch);
        d.CopyRect(late, 50, 3, patchSource_, {0, 0, 8, 8});
        const TextureHandle bits = gputest::MakeTexture(
            d, 32, 32, FormatA1R5G5B5,
            [](int x, int y) { return x > 20 && y < 6 ? 0xFFFFFF00u : 0x00FF00FFu; });

        d.SetViewport({0, 0, W, H, 0, 1});
        d.Clear(0xFF102030);
        d.BeginScene();
        d.SetBlendMode(BlendAlpha);
        d.SetColorOp(ColorOpModulate);
        d.SetTexture(spots);
        // At its own size, scaled up by 3 with point and with linear filtering, on pixel
        // centres, repeated four times, and a part of it by its UVs.
        d.SetFilter(FilterPoint);
        gputest::Draw(d, gputest::ScreenQuad(d, -0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF));
        gputest::Draw(d, gputest::ScreenQuad(d, 80, 0, 272, 192, 0xFFFFFFFF));
        d.SetFilter(FilterLinear);
        gputest::Draw(d, gputest::ScreenQuad(d, 300.5f, 10.25f, 492.5f, 202.25f, 0xFFFFFFFF));
        gputest::Draw(d, gputest::ScreenQuad(d, 500, 0, 628, 128, 0xFFFFFFFF, 0, 0, 4, 4));
        gputest::Draw(
            d, gputest::ScreenQuad(d, 500, 140, 628, 268, 0xFFFFFFFF, 0.4f, 0.25f, 0.6f, 0.5f));
        d.SetColorOp(ColorOpTexture);
        {
            // Turned by 20 degrees, and drawn in perspective through rhw.
            gputest::Quad q = gputest::ScreenQuad(d, 0, 0, 1, 1, 0xFFFFFFFF);
            auto* v = static_cast<float*>(d.LockVertexBuffer(q.vertices));
            const float cx[4] = {-90, -90, 90, 90}, cy[4] = {90, -90, 90, -90};
            const float rhw[4] = {1.0f, 0.25f, 1.0f, 0.5f};
            const float c = std::cos(0.35f), s = std::sin(0.35f);
            for (int i = 0; i < 4; ++i) {
                v[i * 7] = 120 + c * cx[i] - s * cy[i];
                v[i * 7 + 1] = 330 + s * cx[i] + c * cy[i];
                v[i * 7 + 3] = rhw[i];
            }
            d.UnlockVertexBuffer(q.vertices);
            gputest::Draw(d, q);
        }
        d.SetTexture(late);
        gputest::Draw(d, gputest::ScreenQuad(d, 250, 250, 378, 378, 0xFFFFFFFF));
        d.SetTexture(bits);
        gputest::Draw(d, gputest::ScreenQuad(d, 400, 300, 496, 396, 0xFFFFFFFF));
        // A large quad whose texture shows one small dot in its middle.
        d.SetTexture(gputest::MakeTexture(d, 64, 64, FormatA8R8G8B8, [](int x, int y) {
            return x >= 30 && x < 34 && y >= 30 && y < 34 ? 0xFFFFFFFFu : 0u;
        }));
        gputest::Draw(d, gputest::ScreenQuad(d, 200, 0, 520, 240, 0xFFFFFFFF));
        // Opaque texels at full alpha, blended by alpha over what is there: drawn unblended.
        d.SetTexture(gputest::MakeTexture(d, 16, 16, FormatA8R8G8B8, [](int x, int y) {
            return 0xFF000000u | static_cast<std::uint32_t>(x * 16) << 16 | (y * 16);
        }));
        d.SetFilter(FilterLinear);
        gputest::Draw(d, gputest::ScreenQuad(d, 440.5f, 60.25f, 600, 300, 0xFFFFFFFF));
        d.SetFilter(FilterPoint);

        // A ground of the spot texture repeated under a perspective, from close to the eye to
        // far away, in a viewport of the lower part.
        d.SetViewport({0, 280, W, 200, 0, 1});
        Matrix projection{};
        projection.m[0][0] = 1.2f;
        projection.m[1][1] = 1.6f;
        projection.m[2][2] = 1.0f;
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -1.0f;
        d.SetTransform(Transform::World, MatrixIdentity());
        d.SetTransform(Transform::View, MatrixIdentity());
        d.SetTransform(Transform::Projection, projection);
        const VertexBufferHandle vb = d.CreateVertexBuffer(4, VertexWorld);
        auto* wv = static_cast<WorldVertex*>(d.LockVertexBuffer(vb));
        wv[0] = {-6.0f, -1.0f, 0.5f, 0xFFFFFFFF, 0, 6};
        wv[1] = {-6.0f, -1.0f, 40.0f, 0xFFFFFFFF, 0, 0};
        wv[2] = {6.0f, -1.0f, 0.5f, 0xFFFFFFFF, 6, 6};
        wv[3] = {6.0f, -1.0f, 40.0f, 0xFFFFFFFF, 6, 0};
        d.UnlockVertexBuffer(vb);
        d.SetTexture(spots);
        d.SetColorOp(ColorOpModulate);
        d.SetFilter(FilterLinear);
        d.SetVertexBuffer(vb);
        d.SetIndexBuffer(gputest::QuadIndices(d));
        d.DrawIndexedTriangles(4, 2);
        d.SetViewport({0, 0, W, H, 0, 1});
        d.EndScene();
    }

    // The frame drawn and presented; its pixels and the pixels it shaded.
    std::vector<std::uint32_t> Frame(bool limit, std::uint64_t& shaded) {
        device_->SaveDrawing(limit);
        device_->CountPixels(true);
        DrawFrame();
        device_->Present();
        shaded = device_->PixelsCounted();
        device_->CountPixels(false);
        std::vector<std::uint32_t> pixels(static_cast<size_t>(W) * H);
        EXPECT_TRUE(device_->ReadBackBuffer(pixels.data()));
        return pixels;
    }

    host::Window window_;
    std::unique_ptr<GlDevice> device_;
    TextureHandle patchSource_ = 0;
};

}  // namespace

TEST_F(VisibleTexels, DrawsLimitedToWhereTheirTexturesShowLeaveTheSamePixels) {
    // Into the off-screen target, whose rows run the other way.
    ASSERT_TRUE(Open(W * 2, H * 3 / 2));
    std::uint64_t whole = 0, limited = 0;
    std::vector<std::uint32_t> expected = Frame(false, whole);
    std::vector<std::uint32_t> got = Frame(true, limited);
    EXPECT_FALSE(device_->DrawsIntoWindow());
    EXPECT_TRUE(expected == got) << "into the target";

    ASSERT_TRUE(Open(W, H));
    expected = Frame(false, whole);
    got = Frame(true, limited);
    EXPECT_TRUE(device_->DrawsIntoWindow());
    WriteFramePng(TestPicturePath("gl-visible-texels.png"), W, H, got.data());
    int differing = 0, firstX = -1, firstY = -1;
    for (int i = 0; i < W * H; ++i) {
        if (got[i] == expected[i]) continue;
        if (differing++ == 0) firstX = i % W, firstY = i / W;
    }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
    // The spots are there, and linear filtering blends the left edge's spot into the right
    // edge, as the texture repeats.
    EXPECT_EQ(got[25 * W + 32], 0xFFE04020u);
    EXPECT_NE(got[(42 * 3 + 1) * W + 80 + 1], 0xFF102030u);
    EXPECT_NE(got[136 * W + 492], 0xFF102030u);
    // Fewer pixels were shaded, where the driver counts them: the dot's quad alone saves more
    // than 60,000.
    if (whole > 0) {
        EXPECT_LT(limited + 60000, whole) << whole << " " << limited;
    }
    EXPECT_EQ(got[120 * W + 360], 0xFFFFFFFFu);
}

TEST(TexelCoverage, TexelsFollowWhatIsCopiedIn) {
    TexelCoverage coverage;
    coverage.Reset(40, 20, true);
    // Unknown until copied: visible, not opaque.
    EXPECT_TRUE(coverage.AllVisible());
    EXPECT_FALSE(coverage.AllOpaque(0, 0, 40, 20));

    auto copy = [&](int x, int y, int w, int h, std::uint32_t argb) {
        std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) WritePixel(FormatA8R8G8B8, argb, &pixels[i]);
        coverage.NoteCopy(x, y, pixels.data(), w * 4, FormatA8R8G8B8, w, h);
    };
    copy(0, 0, 40, 20, 0x00FFFFFFu);
    EXPECT_FALSE(coverage.AnyVisible(-100, -100, 100, 100));
    copy(33, 2, 1, 1, 0x01000000u);   // one faint texel
    copy(0, 16, 40, 4, 0xFF000000u);  // an opaque band over the last four rows

    struct Case {
        int x0, y0, x1, y1;
        bool visible, opaque;
    } cases[] = {
        {0, 0, 30, 16, false, false},  {33, 2, 34, 3, true, false},
        {32, 0, 40, 8, true, false},   {34, 2, 40, 3, false, false},  // beside the faint texel
        {33, 3, 34, 16, false, false},                                // below it
        {-8, 0, 0, 8, true, false},                                   // wrapped: the last columns
        {70, 40, 75, 45, true, false},  // wrapped twice over: texel (30..35, 0..5)
        {0, 16, 40, 20, true, true},    // the band
        {0, 15, 40, 20, true, false},   // and a row above it
        {0, 0, 200, 200, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(coverage.AnyVisible(c.x0, c.y0, c.x1, c.y1), c.visible)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_EQ(coverage.AllOpaque(c.x0, c.y0, c.x1, c.y1), c.opaque)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    // Texels take what was copied last.
    copy(0, 0, 40, 20, 0xFF102030u);
    EXPECT_TRUE(coverage.AllOpaque(-5, -5, 45, 25));
    copy(8, 8, 8, 8, 0xFE102030u);
    EXPECT_FALSE(coverage.AllOpaque(0, 0, 40, 20));
    EXPECT_TRUE(coverage.AllOpaque(16, 0, 40, 20));
    // Formats without alpha draw with full alpha.
    coverage.Reset(16, 16, false);
    EXPECT_TRUE(coverage.AllOpaque(0, 0, 16, 16));
    EXPECT_TRUE(coverage.AllVisible());
}

TEST(DrawFootprint, RectanglesNeverOverlapAndHoldEveryPixelThatCanShow) {
    // A 640 x 480 quad at the texture's own size over textures of scattered dots, from sparse
    // to dense: the rectangles must hold every pixel whose texel shows, and no pixel twice
    // (it would be blended twice).
    constexpr int Tw = 640, Th = 480;
    VertexBufferRecord vertices;
    vertices.format = VertexScreen;
    vertices.count = 4;
    vertices.data.resize(4 * 28);
    const float corners[4][4] = {
        {-0.5f, 479.5f, 0, 1}, {-0.5f, -0.5f, 0, 0}, {639.5f, 479.5f, 1, 1}, {639.5f, -0.5f, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const float v[7] = {corners[i][0], corners[i][1], 0, 1, 0, corners[i][2], corners[i][3]};
        std::memcpy(vertices.data.data() + i * 28, v, sizeof(v));
    }
    IndexBufferRecord indices;
    indices.indices = {0, 1, 2, 2, 1, 3};
    for (int dots : {1, 5, 40, 300, 3000}) {
        std::vector<std::uint8_t> pixels(static_cast<size_t>(Tw) * Th * 4, 0);
        std::vector<std::uint8_t> shows(static_cast<size_t>(Tw) * Th, 0);
        std::uint32_t seed = 12345u + dots;
        for (int i = 0; i < dots; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const int x = static_cast<int>(seed >> 8) % Tw;
            seed = seed * 1664525u + 1013904223u;
            const int y = static_cast<int>(seed >> 8) % Th;
            pixels[(static_cast<size_t>(y) * Tw + x) * 4 + 3] = 0xFF;
            shows[static_cast<size_t>(y) * Tw + x] = 1;
        }
        TexelCoverage coverage;
        coverage.Reset(Tw, Th, true);
        coverage.NoteCopy(0, 0, pixels.data(), Tw * 4, FormatA8R8G8B8, Tw, Th);
        DrawFootprint footprint;
        DrawFootprint::Draw draw;
        draw.vertices = &vertices;
        draw.indices = &indices;
        draw.triangleCount = 2;
        draw.coverage = &coverage;
        draw.textureWidth = Tw;
        draw.textureHeight = Th;
        Rect rects[DrawFootprint::MaxRects];
        int count = -1;
        ASSERT_TRUE(footprint.Compute(draw, rects, count)) << dots;
        ASSERT_GE(count, 1) << dots;
        ASSERT_LE(count, DrawFootprint::MaxRects) << dots;
        std::vector<std::uint8_t> drawn(static_cast<size_t>(Tw) * Th, 0);
        for (int i = 0; i < count; ++i) {
            const Rect& r = rects[i];
            ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= Tw && r.bottom <= Th) << dots;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) ++drawn[static_cast<size_t>(y) * Tw + x];
        }
        int twice = 0, missing = 0, covered = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            twice += drawn[i] > 1;
            missing += shows[i] && !drawn[i];
            covered += drawn[i] != 0;
        }
        EXPECT_EQ(twice, 0) << dots;
        EXPECT_EQ(missing, 0) << dots;
        // A single dot is drawn as a few tiles, not the whole quad.
        if (dots == 1) {
            EXPECT_LE(covered, 4 * DrawFootprint::Tile * DrawFootprint::Tile);
        }
    }
}
