/*
 * Exercises the vertex buffers of a MeshManager and the index buffers of an IndexBufferPool: how
 * ids are handed out, what the quad builders write, and how fills are bounded. The fixture points
 * the global renderDevice at a recording device before it sets up both pools, and clears it after
 * they are released. Vertices are read back from a slot's data, indices from the device's own
 * record. Negative ids name fixed buffers that outlive a scene.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/RecordingDevice.h"

namespace {

// Mirrors the 28-byte screen vertex of format 1. ScreenVertex steps by that size, so the two must
// change together.
struct Vertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};

class MeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderDevice = &device;
        meshes.ClearFixed();
        meshes.Init();
        indices.ClearFixed();
        indices.Init();
    }
    void TearDown() override {
        meshes.ReleaseAll();
        meshes.ReleaseFixed();
        indices.ReleaseAll();
        indices.ReleaseFixed();
        // Cleared last, so that the device is still reachable while the pools release their
        // buffers.
        renderDevice = nullptr;
    }
    // The id must name an existing slot and i a vertex within it, as neither is checked. The
    // result is a copy that later writes don't affect.
    Vertex ScreenVertex(std::int16_t id, int i) {
        Vertex v;
        auto* p = static_cast<const char*>(meshes.SlotOf(id)->data) + i * 28;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }
    std::vector<std::uint16_t> Indices(std::int16_t id) {
        const auto* rec = device.IndexBufferOf(indices.SlotOf(id)->buffer);
        // A handle the device has no record of gives an empty list, which then fails the
        // comparison in the caller.
        return rec ? rec->indices : std::vector<std::uint16_t>{};
    }
    host::gpu::RecordingDevice device;
    MeshManager meshes;
    IndexBufferPool indices;
};

}  // namespace

TEST_F(MeshTest, IdsGoInOrderUntilTheLastThenTheFirstFree) {
    EXPECT_EQ(meshes.NewBuffer(4, 1), 0);
    EXPECT_EQ(meshes.NewBuffer(4, 1), 1);
    meshes.Release(0);
    EXPECT_EQ(meshes.NewBuffer(4, 1), 2) << "a freed id is not reused before the pool wraps";
    // Takes the remaining ids up to Capacity - 1, which leaves the released 0 as the one free
    // slot.
    for (int i = 3; i < MeshManager::Capacity; ++i) ASSERT_EQ(meshes.NewBuffer(1, 1), i);
    EXPECT_EQ(meshes.NewBuffer(4, 1), 0) << "after wrapping, the first free slot";
    EXPECT_EQ(meshes.NewBuffer(4, 1), -1) << "full";
    meshes.Init();
    EXPECT_EQ(meshes.NewBuffer(4, 1), 0) << "a new scene starts over";
}

TEST_F(MeshTest, RectQuadLiesOnPixelCentresWithInsetTexture) {
    std::int16_t id = meshes.NewRectQuad(0, 0, 31, 31);
    // Vertices run bottom left, top left, bottom right, top right. The corners given are
    // inclusive, so 0..31 is 32 pixels wide and spans -0.5..31.5.
    Vertex v0 = ScreenVertex(id, 0), v3 = ScreenVertex(id, 3);
    EXPECT_FLOAT_EQ(v0.x, -0.5f);
    EXPECT_FLOAT_EQ(v0.y, 31.5f);
    EXPECT_FLOAT_EQ(v3.x, 31.5f);
    EXPECT_FLOAT_EQ(v3.y, -0.5f);
    EXPECT_FLOAT_EQ(v0.u, 0.001f);
    EXPECT_FLOAT_EQ(v0.v, 0.999f);
    EXPECT_FLOAT_EQ(v3.u, 0.999f);
    EXPECT_FLOAT_EQ(v3.v, 0.001f);
    EXPECT_EQ(v0.colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(v0.rhw, 1.0f);
}

TEST_F(MeshTest, FlippedQuadSwapsTextureEdges) {
    // A 32 by 32 piece at (32, 0) of a 64 by 64 texture spans u 0.5..1 and v 0..0.5. Flag 1 swaps
    // the u edges, flag 2 the v edges, and 3 both.
    FloatPoint tp{32, 0}, size{32, 32}, tex{64, 64};
    struct Case {
        int flags;
        float uLeft, uRight, vTop, vBottom;
    } cases[] = {{0, 0.5f, 1.0f, 0.0f, 0.5f}, {1, 1.0f, 0.5f, 0.0f, 0.5f},
                 {2, 0.5f, 1.0f, 0.5f, 0.0f}, {3, 1.0f, 0.5f, 0.5f, 0.0f}};
    for (const auto& c : cases) {
        std::int16_t id = meshes.NewFlippedQuad(tp, size, tex, c.flags, -1);
        Vertex leftTop = ScreenVertex(id, 1), rightBottom = ScreenVertex(id, 2);
        EXPECT_FLOAT_EQ(leftTop.u, c.uLeft) << c.flags;
        EXPECT_FLOAT_EQ(rightBottom.u, c.uRight) << c.flags;
        EXPECT_FLOAT_EQ(leftTop.v, c.vTop) << c.flags;
        EXPECT_FLOAT_EQ(rightBottom.v, c.vBottom) << c.flags;
    }
}

TEST_F(MeshTest, CenteredQuadHalfSizesRoundDownThenAddHalf) {
    PictureCache& cache = pictureCache;
    cache.Init();
    struct Case {
        // Halving is done in integers: 33 and 32 both give 16, so both widths end up with 16.5.
        int w, h;
        float hw, hh;
    } cases[] = {{33, 20, 16.5f, 10.5f}, {32, 20, 16.5f, 10.5f}};
    for (const auto& c : cases) {
        std::int16_t tex = cache.CreateTexture(21, c.w, c.h, 2);
        std::int16_t id = meshes.NewCenteredQuad(tex);
        float xy[2];
        std::memcpy(xy, meshes.SlotOf(id)->data, 8);
        EXPECT_FLOAT_EQ(xy[0], -c.hw);
        EXPECT_FLOAT_EQ(xy[1], c.hh);
    }
    // The cache is global, so its textures are released here, while the fixture's device still
    // exists.
    cache.ReleaseAll();
}

TEST_F(MeshTest, FillsNeverCrossFormatOrCapacity) {
    std::int16_t id = meshes.NewBuffer(4, 1);
    std::vector<std::uint8_t> before(112);
    std::memcpy(before.data(), meshes.SlotOf(id)->data, 112);
    std::vector<std::uint8_t> data(96, 0x7f);
    // The 96 bytes would fit into the buffer's 112, so it is the format alone that must stop this
    // fill.
    meshes.Fill(id, data.data(), 2, 96);
    EXPECT_EQ(std::memcmp(before.data(), meshes.SlotOf(id)->data, 112), 0) << "format 2 into 1";

    // A builder given a buffer that is too small writes nothing and says so.
    FloatRect rects[2] = {{0, 0, 9, 9}, {10, 0, 19, 9}};
    FloatRect uvs[2] = {{0, 0, 1, 1}, {0, 0, 1, 1}};
    // Two quads need eight vertices and the buffer has four. One quad fits, and success is
    // reported by returning the buffer's id.
    EXPECT_EQ(meshes.WriteScreenQuads(rects, uvs, 0xFFFFFFFFu, 2, id), -1);
    EXPECT_EQ(meshes.WriteScreenQuads(rects, uvs, 0xFFFFFFFFu, 1, id), id);

    std::vector<std::uint8_t> big(4096, 1);
    meshes.Fill(id, big.data(), 1, 4096);  // clamped to the buffer's 112 bytes
    // Byte 111 is the last one: an oversized fill is cut to fit, not refused.
    EXPECT_EQ(static_cast<const std::uint8_t*>(meshes.SlotOf(id)->data)[111], 1);
}

TEST_F(MeshTest, FixedQuadsSurviveScenes) {
    const VertexBufferSlot* cursor = meshes.SlotOf(-10);
    ASSERT_TRUE(cursor->used);
    EXPECT_EQ(meshes.VertexCount(-12), 12);
    host::gpu::VertexBufferHandle handle = cursor->buffer;
    meshes.ReleaseAll();
    meshes.Init();
    // The same handle shows that the fixed buffer was kept, not released and created again.
    EXPECT_EQ(meshes.SlotOf(-10)->buffer, handle);
    Vertex v0 = ScreenVertex(-11, 0);
    EXPECT_FLOAT_EQ(v0.y, 479.0f);
    // An id without a slot gives null, so a caller has to check before reading through it.
    EXPECT_EQ(meshes.SlotOf(-9), nullptr);
    EXPECT_EQ(meshes.SlotOf(-16), nullptr);
}

TEST_F(MeshTest, QuadListsShareTheDiagonal) {
    EXPECT_EQ(Indices(-2), (std::vector<std::uint16_t>{0, 1, 2, 3, 1, 2}));
    std::int16_t one = indices.NewQuadList(1);
    // Both orders split the quad along the edge from vertex 1 to 2, but the fixed list starts its
    // second triangle at 3.
    EXPECT_EQ(Indices(one), (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
    std::int16_t three = indices.NewQuadList(3);
    EXPECT_EQ(indices.SlotOf(three)->triangleCount, 6);
    std::vector<std::uint16_t> got = Indices(three);
    ASSERT_EQ(got.size(), 18u);
    // Each quad takes six indices and moves on by four vertices, so the third starts at index 12
    // with vertex 8.
    EXPECT_EQ(std::vector<std::uint16_t>(got.begin() + 12, got.end()),
              (std::vector<std::uint16_t>{8, 9, 10, 10, 9, 11}));
    // Two slots are already taken by the lists above, so the count starts at 2.
    for (int i = 2; i < IndexBufferPool::Capacity; ++i) ASSERT_GE(indices.NewBuffer(1), 0);
    EXPECT_EQ(indices.NewBuffer(1), -1);
    EXPECT_EQ(indices.NewQuadList(1), -1);
}
