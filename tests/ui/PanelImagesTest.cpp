/*
 * Checks how panelManager places, cuts, textures, copies and hit-tests the images and ornaments of
 * a Panel, and how it hands out picture slots. A test changes a Panel through calls that take its
 * index, then reads the sprite nodes back through the record that PanelAt exposes. Uv is read only
 * after the Panel is shown and modelLayer has rendered a frame. The slot test compares texture
 * numbers and first pixels instead.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using PanelImagesTest = UiTest;
using XY = std::pair<float, float>;

}  // namespace

TEST_F(PanelImagesTest, ImagesArePlacedFromTheFrameOrTheContentCorner) {
    std::int16_t p = panelManager.CreatePanel();
    panelManager.SetMargins(p, 24, 24, 24, 24);
    panelManager.MovePanel(p, 100, 50);
    std::int16_t s = panelManager.LoadPictureSlot(500);
    std::int16_t n = panelManager.AddImage(p, s, 8, 16, 20, 10, 0);
    // Anchor 0 counts from the content corner, so margin and image position both add to the Panel
    // position: 100 + 24 + 10 = 134 and 50 + 24 + 6 = 80. Anchor 1 leaves the margin out.
    panelManager.SetImageAnchor(p, n, 0);
    panelManager.SetImagePosition(p, n, 10, 6);
    const std::int16_t sprite = panelManager.PanelAt(p)->images[n].sprite;
    EXPECT_EQ(TopLeft(sprite), XY(134, 80));
    float x, y;
    panelManager.GetImageScreenPosition(p, n, x, y);
    EXPECT_EQ(XY(x, y), XY(134, 80));
    panelManager.SetImageAnchor(p, n, 1);
    EXPECT_EQ(TopLeft(sprite), XY(110, 56));
    // Whole pixels on the screen; the stored position stays as given.
    panelManager.MoveImageBy(p, n, 0.75f, 0.25f);
    EXPECT_EQ(TopLeft(sprite), XY(110, 56));
    panelManager.GetImagePosition(p, n, x, y);
    EXPECT_EQ(XY(x, y), XY(10.75f, 6.25f));
    // The pivot moves the whole Panel, its images with it.
    panelManager.SetPanelPivot(p, 50, 20);
    // The offset from the pivot is cut, not the final coordinate: 50 - 10.75 = 39.25 becomes 39
    // and 100 - 39 = 61. Cutting the finished 60.75 would give 60. Down the screen, 13.75 becomes
    // 13 and 50 - 13 = 37.
    EXPECT_EQ(TopLeft(sprite), XY(61, 37)) << "offsets truncate toward zero";

    // The quad shows the rectangle over the source picture's size (64 x 64).
    panelManager.ShowImage(p, n, 1);
    panelManager.ShowPanel(p, 1);
    modelLayer.RenderFrame();
    // Corner 1 is the top left and corner 2 the bottom right, which adds the size to the start: 8
    // + 20 = 28 and 16 + 10 = 26.
    EXPECT_EQ(Uv(sprite, 1), XY(8.0f / 64, 16.0f / 64));
    EXPECT_EQ(Uv(sprite, 2), XY(28.0f / 64, 26.0f / 64));
    EXPECT_EQ(modelLayer.GetTexture(sprite), panelManager.SlotTexture(s));
}

TEST_F(PanelImagesTest, ShowingAnImageOfAHiddenPanelOnlyStoresTheFlag) {
    std::int16_t p = panelManager.CreatePanel();
    std::int16_t n = panelManager.AddImage(p, -1, 0, 0, 10, 10, 0);
    const std::int16_t sprite = panelManager.PanelAt(p)->images[n].sprite;
    // IsImageShown combines this flag with the Panel's own visibility, so it still answers 0 here.
    // ShowPanel later brings the sprite up from the stored flag without a second ShowImage.
    panelManager.ShowImage(p, n, 1);
    EXPECT_FALSE(Visible(sprite));
    EXPECT_EQ(panelManager.IsImageShown(p, n), 0);
    panelManager.ShowPanel(p, 1);
    EXPECT_TRUE(Visible(sprite));
    panelManager.ShowImage(p, n, 0);
    EXPECT_FALSE(Visible(sprite)) << "at once while the Panel is shown";
    EXPECT_EQ(panelManager.IsImageShown(p, n), 0);
}

TEST_F(PanelImagesTest, LayoutCutsImagesToTheFrameWithoutChangingTheirRecords) {
    std::int16_t p = panelManager.CreatePanel();
    panelManager.SetMargins(p, 24, 24, 24, 24);
    struct Case {
        std::int16_t anchor;
        float x, w;
        float drawnWidth;
    };
    // 148 wide: frame bound 138, content bound 104.
    const Case cases[] = {
        {1, 100, 60, 38}, {1, 100, 30, 30}, {1, 140, 10, 0}, {0, 90, 30, 14}, {0, 0, 104, 104}};
    std::int16_t images[5];
    for (int i = 0; i < 5; ++i) {
        images[i] = panelManager.AddImage(p, -1, 0, 0, cases[i].w, 10, 0);
        panelManager.SetImageAnchor(p, images[i], cases[i].anchor);
        panelManager.SetImagePosition(p, images[i], cases[i].x, 0);
    }
    // The drawn width is the bound less x, held between 0 and the image's own width: 138 - 100 =
    // 38 cuts the 60, a width of 30 fits, x = 140 is past the bound and leaves 0. For the content
    // anchor 104 - 90 = 14, and an image ending exactly on the bound stays whole.
    panelManager.LayoutFrame(p, 148, 98);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Size(panelManager.PanelAt(p)->images[images[i]].sprite).first,
                  cases[i].drawnWidth)
            << i;
        float w, h;
        panelManager.GetImageSize(p, images[i], w, h);
        EXPECT_EQ(w, cases[i].w) << i;
    }
}

TEST_F(PanelImagesTest, OrnamentsFollowTheirAnchorsOnTheFrame) {
    std::int16_t p = panelManager.CreatePanel();
    struct Case {
        std::int16_t anchor;
        XY topLeft;
    };
    // 16 x 16 with offset (0, 4) on a 200 x 100 frame.
    const Case cases[] = {{0, {0, 4}},  {1, {0, 88}},  {2, {184, 4}},  {3, {184, 88}},
                          {4, {0, 46}}, {5, {92, 88}}, {6, {184, 46}}, {7, {92, 4}}};
    // Added in this order, an ornament's index equals its anchor, which the checks on ornaments[5]
    // rely on. Far sides subtract the size, 100 - 16 + 4 = 88, and middle anchors halve the free
    // space, (100 - 16) / 2 + 4 = 46.
    for (const Case& c : cases) panelManager.AddOrnament(p, c.anchor, 0, 4, 16, 16, 0, 0, -1);
    std::int16_t odd = panelManager.AddOrnament(p, 9, 0, 0, 16, 16, 0, 0, -1);
    panelManager.SetPanelPivot(p, 0, 0);
    panelManager.LayoutFrame(p, 200, 100);
    const Panel& panel = *panelManager.PanelAt(p);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(TopLeft(panel.ornaments[i].sprite), cases[i].topLeft) << cases[i].anchor;
    EXPECT_EQ(TopLeft(panel.ornaments[odd].sprite), XY(0, 0))
        << "an unknown anchor leaves it in place";
    // The offset takes effect at the next layout.
    panelManager.SetOrnamentOffset(p, 5, -2, 0);
    EXPECT_EQ(TopLeft(panel.ornaments[5].sprite), XY(92, 88));
    // The new offset replaces the old one instead of adding to it: (200 - 16) / 2 - 2 = 90 across
    // and 100 - 16 + 0 = 84 down.
    panelManager.LayoutFrame(p, 200, 100);
    EXPECT_EQ(TopLeft(panel.ornaments[5].sprite), XY(90, 84));
    // Shown with the Panel, textured from the frame picture.
    panelManager.ShowPanel(p, 1);
    EXPECT_TRUE(Visible(panel.ornaments[0].sprite));
    EXPECT_EQ(modelLayer.GetTexture(panel.ornaments[0].sprite), panelManager.BorderTexture());
    panelManager.ShowOrnament(p, 0, 0);
    EXPECT_FALSE(Visible(panel.ornaments[0].sprite));
    // Sixteen at most.
    for (int i = panel.ornamentCount; i < Panel::MaxOrnaments; ++i)
        EXPECT_GE(panelManager.AddOrnament(p, 0, 0, 0, 4, 4, 0, 0, -1), 0);
    EXPECT_EQ(panelManager.AddOrnament(p, 0, 0, 0, 4, 4, 0, 0, -1), -1);
}

TEST_F(PanelImagesTest, PictureSlotsGetSquareCopiesAndRunOutAtTheirCount) {
    EXPECT_EQ(panelManager.SlotTexture(-1), panelManager.BorderTexture());
    EXPECT_EQ(FirstPixel(device, panelManager.SlotTexture(-1)), 0xFF808080u);
    std::int16_t s = panelManager.LoadPictureSlot(500);
    ASSERT_EQ(s, 0);
    std::int16_t copy = panelManager.SlotTexture(s);
    EXPECT_EQ(pictureCache.Width(copy), 64);
    EXPECT_EQ(pictureCache.Height(copy), 64);
    EXPECT_EQ(FirstPixel(device, copy), 0xFF00FF00u);
    // Another picture is copied into the same video texture.
    std::int16_t other = pictureCache.LoadPicture(501, -1);
    panelManager.ReplaceSlotPicture(s, other);
    EXPECT_EQ(panelManager.SlotTexture(s), copy);
    EXPECT_EQ(panelManager.SlotSystemTexture(s), other);
    EXPECT_EQ(FirstPixel(device, copy), 0xFF0000FFu);
    panelManager.ReplaceSlotPicture(-1, other);  // nothing

    // A caller's video texture shares its restore source.
    std::int16_t vram = pictureCache.LoadPictureToVram(502);
    std::int16_t shared = panelManager.ShareTextureSlot(vram);
    EXPECT_EQ(panelManager.SlotSystemTexture(shared), pictureCache.GetRestoreSource(vram));
    EXPECT_EQ(pictureCache.Width(panelManager.SlotTexture(shared)), 128);
    std::int16_t frame = pictureCache.LoadPicture(PanelManager::FramePicture, -1);
    // For a shared slot only the pixels change: the texture turns to the frame picture's grey
    // while its system texture stays the restore source of picture 502.
    panelManager.ReplaceSlotPicture(shared, frame);
    EXPECT_EQ(panelManager.SlotSystemTexture(shared), pictureCache.GetRestoreSource(vram))
        << "kind 2 keeps it";
    EXPECT_EQ(FirstPixel(device, panelManager.SlotTexture(shared)), 0xFF808080u);

    // Slots 0 and 1 are taken by now. A full table answers SlotCount, not the -1 of a full image
    // or ornament list, so a caller has to compare with SlotCount.
    for (int i = 2; i < PanelManager::SlotCount; ++i)
        EXPECT_EQ(panelManager.LoadPictureSlot(500), i);
    EXPECT_EQ(panelManager.LoadPictureSlot(500), PanelManager::SlotCount);
    EXPECT_EQ(FirstPixel(device, panelManager.SlotTexture(PanelManager::SlotCount - 1)),
              0xFF00FF00u)
        << "the earlier slots keep working";
    EXPECT_EQ(panelManager.SlotTexture(PanelManager::SlotCount), -1);
}

TEST_F(PanelImagesTest, CopiesAndHitAreas) {
    std::int16_t p = panelManager.CreatePanel();
    std::int16_t s = panelManager.LoadPictureSlot(500);
    std::int16_t n = panelManager.AddImage(p, s, 8, 16, 20, 10, 1);  // mirrored in x
    panelManager.SetImagePosition(p, n, 12.5f, 3);
    panelManager.ShowImage(p, n, 1);
    std::int16_t m = panelManager.CopyImage(p, n);
    ASSERT_EQ(m, n + 1);
    const Panel& panel = *panelManager.PanelAt(p);
    EXPECT_NE(panel.images[m].sprite, panel.images[n].sprite);
    EXPECT_EQ(panel.images[m].x, 12.5f);
    EXPECT_EQ(panel.images[m].visible, 1);
    EXPECT_EQ(panel.images[m].slot, s);
    // Mirroring swaps the left and right u values, so corner 1 carries 8 + 20 = 28 instead of 8.
    panelManager.ShowPanel(p, 1);
    modelLayer.RenderFrame();
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(Uv(panel.images[m].sprite, v), Uv(panel.images[n].sprite, v)) << v;
    EXPECT_EQ(Uv(panel.images[m].sprite, 1).first, 28.0f / 64) << "mirrored";

    // A new picture rectangle over the square copy drops the mirroring.
    panelManager.SetImagePicture(p, m, s, 0, 0, 32, 32);
    modelLayer.RenderFrame();
    EXPECT_EQ(Uv(panel.images[m].sprite, 1), XY(0, 0));
    EXPECT_EQ(Uv(panel.images[m].sprite, 2), XY(0.5f, 0.5f));
    EXPECT_EQ(Size(panel.images[m].sprite), XY(32, 32));

    std::int16_t hit = panelManager.AddHitArea(p, 40, 20);
    EXPECT_EQ(panel.images[hit].sprite, -1);
    panelManager.ShowImage(p, hit, 1);  // no node: nothing drawn, no fault
    panelManager.SetImageAlpha(p, hit, 3);
    panelManager.SetImagePosition(p, hit, 5, 5);
    // The far edges belong to the area, 5 + 40 = 45 and 5 + 20 = 25, and the test works from the
    // record since there is no sprite.
    EXPECT_EQ(panelManager.HitTest(p, hit, 45, 25), 1);
    std::int16_t hitCopy = panelManager.CopyImage(p, hit);
    EXPECT_EQ(panel.images[hitCopy].sprite, -1);
    EXPECT_EQ(panelManager.HitTest(p, hitCopy, 45, 25), 1);

    // 512 images at most; FreePanel empties the list.
    while (panel.imageCount < Panel::MaxImages) ASSERT_GE(panelManager.AddHitArea(p, 1, 1), 0);
    EXPECT_EQ(panelManager.AddHitArea(p, 1, 1), -1);
    EXPECT_EQ(panelManager.AddImage(p, s, 0, 0, 1, 1, 0), -1);
    panelManager.FreePanel(p);
    // The reference points at the manager's own storage, so it can be read after FreePanel. With
    // no images left, index 0 is past the list.
    EXPECT_EQ(panel.imageCount, 0);
    EXPECT_EQ(panelManager.HitTest(p, 0, 45, 25), 0);
}
