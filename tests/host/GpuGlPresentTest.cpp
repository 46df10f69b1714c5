#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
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

using gputest::WorldVertex;

// A frame that touches every path whose rows could land differently in the window's buffer
// than in the off-screen target: quads on pixel edges and on pixel centres, a rotated one, a
// scaled one with linear filtering, world triangles under a perspective, a viewport that is not
// the whole buffer, a clear of that viewport and pixels written through the back-buffer lock.
void DrawTestFrame(Device& device, int frame) {
    TextureHandle tex = gputest::MakeTexture(device, 16, 16, FormatA8R8G8B8, [](int x, int y) {
        return (x + y) % 5 == 0 ? 0x00000000u : 0xFF000000u | (x * 15) << 16 | (y * 15) << 8 | 0x40;
    });
    device.SetViewport({0, 0, W, H, 0, 1});
    device.Clear(0xFF102030);
    device.BeginScene();
    device.SetTexture(tex);
    device.SetColorOp(ColorOpModulate);
    device.SetBlendMode(BlendAlpha);
    device.SetFilter(FilterPoint);
    gputest::Draw(device, gputest::ScreenQuad(device, 9.5f, 19.5f, 73.5f, 83.5f, 0xFFFFFFFF));
    // Corners on pixel centres: which rows an edge takes is the fill rule's to decide.
    gputest::Draw(device, gputest::ScreenQuad(device, 100, 20, 164, 85, 0xC0FFFFFF));
    gputest::Draw(device, gputest::ScreenQuad(device, 200.25f, 20.75f, 230.5f, 31, 0xFFFF8040));
    device.SetFilter(FilterLinear);
    gputest::Draw(device, gputest::ScreenQuad(device, 300, 10.5f, 437, 147.5f, 0xFFFFFFFF));
    {
        // A quad turned by 30 degrees about (500, 80).
        gputest::Quad q = gputest::ScreenQuad(device, 0, 0, 1, 1, 0xFFFFFFFF);
        auto* v = static_cast<float*>(device.LockVertexBuffer(q.vertices));
        const float cx[4] = {-40, -40, 40, 40}, cy[4] = {40, -40, 40, -40};
        const float c = std::cos(0.5236f), s = std::sin(0.5236f);
        for (int i = 0; i < 4; ++i) {
            v[i * 7] = 500 + c * cx[i] - s * cy[i];
            v[i * 7 + 1] = 80 + s * cx[i] + c * cy[i];
        }
        device.UnlockVertexBuffer(q.vertices);
        gputest::Draw(device, q);
    }
    // World triangles seen through a perspective, in a viewport of the lower part.
    device.SetViewport({0, 200, W, 240, 0, 1});
    device.Clear(0xFF303030);
    Matrix projection{};
    projection.m[0][0] = 1.2f;
    projection.m[1][1] = 1.6f;
    projection.m[2][2] = 1.0f;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -1.0f;
    device.SetTransform(Transform::World, MatrixIdentity());
    device.SetTransform(Transform::View, MatrixIdentity());
    device.SetTransform(Transform::Projection, projection);
    VertexBufferHandle vb = device.CreateVertexBuffer(4, VertexWorld);
    auto* wv = static_cast<WorldVertex*>(device.LockVertexBuffer(vb));
    wv[0] = {-3.0f, -1.0f, 4.0f, 0xFFFFFFFF, 0, 1};
    wv[1] = {-2.0f, 2.0f, 9.0f, 0xFF80FF80, 0, 0};
    wv[2] = {3.0f, -1.5f, 5.0f, 0xFFFFFFFF, 3, 1};
    wv[3] = {2.5f, 2.5f, 12.0f, 0xFF8080FF, 3, 0};
    device.UnlockVertexBuffer(vb);
    device.SetVertexBuffer(vb);
    device.SetIndexBuffer(gputest::QuadIndices(device));
    device.SetFilter(FilterPoint);
    device.SetBlendMode(BlendOpaque);
    device.DrawIndexedTriangles(4, 2);
    device.SetViewport({0, 0, W, H, 0, 1});
    // Pixels written by hand, as a movie frame is, in a band near the top.
    BackBufferDesc desc;
    std::uint8_t* pixels = device.LockBackBuffer(desc);
    ASSERT_NE(pixels, nullptr);
    const int bpp = BytesPerPixel(desc.format);
    for (int y = 160; y < 190; ++y)
        for (int x = 0; x < desc.width; ++x)
            WritePixel(desc.format, 0xFF000000u | (x & 0xFF) << 8 | ((y * 7 + frame) & 0xFF),
                       pixels + static_cast<size_t>(y) * desc.pitch + x * bpp);
    device.UnlockBackBuffer();
    device.EndScene();
}

struct Shown {
    std::vector<std::uint32_t> pixels;
    bool intoWindow = false;
};

// The test frame on a window of the given size, read back after it is presented.
Shown ShowTestFrame(int windowWidth, int windowHeight) {
    Shown shown;
    host::Window window;
    if (!window.Create("present test", windowWidth, windowHeight, false, true)) return shown;
    {
        PresentParameters parameters;
        parameters.backBufferFormat = FormatX8R8G8B8;
        std::unique_ptr<GlDevice> device = GlDevice::Create(&window, parameters);
        if (!device) return shown;
        // Two frames: the second starts on a buffer that has been presented once.
        for (int frame = 0; frame < 2; ++frame) {
            DrawTestFrame(*device, frame);
            device->Present();
        }
        shown.intoWindow = device->DrawsIntoWindow();
        shown.pixels.resize(static_cast<size_t>(W) * H);
        if (!device->ReadBackBuffer(shown.pixels.data())) shown.pixels.clear();
    }
    window.Destroy();
    return shown;
}

}  // namespace

TEST(GlPresent, AWindowOfTheImagesSizeShowsTheSamePixelsAsTheLetterBoxedTarget) {
    const Shown direct = ShowTestFrame(W, H);
    const Shown target = ShowTestFrame(W * 2, H * 3 / 2);
    ASSERT_EQ(direct.pixels.size(), static_cast<size_t>(W) * H);
    ASSERT_EQ(target.pixels.size(), static_cast<size_t>(W) * H);
    EXPECT_TRUE(direct.intoWindow);
    EXPECT_FALSE(target.intoWindow);
    WriteFramePng(TestPicturePath("gl-present-direct.png"), W, H, direct.pixels.data());
    int differing = 0, firstX = -1, firstY = -1;
    for (int i = 0; i < W * H; ++i) {
        if (direct.pixels[i] == target.pixels[i]) continue;
        if (differing++ == 0) firstX = i % W, firstY = i / W;
    }
    EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
    // The picture is really there, the right way up: the clear of the lower viewport and the
    // hand-written band.
    EXPECT_EQ(direct.pixels[300 * W + 5], 0xFF303030u);
    EXPECT_EQ(direct.pixels[150 * W + 5], 0xFF102030u);
    EXPECT_EQ(direct.pixels[170 * W + 3], 0xFF000000u | 3 << 8 | ((170 * 7 + 1) & 0xFF));
}

TEST(GlPresent, ChangesThatCanAlterARepeatedFrameAreCounted) {
    host::Window window;
    ASSERT_TRUE(window.Create("present test", W, H, false, true));
    std::unique_ptr<GlDevice> device = GlDevice::Create(&window, {});
    ASSERT_NE(device, nullptr);
    gputest::Quad quad = gputest::ScreenQuad(*device, 0, 0, 10, 10, 0xFFFFFFFF);
    TextureHandle texture =
        gputest::MakeTexture(*device, 4, 4, FormatA8R8G8B8, [](int, int) { return 0xFFFFFFFFu; });
    TextureHandle source = device->CreateTexture(4, 4, FormatA8R8G8B8, PoolSystem);

    // A frame's states and draws change nothing that a repeat of them would draw differently.
    std::uint32_t before = device->ChangeCount();
    device->Clear(0xFF000000);
    device->SetTexture(texture);
    device->SetBlendMode(BlendAlpha);
    device->SetViewport({0, 0, W, H, 0, 1});
    device->SetTransform(Transform::World, MatrixIdentity());
    gputest::Draw(*device, quad);
    device->Present();
    EXPECT_EQ(device->ChangeCount(), before);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"vertex lock", [&] { device->LockVertexBuffer(quad.vertices); }},
        {"index lock", [&] { device->LockIndexBuffer(quad.indices); }},
        {"texture copy",
         [&] {
             device->CopyRect(texture, 0, 0, source, {0, 0, 4, 4});
         }},
        {"texture made", [&] { device->CreateTexture(4, 4, FormatA8R8G8B8, PoolVideo); }},
        {"texture released", [&] { device->ReleaseTexture(texture); }},
        {"window resized", [&] { window.SetFullScreen(false); }},
        {"reset", [&] { device->Reset({}); }},
    };
    for (const Case& c : cases) {
        before = device->ChangeCount();
        c.change();
        EXPECT_NE(device->ChangeCount(), before) << c.what;
    }
    device.reset();
    window.Destroy();
}
