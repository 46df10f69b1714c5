/*
 * Checks the life of a Panel in panelManager: taking and freeing indices, laying out the frame
 * from its pieces, moving, scaling and turning it, hit tests, visibility and order in the display
 * tree. The pieces are separate sprite nodes, so the tests first compare their offsets from the
 * frame corner and then, after a rendered frame, the corners that reach the screen. Expected
 * values are worked out from the content size, the margins and the pivot, which is why those are
 * set before the layout is read.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using PanelManagerTest = UiTest;
using XY = std::pair<float, float>;

// Top-left corner of a Panel sprite measured from the Panel's frame corner.
XY FromFrameCorner(const Panel& panel, std::int16_t node) {
    // A piece's node origin is the pivot less the piece's offset in the frame, so subtracting it
    // from the pivot gives the offset back. With pivot 0 a piece at 124 has origin -124. The
    // result does not depend on where the Panel stands, so no MovePanel is needed first.
    const DisplayNode* n = modelLayer.NodeFromId(node);
    return {panel.pivotX - n->originX, panel.pivotY - n->originY};
}

}  // namespace

TEST_F(PanelManagerTest, PanelsAreTakenInOrderAndFreedOnesComeBack) {
    for (int i = 0; i < PanelManager::PanelCount; ++i) EXPECT_EQ(panelManager.CreatePanel(), i);
    EXPECT_EQ(panelManager.CreatePanel(), -1);
    panelManager.FreePanel(5);
    panelManager.FreePanel(5);   // twice: nothing more
    panelManager.FreePanel(40);  // out of range: nothing
    panelManager.FreePanel(-1);
    // Only one Panel comes back although 5 was freed twice: the next call finds none and answers
    // -1.
    EXPECT_EQ(panelManager.CreatePanel(), 5);
    EXPECT_EQ(panelManager.CreatePanel(), -1);
    // The frame nodes were made once by Init: 18 per Panel, whatever the Panels do.
    const Panel* panel = panelManager.PanelAt(31);
    EXPECT_GE(panel->rim[7], 0);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(PanelManagerTest, FrameLayoutPlacesEveryPiece) {
    std::int16_t p = panelManager.CreatePanel();
    // No margins were set, so SetContentSize brings its own 24 on each side: 100 + 48 = 148 and 50
    // + 48 = 98.
    panelManager.SetContentSize(p, 100, 50);
    const Panel& panel = *panelManager.PanelAt(p);
    float w, h;
    panelManager.GetPanelSize(p, w, h);
    EXPECT_EQ(w, 148);
    EXPECT_EQ(h, 98);
    EXPECT_EQ(panel.marginLeft, 24);
    EXPECT_EQ(panel.marginTop, 24);
    EXPECT_EQ(panel.marginRight, 24);
    EXPECT_EQ(panel.marginBottom, 24);

    struct Case {
        const char* name;
        std::int16_t node;
        XY topLeft, size;
    };
    // For the 148 x 98 frame the content runs from (24, 24) to (124, 74). The background is inset
    // by 7, 148 - 14 = 134. The shadow lies 1 inside the content and the rim 2 outside it. Rim
    // strips fill the space between 8 pixel corners: 104 - 16 = 88 across and 54 - 16 = 38 down.
    // The right and bottom edges start 9 and 8 before the frame's end, at 139 and 90.
    const Case cases[] = {
        {"background", panel.background, {7, 7}, {134, 84}},
        {"top-left corner", panel.border[0], {0, 0}, {24, 24}},
        {"bottom-left corner", panel.border[1], {0, 74}, {24, 24}},
        {"top-right corner", panel.border[2], {124, 0}, {24, 24}},
        {"bottom-right corner", panel.border[3], {124, 74}, {24, 24}},
        {"left edge", panel.border[4], {0, 24}, {10, 50}},
        {"top edge", panel.border[5], {24, 0}, {100, 10}},
        {"right edge", panel.border[6], {139, 24}, {10, 50}},
        {"bottom edge", panel.border[7], {24, 90}, {100, 10}},
        {"shadow", panel.shadow, {25, 25}, {98, 48}},
        {"rim left", panel.rim[0], {22, 30}, {3, 38}},
        {"rim top", panel.rim[1], {30, 22}, {88, 3}},
        {"rim right", panel.rim[2], {123, 30}, {3, 38}},
        {"rim bottom", panel.rim[3], {30, 73}, {88, 3}},
        {"rim top-left", panel.rim[4], {22, 22}, {8, 8}},
        {"rim bottom-left", panel.rim[5], {22, 68}, {8, 8}},
        {"rim top-right", panel.rim[6], {118, 22}, {8, 8}},
        {"rim bottom-right", panel.rim[7], {118, 68}, {8, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromFrameCorner(panel, c.node), c.topLeft) << c.name;
        EXPECT_EQ(Size(c.node), c.size) << c.name;
    }
    // The rim spans (22, 22) to (126, 76).
    EXPECT_EQ(FromFrameCorner(panel, panel.rim[7]).first + 8, 126);
    EXPECT_EQ(FromFrameCorner(panel, panel.rim[7]).second + 8, 76);

    // The background repeats every 32 pixels: its UV runs to 134 / 32 and 84 / 32.
    panelManager.MovePanel(p, 0, 0);
    panelManager.ShowPanel(p, 1);
    modelLayer.RenderFrame();
    EXPECT_FLOAT_EQ(Uv(panel.background, 3).first, 134.0f / 32);
    EXPECT_FLOAT_EQ(Uv(panel.background, 0).second, 84.0f / 32);
}

TEST_F(PanelManagerTest, OddSizesAreTruncatedAndContentExtentsClampAtZero) {
    std::int16_t p = panelManager.CreatePanel();
    panelManager.LayoutFrame(p, 100.7f, 60.2f);
    float w, h;
    panelManager.GetPanelSize(p, w, h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 60);

    // Margins wider than the frame: the content extents are 0, the rim stays at the margin.
    panelManager.SetMargins(p, 50, 50, 80, 80);
    panelManager.LayoutFrame(p, 100, 60);
    const Panel& panel = *panelManager.PanelAt(p);
    EXPECT_EQ(panel.marginTop, 50);
    EXPECT_EQ(panel.marginLeft, 80);
    EXPECT_EQ(FromFrameCorner(panel, panel.rim[2]).first, 78 - 3) << "right strip at x0 + 0 - 3";
    EXPECT_EQ(FromFrameCorner(panel, panel.rim[3]).second, 48 - 3) << "bottom strip at y0 + 0 - 3";
}

TEST_F(PanelManagerTest, PivotCentresThePanelAndScaleAndRotationTurnItWhole) {
    std::int16_t p = panelManager.CreatePanel();
    panelManager.SetContentSize(p, 100, 50);  // 148 x 98
    panelManager.SetPanelPivot(p, 74, 49);
    panelManager.MovePanel(p, 320, 240);
    panelManager.ShowPanel(p, 1);
    const Panel& panel = *panelManager.PanelAt(p);
    modelLayer.RenderFrame();
    // Unscaled: the frame runs from (246, 191) to (394, 289), on pixel centres.
    EXPECT_EQ(Corner(panel.border[0], 1), XY(245.5f, 190.5f));
    EXPECT_EQ(Corner(panel.border[3], 2), XY(393.5f, 288.5f));

    // Half size about the screen centre.
    panelManager.ScalePanel(p, 0.5f, 0.5f);
    modelLayer.RenderFrame();
    // The half pixel is part of the distance from the pivot and is scaled with it: the top left
    // goes from -74.5 to -37.25, which puts x at 282.75.
    EXPECT_EQ(Corner(panel.border[0], 1), XY(320 - 74.5f / 2, 240 - 49.5f / 2));
    EXPECT_EQ(Corner(panel.border[3], 2), XY(320 + 73.5f / 2, 240 + 48.5f / 2));
    EXPECT_EQ(Corner(panel.shadow, 1), XY(320 + (25 - 74 - 0.5f) / 2, 240 + (25 - 49 - 0.5f) / 2));
    EXPECT_EQ(panel.scaleX, 0.5f);

    // A quarter turn about the pivot: a point (dx, dy) from the pivot goes to (-dy, dx).
    panelManager.ScalePanel(p, 1, 1);
    panelManager.SetPanelRotation(p, 90);
    modelLayer.RenderFrame();
    // The top-left corner is (-74.5, -49.5) from the pivot and turns to (49.5, -74.5), so it ends
    // at (369.5, 165.5). The rim's far corner, (51.5, 26.5), turns to (-26.5, 51.5). The
    // comparison is NEAR because the sine and cosine of the turn are rounded.
    auto [x, y] = Corner(panel.border[0], 1);
    EXPECT_NEAR(x, 320 + 49.5f, 1e-3);
    EXPECT_NEAR(y, 240 - 74.5f, 1e-3);
    std::tie(x, y) = Corner(panel.rim[7], 2);  // its far corner: (118 + 8, 68 + 8) from the frame
    EXPECT_NEAR(x, 320 - (76 - 49 - 0.5f), 1e-3);
    EXPECT_NEAR(y, 240 + (126 - 74 - 0.5f), 1e-3);
    EXPECT_EQ(panel.rotation, 90);

    std::int32_t px, py;
    // The sum is cut, not the step: 320 + 10.9 gives 330 and 240 - 0.5 gives 239. Cutting -0.5
    // first would leave y at 240.
    panelManager.MovePanelBy(p, 10.9f, -0.5f);
    panelManager.GetPanelPosition(p, px, py);
    EXPECT_EQ(px, 330);
    EXPECT_EQ(py, 239);
}

TEST_F(PanelManagerTest, HitTestIncludesBothEdges) {
    std::int16_t p = panelManager.CreatePanel();
    panelManager.MovePanel(p, 100, 50);
    EXPECT_EQ(panelManager.HitTest(p, 0, 100, 50), 0) << "no images";
    panelManager.SetMargins(p, 24, 24, 24, 24);
    std::int16_t n = panelManager.AddHitArea(p, 20, 10);
    panelManager.SetImagePosition(p, n, 10, 6);
    // Frame corner: 110..130 x 56..66.
    struct Case {
        std::int16_t x, y;
        int hit;
    };
    const Case frame[] = {{110, 56, 1}, {130, 66, 1}, {131, 60, 0},
                          {120, 67, 0}, {109, 60, 0}, {120, 55, 0}};
    for (const Case& c : frame)
        EXPECT_EQ(panelManager.HitTest(p, n, c.x, c.y), c.hit) << c.x << "," << c.y;
    // Content area: 134..154 x 80..90.
    panelManager.SetImageAnchor(p, n, 0);
    const Case content[] = {{134, 80, 1}, {154, 90, 1}, {155, 90, 0}, {154, 91, 0}, {133, 85, 0}};
    for (const Case& c : content)
        EXPECT_EQ(panelManager.HitTest(p, n, c.x, c.y), c.hit) << c.x << "," << c.y;
    // The pivot moves the rectangle; scale and rotation do not.
    panelManager.SetPanelPivot(p, 10, 20);
    panelManager.ScalePanel(p, 3, 3);
    panelManager.SetPanelRotation(p, 45);
    EXPECT_EQ(panelManager.HitTest(p, n, 124, 60), 1);
    EXPECT_EQ(panelManager.HitTest(p, n, 144, 70), 1);
    EXPECT_EQ(panelManager.HitTest(p, n, 145, 70), 0);
    // Image indices past the list hit nothing.
    EXPECT_EQ(panelManager.HitTest(p, 1, 124, 60), 0);
}

TEST_F(PanelManagerTest, ShowPanelKeepsTheShadowSettingAndImageVisibility) {
    std::int16_t p = panelManager.CreatePanel();
    panelManager.SetContentSize(p, 100, 50);
    std::int16_t shown = panelManager.AddImage(p, -1, 0, 0, 24, 24, 0);
    std::int16_t unshown = panelManager.AddImage(p, -1, 0, 0, 24, 24, 0);
    panelManager.ShowImage(p, shown, 1);
    const Panel& panel = *panelManager.PanelAt(p);
    EXPECT_FALSE(Visible(panel.images[shown].sprite)) << "stored only while the Panel is hidden";
    EXPECT_EQ(panelManager.IsImageShown(p, shown), 0);

    // Switched off while the Panel is hidden, the setting must outlast ShowPanel. It governs the
    // eight rim pieces as well as the shadow node, but not the background or border.
    panelManager.ShowShadow(p, 0);
    panelManager.ShowPanel(p, 1);
    EXPECT_TRUE(Visible(panel.background));
    EXPECT_TRUE(Visible(panel.border[6]));
    EXPECT_FALSE(Visible(panel.shadow));
    for (std::int16_t id : panel.rim) EXPECT_FALSE(Visible(id));
    EXPECT_TRUE(Visible(panel.images[shown].sprite));
    EXPECT_FALSE(Visible(panel.images[unshown].sprite));
    EXPECT_EQ(panelManager.IsImageShown(p, shown), 1);
    EXPECT_EQ(modelLayer.GetTexture(panel.images[shown].sprite), panelManager.BorderTexture());

    panelManager.ShowShadow(p, 1);
    EXPECT_TRUE(Visible(panel.shadow));
    // Hiding the Panel takes the sprites away but leaves the image's own flag at 1, so the next
    // ShowPanel can restore the same images.
    panelManager.ShowPanel(p, 0);
    for (std::int16_t id : panel.border) EXPECT_FALSE(Visible(id));
    EXPECT_FALSE(Visible(panel.shadow));
    EXPECT_FALSE(Visible(panel.images[shown].sprite));
    EXPECT_EQ(panel.images[shown].visible, 1);
}

TEST_F(PanelManagerTest, RaiseOperationsPutTheFrameLastInTheTree) {
    std::int16_t p = panelManager.CreatePanel();
    std::int16_t image = panelManager.AddImage(p, -1, 0, 0, 8, 8, 0);
    std::int16_t ornament = panelManager.AddOrnament(p, 0, 0, 0, 8, 8, 0, 0, -1);
    std::int16_t label = panelManager.CreateDigitLabel("12", 0);
    const Panel& panel = *panelManager.PanelAt(p);

    panelManager.RaisePanelFrame(p);
    EXPECT_EQ(LastOf2DRoot(), panel.rim[7]);
    const DisplayNode* node = modelLayer.NodeFromId(panel.background);
    // Background, eight border pieces, shadow, eight rim pieces, in that order.
    std::int16_t expected[18];
    expected[0] = panel.background;
    for (int i = 0; i < 8; ++i) expected[1 + i] = panel.border[i];
    expected[9] = panel.shadow;
    for (int i = 0; i < 8; ++i) expected[10 + i] = panel.rim[i];
    // The walk follows nextSibling from the background, so the 18 nodes must be adjacent with
    // nothing between them. The ASSERT stops the test before a null node is read.
    for (int i = 0; i < 18; ++i, node = node->nextSibling) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->id, expected[i]) << i;
    }

    panelManager.RaiseOrnaments(p);
    EXPECT_EQ(LastOf2DRoot(), panel.ornaments[ornament].sprite);
    panelManager.RaiseImage(p, image);
    EXPECT_EQ(LastOf2DRoot(), panel.images[image].sprite);
    // The label has two glyphs, so index 1 is its last one. Each raise call moves its own nodes
    // behind the rest, and the last call made decides the end of the tree.
    panelManager.RaiseAll();
    EXPECT_EQ(LastOf2DRoot(), panelManager.GetGlyphSprite(label, 1)) << "the glyphs come last";
}
