/*
 * Drives a recording implementation of the GPU device interface without opening a window, then
 * inspects what it kept: a text log of calls, a snapshot of state per draw, and a back buffer and
 * textures held as readable pixels. Each device test builds its own device, so no state passes
 * between tests. Creating a resource yields a handle, and zero means the request was refused;
 * handles are then bound, locked or copied, and results are read back through the same device. The
 * last test needs no device and checks the pixel packing that the copy test relies on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GpuTestSupport.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"

using namespace host::gpu;
using ::testing::ElementsAre;

TEST(GpuRecordingDevice, RecordsCallsAndTheStatesOfEachDraw) {
    RecordingDevice device;
    gputest::Quad q = gputest::ScreenQuad(device, 0, 0, 10, 10, 0xFFFFFFFF);
    TextureHandle tex = device.CreateTexture(8, 8, FormatA8R8G8B8, PoolVideo);
    // Building the quad and texture goes through the same device, so the record is emptied here;
    // otherwise the log positions and the single draw expected below would not hold.
    device.ClearRecord();
    device.BeginScene();
    device.SetBlendMode(BlendAlpha);
    device.SetColorOp(3);
    device.SetColorOp(12);  // out of range: recorded, no change
    device.SetTexture(tex);
    gputest::Draw(device, q);
    device.Clear(0xFF000000);
    device.EndScene();
    std::vector<std::string> log = device.CallLog();
    // The draw helper makes three calls (vertex buffer, index buffer, draw), so the seven direct
    // calls become ten entries and the draw itself lands at index 7.
    ASSERT_EQ(log.size(), 10u);
    EXPECT_EQ(log[0], "BeginScene");
    EXPECT_EQ(log[1], "SetBlendMode 2");
    EXPECT_EQ(log[3], "SetColorOp 12");
    EXPECT_EQ(log[7], "DrawIndexedTriangles 4 2");
    EXPECT_EQ(log[8], "Clear 0xFF000000");
    ASSERT_EQ(device.Draws().size(), 1u);
    const RecordedDraw& draw = device.Draws()[0];
    EXPECT_TRUE(draw.drawn);
    EXPECT_EQ(draw.state.blendMode, BlendAlpha);
    // The later value 12 was logged but left the state alone, so the draw still carries 3.
    EXPECT_EQ(draw.state.colorOp, 3);
    EXPECT_EQ(draw.state.texture, tex);
    EXPECT_EQ(draw.state.vertexBuffer, q.vertices);
}

TEST(GpuRecordingDevice, DrawsOutsideTheirBuffersAreMarkedNotDrawn) {
    RecordingDevice device;
    gputest::Quad q = gputest::ScreenQuad(device, 0, 0, 10, 10, 0xFFFFFFFF);
    // Three triangles need nine indices, but the quad's index buffer holds six.
    gputest::Draw(device, q, 4, 3);
    // Six indices are enough for two triangles, but the last one names vertex 3, and a count of 3
    // admits only vertices 0 to 2.
    gputest::Draw(device, q, 3, 2);
    device.SetIndexBuffer(0);
    device.DrawIndexedTriangles(4, 2);
    for (const RecordedDraw& d : device.Draws()) EXPECT_FALSE(d.drawn);
}

TEST(GpuRecordingDevice, ClearFillsOnlyTheViewport) {
    RecordingDevice device;
    device.Clear(0xFF000000);
    Viewport v;
    v.x = 10;
    v.y = 88;
    v.width = 20;
    v.height = 304;
    device.SetViewport(v);
    device.Clear(0xFF00FF00);
    std::vector<std::uint32_t> px(640 * 480);
    device.ReadBackBuffer(px.data());
    // The viewport spans columns 10 to 29 and rows 88 to 391 (88 + 304 = 392, exclusive). The
    // first two probes are its opposite corners; the other three lie just above, below and to the
    // right, where the earlier full clear must survive.
    EXPECT_EQ(px[88 * 640 + 10], 0xFF00FF00u);
    EXPECT_EQ(px[391 * 640 + 29], 0xFF00FF00u);
    EXPECT_EQ(px[87 * 640 + 10], 0xFF000000u);
    EXPECT_EQ(px[392 * 640 + 10], 0xFF000000u);
    EXPECT_EQ(px[100 * 640 + 30], 0xFF000000u);
}

TEST(GpuRecordingDevice, TexturesCheckTheirArguments) {
    RecordingDevice device;
    EXPECT_EQ(device.CreateTexture(0, 4, FormatA8R8G8B8, PoolSystem), 0u);
    EXPECT_EQ(device.CreateTexture(4, 5000, FormatA8R8G8B8, PoolSystem), 0u);
    EXPECT_EQ(device.CreateTexture(4, 4, 99, PoolSystem), 0u);
    EXPECT_EQ(device.CreateTexture(4, 4, FormatA8R8G8B8, 1), 0u);
    TextureHandle sys = device.CreateTexture(33, 20, FormatA1R5G5B5, PoolSystem);
    TextureDesc desc;
    ASSERT_TRUE(device.DescribeTexture(sys, desc));
    EXPECT_EQ(desc.width, 33);
    EXPECT_EQ(desc.height, 20);
    EXPECT_EQ(desc.pool, PoolSystem);
    int pitch = 0;
    EXPECT_NE(device.LockTexture(sys, pitch), nullptr);
    // Rows are packed without padding: 33 texels of 2 bytes each.
    EXPECT_EQ(pitch, 66);
    // Video memory cannot be locked.
    TextureHandle video = device.CreateTexture(4, 4, FormatA8R8G8B8, PoolVideo);
    EXPECT_EQ(device.LockTexture(video, pitch), nullptr);
    // A released handle names nothing, also once its slot is reused.
    device.ReleaseTexture(sys);
    TextureHandle next = device.CreateTexture(4, 4, FormatA8R8G8B8, PoolSystem);
    EXPECT_NE(next, sys);
    EXPECT_FALSE(device.DescribeTexture(sys, desc));
    EXPECT_EQ(device.LockTexture(sys, pitch), nullptr);
}

TEST(GpuRecordingDevice, CopyRectCopiesSameFormatRectanglesThatFit) {
    RecordingDevice device;
    TextureHandle src = device.CreateTexture(8, 8, FormatA8R8G8B8, PoolSystem);
    int pitch = 0;
    std::uint8_t* p = device.LockTexture(src, pitch);
    // Each source texel encodes its own position, row in the second byte and column in the lowest,
    // so a copied texel tells where it came from.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            WritePixel(FormatA8R8G8B8, 0xFF000000u | (y << 8) | x, p + y * pitch + x * 4);
    TextureHandle sys = device.CreateTexture(4, 4, FormatA8R8G8B8, PoolSystem);
    TextureHandle video = device.CreateTexture(4, 4, FormatA8R8G8B8, PoolVideo);
    TextureHandle other = device.CreateTexture(4, 4, FormatR5G6B5, PoolSystem);
    struct Case {
        TextureHandle dst, src;
        int x, y;
        Rect rect;
        bool ok;
    } cases[] = {
        {sys, src, 1, 1, {2, 3, 5, 6}, true},
        {video, src, 0, 0, {4, 4, 8, 8}, true},
        {other, src, 0, 0, {0, 0, 2, 2}, false},  // formats differ
        {sys, src, 2, 2, {0, 0, 3, 3}, false},    // does not fit the destination
        {sys, src, 0, 0, {6, 6, 9, 9}, false},    // outside the source
        {sys, src, 0, 0, {3, 3, 3, 5}, false},    // empty
        {sys, src, -1, 0, {0, 0, 2, 2}, false},
        {sys, video, 0, 0, {0, 0, 2, 2}, false},  // from video memory
        {src, src, 0, 0, {0, 0, 2, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device.CopyRect(c.dst, c.x, c.y, c.src, c.rect), c.ok)
            << c.rect.left << "," << c.rect.top << " to " << c.x << "," << c.y;
    }
    std::uint8_t* s = device.LockTexture(sys, pitch);
    // Rectangles exclude right and bottom. Copying (2,3)-(5,6) to (1,1) moves 3 x 3 texels, so
    // (1,1) receives source column 2, row 3, and (3,3) receives column 4, row 5.
    EXPECT_EQ(ReadPixel(FormatA8R8G8B8, s + 1 * pitch + 1 * 4), 0xFF000302u);
    EXPECT_EQ(ReadPixel(FormatA8R8G8B8, s + 3 * pitch + 3 * 4), 0xFF000504u);
    // This texel lies outside the accepted copy, and several refused copies aimed at it, so zero
    // shows that they wrote nothing.
    EXPECT_EQ(ReadPixel(FormatA8R8G8B8, s), 0u);
    // Video textures refuse locks, so their contents are reached through the recorder's own
    // accessor.
    const std::vector<std::uint8_t>* v = device.TexturePixels(video);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(ReadPixel(FormatA8R8G8B8, v->data()), 0xFF000404u);
}

TEST(GpuRecordingDevice, ResetKeepsSystemMemoryAndRecoversFromLoss) {
    RecordingDevice device;
    TextureHandle sys = device.CreateTexture(4, 4, FormatA8R8G8B8, PoolSystem);
    TextureHandle video = device.CreateTexture(4, 4, FormatA8R8G8B8, PoolVideo);
    VertexBufferHandle vb = device.CreateVertexBuffer(4, VertexScreen);
    device.SetBlendMode(BlendAdditive);
    device.SimulateLoss();
    EXPECT_EQ(device.TestCooperativeLevel(), 1);
    EXPECT_FALSE(device.Present());
    // A failed reset must leave the device lost, so that a caller can simply try again.
    device.FailResets(true);
    EXPECT_FALSE(device.Reset(device.Parameters()));
    EXPECT_EQ(device.TestCooperativeLevel(), 1);
    device.FailResets(false);
    EXPECT_TRUE(device.Reset(device.Parameters()));
    EXPECT_EQ(device.TestCooperativeLevel(), 0);
    EXPECT_TRUE(device.Present());
    TextureDesc desc;
    // Only the video-memory texture is gone after the reset and has to be created again; the
    // vertex buffer keeps its handle.
    EXPECT_TRUE(device.DescribeTexture(sys, desc));
    EXPECT_FALSE(device.DescribeTexture(video, desc));
    EXPECT_NE(device.LockVertexBuffer(vb), nullptr);
    // Render states return to defaults, so the additive mode set before the loss must be set
    // again.
    EXPECT_EQ(device.State().blendMode, BlendOpaque);
    // The failed attempt counts too.
    EXPECT_EQ(device.ResetCount(), 2);
}

TEST(GpuPixelFormat, SixteenBitLayouts) {
    struct Case {
        std::int32_t format;
        std::uint32_t argb;
        std::uint16_t raw;
    } cases[] = {
        {FormatR5G6B5, 0xFFFF0000, 0xF800},   {FormatR5G6B5, 0xFF00FF00, 0x07E0},
        {FormatA1R5G5B5, 0xFF0000FF, 0x801F}, {FormatA1R5G5B5, 0x000000FF, 0x001F},
        {FormatA4R4G4B4, 0x88FF0000, 0x8F00}, {FormatX1R5G5B5, 0xFFFFFFFF, 0xFFFF},
    };
    // The colours are chosen to survive the round trip exactly: alpha 0x88 packs to the nibble 8,
    // which expands back to 0x88.
    for (const Case& c : cases) {
        std::uint8_t p[2];
        WritePixel(c.format, c.argb, p);
        // Pixels are stored low byte first.
        EXPECT_EQ(p[0] | (p[1] << 8), c.raw) << c.format;
        EXPECT_EQ(ReadPixel(c.format, p), c.argb) << c.format;
    }
    EXPECT_EQ(BytesPerPixel(FormatX8R8G8B8), 4);
    // An unknown format has size zero.
    EXPECT_EQ(BytesPerPixel(27), 0);
}
