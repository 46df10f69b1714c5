/*
 * Checks the UiElement functions by comparing the values kept in the element record with what
 * reaches the display tree. Each fixture test starts from a fresh drawing layer and panel manager,
 * creates elements, calls the functions and reads both sides back. Uv and Corner read the vertex
 * buffer, so RenderFrame must run between a change and those checks, while TopLeft and Size read
 * the node directly. The stepping functions answer 0 while under way and -1 at the limit, and the
 * tests pin down whether that -1 comes on the clamping call or the one after.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/UiElement.h"

namespace {

using UiElementTest = UiTest;
using XY = std::pair<float, float>;

// Follows the sibling links of the root's direct children only, so nodes nested deeper are not
// counted.
int ChildrenOf2DRoot() {
    int n = 0;
    for (const DisplayNode* c = modelLayer.NodeFromId(ModelLayer::Root2D)->firstChild; c;
         c = c->nextSibling)
        ++n;
    return n;
}

}  // namespace

TEST(HitTestRectTest, HasThreePixelsOfSlackOnTheLeftAndTopOnly) {
    struct Case {
        float width;
        std::int32_t px, py;
        std::int32_t hit;
    };
    // The rectangle starts at (100, 50) and is 40 by 20, so hits run from 97 to 140 in x and 47 to
    // 70 in y, both ends included. In the last case the right edge is 140.9, and 141 must still
    // miss.
    const Case cases[] = {{40, 97, 47, 1},  {40, 140, 70, 1},   {40, 96, 60, 0},
                          {40, 141, 60, 0}, {40, 120, 46, 0},   {40, 120, 71, 0},
                          {40, 120, 60, 1}, {40.9f, 141, 60, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HitTestRect(100, 50, c.width, 20, c.px, c.py), c.hit)
            << c.width << " " << c.px << "," << c.py;
}

TEST_F(UiElementTest, SpritesAreBuiltOverTheirTextureRectangle) {
    const int before = ChildrenOf2DRoot();
    std::int16_t texture = pictureCache.LoadPictureToVram(500);  // 64 x 64
    UiElement e;
    // A leftover value, so that the 0 expected below can only come from CreateElement clearing the
    // record.
    e.alpha = 99;
    CreateElement(&e, texture, 16, 8, 32, 24, 1);
    EXPECT_EQ(e.alpha, 0) << "the record is cleared first";
    EXPECT_EQ(e.labelKind, 0);
    EXPECT_EQ(e.vramTexture, texture);
    EXPECT_EQ(e.systemTexture, pictureCache.GetRestoreSource(texture));
    EXPECT_EQ(e.textureWidth, 64);
    EXPECT_EQ(e.wholeWidth, 32);
    EXPECT_EQ(Size(e.id), XY(32, 24));
    MoveElement(&e, 10, 20);
    modelLayer.RenderFrame();
    // Vertex 1 is the left-top: 16/64 and 8/64. Vertex 2 is the right-bottom: (16 + 32)/64 and (8
    // + 24)/64. The corner lies half a pixel up and left of the position, 10 - 0.5 and 20 - 0.5.
    EXPECT_EQ(Uv(e.id, 1), XY(0.25f, 0.125f));
    EXPECT_EQ(Uv(e.id, 2), XY(0.75f, 0.5f));
    EXPECT_EQ(Corner(e.id, 1), XY(9.5f, 19.5f));

    // From a picture number: the lent sprite does not stay in the tree.
    UiElement f;
    CreateElement(&f, 501, 0, 0, 64, 64, 0);
    EXPECT_EQ(f.picture, 501);
    EXPECT_GE(f.vramTexture, 0);
    EXPECT_EQ(ChildrenOf2DRoot(), before + 2);

    // Centred placement keeps the top-left and turns about the middle.
    PlaceElementCentred(&e, 100, 40);
    EXPECT_EQ(TopLeft(e.id), XY(100, 40));
    EXPECT_EQ(XY(e.originX, e.originY), XY(16, 12));
    ScaleElement(&e, 2);
    modelLayer.RenderFrame();
    // The pivot is (100 + 16, 40 + 12). The half-pixel shift is scaled along with the half size,
    // which puts the corner at (83, 27).
    EXPECT_EQ(Corner(e.id, 1), XY(116 - 16.5f * 2, 52 - 12.5f * 2));

    // Source rectangles and UV windows.
    SetElementSourceOffset(&e, FloatPoint{0, 32});
    modelLayer.RenderFrame();
    EXPECT_EQ(Uv(e.id, 1), XY(0, 0.5f));
    // The last two numbers are the right and bottom edges, not a size: 40/64 gives 0.625 and 16/64
    // gives 0.25.
    SetElementUvRect(&e, 8, 0, 40, 16);
    modelLayer.RenderFrame();
    EXPECT_EQ(Uv(e.id, 0), XY(0.125f, 0.25f));
    EXPECT_EQ(Uv(e.id, 3), XY(0.625f, 0));
    // Null arguments must be tolerated; no expectation follows, so only a crash would fail here.
    SetElementFrame(nullptr, FloatPoint{}, FloatPoint{}, FloatPoint{});
    CopyElementFrame(&e, nullptr);
    CopyElementPicture(&e, nullptr, 1);
}

TEST_F(UiElementTest, ColourBarsAndNumberElements) {
    UiElement bar;
    CreateColorElement(&bar, 200, 8, 255, 0, 0, 128);
    EXPECT_FALSE(Visible(bar.id));
    EXPECT_EQ(modelLayer.GetAlpha(bar.id), 128);
    EXPECT_EQ(bar.wholeWidth, 200);
    ShowElement(&bar, 1);
    EXPECT_TRUE(Visible(bar.id));

    UiElement number;
    CreateNumberElement(&number, 345, 300, 100, 50, 0);
    // With labelKind 1 the id is a label number for panelManager, not a node id, so the node
    // helpers need a sprite from GetGlyphSprite first.
    EXPECT_EQ(number.labelKind, 1);
    ASSERT_EQ(panelManager.GetGlyphCount(number.id), 3);
    // Right-aligned: the text ends at the origin.
    EXPECT_EQ(TopLeft(panelManager.GetGlyphSprite(number.id, 2)), XY(340, 100));
    EXPECT_TRUE(Visible(panelManager.GetGlyphSprite(number.id, 0)));
    SetElementNumber(&number, nullptr, 12345);
    EXPECT_EQ(panelManager.GetGlyphCount(number.id), 5);
    // Five glyphs ten pixels apart run from 300 to 340, where the last digit of 345 also stood, so
    // a longer number grows to the left.
    EXPECT_EQ(TopLeft(panelManager.GetGlyphSprite(number.id, 0)), XY(300, 100));
    SetElementText(&number, nullptr, "1:2");
    EXPECT_EQ(panelManager.GetGlyphCount(number.id), 3);

    // Node-only settings leave the display node that shares the label's number alone.
    const std::int16_t sameNumberedNode = number.id;
    const std::int16_t blend = modelLayer.NodeFromId(sameNumberedNode)->blendMode;
    SetElementOpaque(&number, 0);
    SetElementBlendOpaque(&number, 1);
    EXPECT_EQ(modelLayer.NodeFromId(sameNumberedNode)->blendMode, blend);
    SetElementColor(&number, 1, 2, 3);
    EXPECT_EQ(panelManager.LabelAt(number.id)->colorOp, 3);
    ShowElement(&number, 0);
    EXPECT_FALSE(Visible(panelManager.GetGlyphSprite(number.id, 0)));
}

TEST_F(UiElementTest, AlphaRampsStopExactlyAtTheirLimits) {
    UiElement e;
    CreateColorElement(&e, 10, 10, 0, 0, 0, 0);
    SetElementAlpha(&e, 10, 16);
    // 10 - 16 is clamped to 0 and reported by the same call. Upwards, 230 + 16 = 246 is still
    // under way, and the next step would give 262, so it stops at 255.
    EXPECT_EQ(FadeElement(&e, 0, 255), -1);
    EXPECT_EQ(e.alpha, 0);
    SetElementAlpha(&e, 230, 16);
    EXPECT_EQ(FadeElement(&e, 1, 255), 0);
    EXPECT_EQ(e.alpha, 246);
    EXPECT_EQ(FadeElement(&e, 1, 255), -1);
    EXPECT_EQ(e.alpha, 255);
    EXPECT_EQ(modelLayer.GetAlpha(e.id), 255);

    // The sign of the step decides which side the limit is on: 255 - 100 = 155 continues, 155 -
    // 100 = 55 is clamped to 60, and 60 + 100 is clamped to 120.
    EXPECT_EQ(RampElementAlpha(&e, -100, 60), 0);
    EXPECT_EQ(RampElementAlpha(&e, -100, 60), -1);
    EXPECT_EQ(e.alpha, 60);
    EXPECT_EQ(RampElementAlpha(&e, 100, 120), -1);
    EXPECT_EQ(e.alpha, 120);

    SetElementAlpha(&e, 252, 4);
    bool sawZero = false, sawTop = false;
    // 252 is 63 steps of 4, so a full swing down and back takes about 126 calls and 200 are enough
    // to see both ends. The multiple-of-4 check catches a turn that leaves the grid.
    for (int i = 0; i < 200; ++i) {
        PulseElementAlpha(&e, 252);
        ASSERT_GE(e.alpha, 0);
        ASSERT_LE(e.alpha, 252);
        EXPECT_EQ(e.alpha % 4, 0);
        sawZero |= e.alpha == 0;
        sawTop |= e.alpha == 252;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawTop);
}

TEST_F(UiElementTest, ScaleRampReportsTheLimitOneCallLate) {
    UiElement e;
    CreateColorElement(&e, 10, 10, 0, 0, 0, 0);
    e.scale = 0.9f;
    // 0.9 + 0.2 is clamped to 1.0 but still answers 0; only the next call, which starts at the
    // limit, answers -1 and sets scaleDone.
    EXPECT_EQ(RampElementScale(&e, 0.2f, 1, 1.0f), 0);
    EXPECT_EQ(e.scale, 1.0f);
    EXPECT_EQ(e.scaleDone, 0);
    EXPECT_EQ(RampElementScale(&e, 0.2f, 1, 1.0f), -1);
    EXPECT_EQ(e.scaleDone, 1);
    // Ramping down works although scaleDone is still 1, so the flag does not block a new ramp.
    EXPECT_EQ(RampElementScale(&e, 0.25f, 0, 0.5f), 0);
    EXPECT_EQ(e.scale, 0.75f);
    EXPECT_EQ(modelLayer.NodeFromId(e.id)->scaleX, 0.75f);
    ResetElementFlags(&e);
    EXPECT_EQ(e.scaleDone, 0);

    SetElementScaleStep(&e, 0.5f);
    e.scale = 1;
    PulseElementScaleX(&e);
    EXPECT_EQ(e.scale, 0.5f);
    PulseElementScaleX(&e);
    EXPECT_EQ(e.scale, 0);
    PulseElementScaleX(&e);
    EXPECT_EQ(e.scale, 0.5f) << "the step turned at 0";
    // The pulse drives x only: scaleY is 1 while the scale has come back to 0.5.
    EXPECT_EQ(modelLayer.NodeFromId(e.id)->scaleY, 1);
}

TEST_F(UiElementTest, SlidesAndMotionsClampAndReport) {
    UiElement e;
    CreateColorElement(&e, 10, 10, 0, 0, 0, 0);
    MoveElement(&e, 0, 0);
    struct Case {
        std::int32_t forward, axis;
        float dx, dy;
        std::int16_t result;
        XY stored, node;
    };
    // From (50, 50) with limits (60, 40).
    const Case cases[] = {
        {1, 0, 8, 3, 0, {58, 53}, {58, 53}},    {1, 0, 12, 0, -1, {60, 50}, {60, 50}},
        {0, 1, 0, 8, 0, {50, 42}, {50, 42}},    {0, 1, 0, 12, -1, {50, 40}, {50, 40}},
        {1, -1, 20, 0, -1, {60, 50}, {50, 50}}, {1, 7, 20, 5, 0, {70, 55}, {50, 50}},
    };
    for (const Case& c : cases) {
        MoveElement(&e, 50, 50);
        EXPECT_EQ(SlideElement(&e, c.forward, 60, 40, c.dx, c.dy, c.axis), c.result) << c.axis;
        EXPECT_EQ(XY(e.x, e.y), c.stored) << c.axis;
        EXPECT_EQ(TopLeft(e.id), c.node) << c.axis;
    }

    // A motion whose velocity runs out puts the element at x 0, and stays done.
    MoveElement(&e, 100, 10);
    SetElementVelocity(&e, 6, 0);
    // The full velocity of 6 is added before 4 is taken off it, leaving 2, which the second call
    // uses up.
    EXPECT_EQ(StepElementMotion(&e, 4, 0, 0, 1), 0);
    EXPECT_EQ(e.x, 106);
    EXPECT_EQ(StepElementMotion(&e, 4, 0, 0, 1), -1);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(TopLeft(e.id).first, 0);
    EXPECT_EQ(e.motionDone, 1);
    EXPECT_EQ(StepElementMotion(&e, 4, 0, 0, 1), -1);
    EXPECT_EQ(e.x, 0) << "no step once done";

    // Acceleration along x up to a target.
    MoveElement(&e, 0, 0);
    SetElementVelocity(&e, 10, 0);
    // The velocity grows by 10 after each step: x goes 0, 10, 30, and the next step of 30 would
    // reach 60, so it is clamped to 50 and reported at once.
    EXPECT_EQ(AccelerateElement(&e, 10, 0, 50, 0, 0, 1), 0);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(AccelerateElement(&e, 10, 0, 50, 0, 0, 1), 0);
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(AccelerateElement(&e, 10, 0, 50, 0, 0, 1), -1);
    EXPECT_EQ(e.x, 50);
    EXPECT_EQ(AccelerateElement(&e, 10, 0, 50, 0, 2, 1), 0) << "other types do nothing";
    EXPECT_EQ(e.x, 50);

    // Widths grow to their limit and the node follows.
    SetElementSize(&e, 10, 4);
    EXPECT_EQ(StepElementWidth(&e, 20, 0, 35, 0, 1), 0);
    EXPECT_EQ(Size(e.id), XY(30, 4));
    // 30 + 20 is clamped to 35 and reported by the same call.
    EXPECT_EQ(StepElementWidth(&e, 20, 0, 35, 0, 1), -1);
    EXPECT_EQ(Size(e.id), XY(35, 4));
}

TEST_F(UiElementTest, UvScrollsStopAtTheirLimits) {
    UiElement e;
    CreateElement(&e, pictureCache.LoadPictureToVram(502), 0, 0, 32, 32, 1);  // over 128 x 128
    EXPECT_EQ(ScrollElementUv(&e, 40, 1, 96, 0, 0), 0);
    EXPECT_EQ(e.textureX, 40);
    EXPECT_EQ(ScrollElementUv(&e, 40, 1, 96, 0, 0), 0);
    EXPECT_EQ(e.textureX, 80);
    // 80 + 40 is clamped to 96, where the 32-wide window ends exactly at the texture's right edge:
    // 96/128 = 0.75 and 128/128 = 1.
    EXPECT_EQ(ScrollElementUv(&e, 40, 1, 96, 0, 0), 0);
    EXPECT_EQ(e.textureX, 96);
    EXPECT_EQ(ScrollElementUv(&e, 40, 1, 96, 0, 0), -1) << "reported one call later";
    EXPECT_EQ(e.textureX, 96);
    modelLayer.RenderFrame();
    EXPECT_EQ(Uv(e.id, 1), XY(0.75f, 0));
    EXPECT_EQ(Uv(e.id, 2), XY(1.0f, 0.25f));

    e.textureY = 36;
    // Type 1 scrolls vertically, here downwards in value: 36, 28, 20. Landing exactly on the limit
    // still answers 0, and the third call reports it.
    EXPECT_EQ(ScrollElementUv(&e, 8, 0, 0, 20, 1), 0);
    EXPECT_EQ(ScrollElementUv(&e, 8, 0, 0, 20, 1), 0);
    EXPECT_EQ(ScrollElementUv(&e, 8, 0, 0, 20, 1), -1);
    EXPECT_EQ(e.textureY, 20);

    // Type 2 clamps the window's right edge.
    e.width = 100;
    // Here width holds the window's right edge. The clamp from 100 to 64 is reported at once, and
    // going backwards an edge equal to the limit counts as reached, while 64 against 60 does not.
    EXPECT_EQ(ScrollElementUv(&e, 0, 1, 64, 0, 2), -1);
    EXPECT_EQ(e.width, 64);
    EXPECT_EQ(ScrollElementUv(&e, 0, 0, 64, 0, 2), -1);
    EXPECT_EQ(ScrollElementUv(&e, 0, 0, 60, 0, 2), 0);
    EXPECT_EQ(ScrollElementUv(&e, 0, 1, 64, 0, 5), 0) << "other types do nothing";
}
