/*
 * Drives the picture cache by slot id against a recording device whose texture pixels can be read
 * back. Each test starts just after Init has built the fixed textures, then loads, copies,
 * releases or resets textures and checks the slot fields, the pixels and the message boxes raised.
 * The global renderDevice pointer and the recorded box list outlive a single test, so the fixture
 * sets both before Init and drops the pointer only once the textures are released.
 */
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "support/TestData.h"

namespace {

constexpr std::int32_t Argb = host::gpu::FormatA8R8G8B8;
constexpr std::int32_t Argb1555 = host::gpu::FormatA1R5G5B5;

// A demo data folder whose picture archive holds a few known pictures, opened by a real
// archive manager on the recording device.
class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        // Taking the boxes empties the list, so a test sees only those raised after this point.
        host::TakeRecordedBoxes();
        ASSERT_TRUE(data_.Ok()) << data_.Error();
        // Nothing hands the device to the cache directly, so the global has to be set before Init
        // creates textures.
        renderDevice = &device_;
        cache.ClearFixed();
        cache.SetGameFormat(Argb);
        cache.Init();
    }
    void TearDown() override {
        cache.ReleaseAll();
        cache.ReleaseFixed();
        renderDevice = nullptr;
    }
    // Gives 0 when the device holds no pixels for the texture, which a transparent black texel
    // also gives.
    std::uint32_t PixelOf(std::int16_t id, int x, int y) {
        const auto* pixels = device_.TexturePixels(cache.TextureOf(id));
        if (!pixels) return 0;
        int bpp = host::gpu::BytesPerPixel(cache.SlotOf(id)->format);
        // Rows are realWidth texels long, not the recorded width that SetWidth can change. In a
        // texture 256 wide with 4 bytes a texel, (10, 10) starts at (10 * 256 + 10) * 4 = 10280.
        return host::gpu::ReadPixel(cache.SlotOf(id)->format,
                                    pixels->data() + (static_cast<size_t>(y) * cache.SlotOf(id)->realWidth + x) * bpp);
    }

    // Each entry is a picture number with its width, height and solid ARGB colour. Number 999 must
    // stay absent, as a test expects its load to fail.
    TestData data_{{{42, {16, 8, 0xFF102030u}},
                     {43, {32, 32, 0x80FF0000u}},
                     {138, {256, 110, 0xFF00FF00u}},
                     {5997, {32, 32, 0xFFFFFFFFu}},
                     {23237, {64, 64, 0xFF0000FFu}}}};
    host::gpu::RecordingDevice device_;
    PictureCache cache;
};

}  // namespace

TEST_F(PictureCacheTest, FixedTexturesAreBuiltOnceFromTheirPictures) {
    // Negative ids name the fixed textures, which sit outside the counted pool.
    EXPECT_EQ(cache.Width(-14), 256);
    EXPECT_EQ(PixelOf(-15, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelOf(-14, 10, 10), 0xFF00FF00u);
    EXPECT_EQ(PixelOf(-12, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(cache.GetRestoreSource(-10), -11);
    // The panel picture is copied without its last column and row.
    EXPECT_NE(PixelOf(-15, 255, 0), 0xFF00FF00u);
    host::gpu::TextureHandle cursor = cache.TextureOf(-10);
    cache.ReleaseAll();
    cache.Init();
    EXPECT_EQ(cache.TextureOf(-10), cursor) << "not rebuilt at a scene change";
    // Nothing of the scene is left in the pool.
    EXPECT_EQ(cache.CreateTexture(Argb, 8, 8, 2), 0);
}

TEST_F(PictureCacheTest, SharedPicturesAreCountedAndFreedByTheLastRelease) {
    std::int16_t id = cache.LoadPicture(42, -1);
    ASSERT_GE(id, 0);
    EXPECT_EQ(cache.LoadPicture(42, -1), id);
    // With the game format set to Argb, -1 and an explicit Argb ask for the same thing, so all
    // three loads share one slot and count to 3.
    EXPECT_EQ(cache.LoadPicture(42, Argb), id);
    EXPECT_EQ(cache.SlotOf(id)->referenceCount, 3);
    EXPECT_EQ(cache.Width(id), 16);
    EXPECT_EQ(PixelOf(id, 3, 3), 0xFF102030u);
    cache.Release(id);
    cache.Release(id);
    EXPECT_TRUE(cache.SlotOf(id)->used);
    cache.Release(id);
    EXPECT_FALSE(cache.SlotOf(id)->used);
    EXPECT_EQ(cache.LoadPicture(42, -1), id) << "decoded again into the freed slot";

    // A request in another format gets a texture of its own.
    std::int16_t other = cache.LoadPicture(42, Argb1555);
    EXPECT_NE(other, id);
    EXPECT_EQ(cache.SlotOf(other)->format, Argb1555);

    EXPECT_EQ(cache.LoadPicture(999, -1), -1) << "no such picture";
}

TEST_F(PictureCacheTest, BlankTexturesGoWithTheFirstRelease) {
    std::int16_t id = cache.CreateBlank(8, 8, Argb1555);
    ASSERT_GE(id, 0);
    // The mask drops the alpha bits, so only the colour of the last texel is checked.
    EXPECT_EQ(PixelOf(id, 7, 7) & 0x00FFFFFFu, 0u);
    // A count of 5 would keep a loaded picture alive for four more releases; a blank texture goes
    // regardless of it.
    cache.SlotOf(id)->referenceCount = 5;
    cache.Release(id);
    EXPECT_FALSE(cache.SlotOf(id)->used);
}

TEST_F(PictureCacheTest, VramCopiesShareOneSystemPicture) {
    std::int16_t a = cache.LoadPictureToVram(43);
    std::int16_t b = cache.LoadPictureToVram(43);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    std::int16_t source = cache.GetRestoreSource(a);
    EXPECT_EQ(cache.GetRestoreSource(b), source);
    // One count for each video copy that restores from this system picture.
    EXPECT_EQ(cache.SlotOf(source)->referenceCount, 2);
    EXPECT_EQ(PixelOf(a, 0, 0), 0x80FF0000u);
}

TEST_F(PictureCacheTest, CopyChecksSizesAndSetsTheRestoreSource) {
    std::int16_t sys = cache.LoadPicture(42, -1);
    std::int16_t vram = cache.CreateTexture(Argb, 32, 32, 0);
    host::TakeRecordedBoxes();
    // The 16 by 8 picture does not fit the 32 by 32 texture exactly, so a box is raised, yet the
    // restore source is still recorded.
    cache.CopyTexture(vram, sys);
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "CopyRectのサイズが違います");
    EXPECT_EQ(boxes[0].caption, "ゲームの終了確認");
    EXPECT_EQ(cache.GetRestoreSource(vram), sys);

    cache.SetRestoreSource(sys, vram);  // a video texture cannot be a source
    boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "システムテクスチャにレスト設定は不可！");
    EXPECT_EQ(cache.GetRestoreSource(sys), -1);
}

TEST_F(PictureCacheTest, CopyIntoASharedSystemTextureKeepsItsUsers) {
    std::int16_t shared = cache.LoadPicture(42, -1);
    cache.LoadPicture(42, -1);  // two users
    std::int16_t blank = cache.CreateBlank(16, 8, Argb);
    cache.CopyTexture(shared, blank);
    EXPECT_EQ(cache.SlotOf(shared)->picture, -1) << "it no longer shows the picture";
    // Unlike a blank texture, this slot still honours its count of 2 although it has no picture
    // number any more.
    cache.Release(shared);
    EXPECT_TRUE(cache.SlotOf(shared)->used) << "the other user still has it";
    cache.Release(shared);
    EXPECT_FALSE(cache.SlotOf(shared)->used);
    EXPECT_NE(cache.LoadPicture(42, -1), -1);
}

TEST_F(PictureCacheTest, ResetRestoresVideoTexturesFromTheirSources) {
    std::int16_t vram = cache.LoadPictureToVram(42);
    std::int16_t bare = cache.CreateTexture(Argb, 16, 16, 0);
    cache.SetWidth(vram, 100);  // the recorded size may differ from the real one
    // This drops the device textures, the fixed -14 included, but keeps the slots, from which
    // RestoreAll creates them again.
    cache.ReleaseVram();
    EXPECT_EQ(cache.TextureOf(vram), 0u);
    EXPECT_EQ(cache.TextureOf(-14), 0u);
    cache.RestoreAll();
    ASSERT_NE(cache.TextureOf(vram), 0u);
    host::gpu::TextureDesc desc;
    device_.DescribeTexture(cache.TextureOf(vram), desc);
    EXPECT_EQ(desc.width, 16) << "re-created at its real size";
    EXPECT_EQ(PixelOf(vram, 5, 5), 0xFF102030u);
    EXPECT_EQ(PixelOf(-14, 5, 5), 0xFF00FF00u);
    EXPECT_NE(cache.TextureOf(bare), 0u);
}

TEST_F(PictureCacheTest, AFullPoolIsGuardedEverywhere) {
    int made = 0;
    while (cache.CreateTexture(Argb, 1, 1, 2) >= 0) ++made;
    // All of Capacity is available although the fixed textures exist, so they take no pool slots.
    EXPECT_EQ(made, PictureCache::Capacity);
    EXPECT_EQ(cache.CreateTexture(Argb, 1, 1, 2), -1);
    EXPECT_EQ(cache.CreateBlank(4, 4, Argb), -1);
    // Slot 0 is in use and so a valid source; the copy fails for want of a free slot.
    EXPECT_EQ(cache.MakeVramCopy(0), -1);
    EXPECT_EQ(cache.LoadPicture(42, -1), -1);
    EXPECT_EQ(cache.LoadPictureToVram(42), -1);
}
