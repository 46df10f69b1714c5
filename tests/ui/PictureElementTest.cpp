/*
 * Exercises PictureElement, which wraps either a textured sprite or, after CreateNumber, a digit
 * label. The fixture builds one 64 x 32 sprite, and the tests step its alpha, scale, position and
 * source rectangle as an animation would, one call at a time. Step calls answer 0 while they go on
 * and -1 when they stop, and the exact moment of the -1 is what most cases settle.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/PictureElement.h"

namespace {

class PictureElementTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        e.Init();
        e.SetTexture(pictureCache.LoadPictureToVram(502));  // 128 x 128
        e.Build(0, 0, 64, 32);
    }
    PictureElement e;
};
using XY = std::pair<float, float>;

}  // namespace

TEST_F(PictureElementTest, AlphaStepsStopAtTheirLimits) {
    struct Case {
        std::int16_t from, delta, limit;
        std::int16_t alpha;
        std::int32_t result;
    };
    // Only a step that would pass the limit is held and answers -1. 239 + 16 lands exactly on 255
    // and still answers 0, while 100 - 16 = 84 passes 90 and is put back to it.
    const Case cases[] = {{8, -16, 0, 0, -1},      {250, 16, 255, 255, -1}, {239, 16, 255, 255, 0},
                          {255, 16, 255, 255, -1}, {100, -16, 90, 90, -1},  {100, -16, 50, 84, 0}};
    for (const Case& c : cases) {
        e.SetAlpha(c.from, 0);
        EXPECT_EQ(e.StepAlpha(c.delta, c.limit), c.result) << c.from << " " << c.delta;
        EXPECT_EQ(e.Alpha(), c.alpha) << c.from << " " << c.delta;
        EXPECT_EQ(modelLayer.GetAlpha(e.Id()), c.alpha);
    }
    e.SetAlpha(200, 30);
    e.PulseAlpha(100, 200);
    EXPECT_EQ(e.Alpha(), 170);
    // From 170 the steps of 30 give 140 and 110, then 80 is held at 100 and the direction turns.
    for (int i = 0; i < 3; ++i) e.PulseAlpha(100, 200);
    EXPECT_EQ(e.Alpha(), 100) << "held at the minimum, then back up";
    e.PulseAlpha(100, 200);
    EXPECT_EQ(e.Alpha(), 130);
}

TEST_F(PictureElementTest, CentredPlacementTurnsAboutTheMiddle) {
    e.PlaceCentred(100, 40);
    // The origin becomes half the size and the position moves by the same amount, 100 + 32 and 40
    // + 16, so the unscaled top left stays at the given point.
    EXPECT_EQ(XY(e.GetX(), e.GetY()), XY(132, 56));
    EXPECT_EQ(XY(e.GetOriginX(), e.GetOriginY()), XY(32, 16));
    EXPECT_EQ(e.IsCentred(), 1);
    e.SetScale(0.5f);
    modelLayer.RenderFrame();
    EXPECT_EQ(Corner(e.Id(), 1), XY(132 - 32.5f / 2, 56 - 16.5f / 2));
    EXPECT_EQ(Corner(e.Id(), 2), XY(132 + 31.5f / 2, 56 + 15.5f / 2));
    e.SetPosition(0, 0);
    EXPECT_EQ(e.IsCentred(), 0);

    // Scale steps.
    e.SetScale(1);
    EXPECT_EQ(e.StepScale(-0.4f, 0.5f), 0);
    EXPECT_EQ(e.StepScale(-0.4f, 0.5f), -1);
    EXPECT_EQ(e.Scale(), 0.5f);
    EXPECT_EQ(e.StepScaleX(1, 1.2f), -1);
    EXPECT_EQ(e.ScaleX(), 1.2f);
    // 0.5 - 1 is below 0, and that check wins over the limit, so the result is 0 and not 0.2.
    EXPECT_EQ(e.StepScaleY(-1, 0.2f), -1);
    EXPECT_EQ(e.ScaleY(), 0.0f) << "below 0 it becomes 0";
    EXPECT_EQ(modelLayer.NodeFromId(e.Id())->scaleX, 1.2f);
}

TEST_F(PictureElementTest, HitTestHasSlackOnTheLeftOnly) {
    e.SetPosition(100, 50);
    e.SetOrigin(0, 0);
    // The left side reaches 3 further, 100 - 3 = 97, while the right and bottom edges are just
    // included at 164 and 82.
    EXPECT_EQ(e.HitTest(97, 60), 1);
    EXPECT_EQ(e.HitTest(96, 60), 0);
    EXPECT_EQ(e.HitTest(164, 82), 1);
    EXPECT_EQ(e.HitTest(165, 60), 0);
    e.SetOrigin(32, 16);
    EXPECT_EQ(e.HitTest(65, 60), 1);
    EXPECT_EQ(e.HitTest(133, 60), 0);
}

TEST_F(PictureElementTest, SlidesDecelerateAndNeverPassTheTarget) {
    e.SetPosition(10, 10);
    e.SetSlideSpeed(20, 0);
    const float moves[] = {15, 10, 5, 0};
    float x = 10;
    for (int i = 0; i < 4; ++i) {
        // The speed drops by 5 before the move, so 20 gives 15, 10, 5 and then 0, which ends the
        // slide far short of 1000.
        std::int32_t r = e.SlideX(5, 1000, 1);
        x += moves[i];
        EXPECT_EQ(e.GetX(), x) << i;
        EXPECT_EQ(r, i == 3 ? -1 : 0) << i;
    }
    // Centred elements slide their top-left.
    e.PlaceCentred(0, 0);
    e.SetSlideSpeed(0, 30);
    EXPECT_EQ(e.SlideY(5, 40, 1), 0);
    EXPECT_EQ(e.GetY(), 25 + 16);
    EXPECT_EQ(e.SlideY(5, 40, 1), 0);
    EXPECT_EQ(e.GetY(), 40 + 16) << "held at the target";
    EXPECT_EQ(e.IsCentred(), 1);

    // Position steps toward a target.
    e.SetPosition(0, 0);
    EXPECT_EQ(e.StepPosition(7, 0, 10, 0), 0);
    EXPECT_EQ(e.StepPosition(7, 0, 10, 0), -1);
    EXPECT_EQ(e.GetX(), 10);
    e.PlaceCentred(0, 0);
    EXPECT_EQ(e.StepCentredPosition(5, -5, 5, -20), 0);
    EXPECT_EQ(e.StepCentredPosition(5, -20, 5, -20), -1);
    EXPECT_EQ(XY(e.GetX(), e.GetY()), XY(5 + 32, -20 + 16));
}

TEST_F(PictureElementTest, ScrollSourceMovesAWindowUpToItsLimit) {
    modelLayer.RenderFrame();
    EXPECT_EQ(e.ScrollSource(40, 0, 64, 0), 0);
    // 40 + 40 is held at 64. Width then reports the right edge of the source, 64 + 64 = 128, not
    // the sprite's 64.
    EXPECT_EQ(e.ScrollSource(40, 0, 64, 0), -1);
    EXPECT_EQ(e.TextureX(), 64);
    EXPECT_EQ(e.Width(), 128) << "right = limit + built width";
    modelLayer.RenderFrame();
    EXPECT_EQ(Uv(e.Id(), 1), XY(0.5f, 0));
    EXPECT_EQ(Uv(e.Id(), 2), XY(1.0f, 0.25f));
    // Up before sideways: only the first test that applies.
    EXPECT_EQ(e.ScrollSource(40, -8, 64, 0), -1);
    EXPECT_EQ(e.TextureY(), 0);
    EXPECT_EQ(e.TextureX(), 104) << "x is not tested when y stopped";
}

TEST_F(PictureElementTest, NumbersAreRightAlignedLabels) {
    PictureElement n;
    n.Init();
    n.CreateNumber(42);
    EXPECT_EQ(n.IsLabel(), 1);
    n.SetPosition(200, 30);
    n.SetOrigin(0, 0);
    n.Show(1);
    ASSERT_EQ(panelManager.GetGlyphCount(n.Id()), 2);
    // For a label Id is a panelManager label index, not a node. The second glyph is 10 wide and
    // ends at the label's x of 200.
    EXPECT_EQ(TopLeft(panelManager.GetGlyphSprite(n.Id(), 1)), XY(190, 30));
    EXPECT_TRUE(Visible(panelManager.GetGlyphSprite(n.Id(), 0)));
    n.SetNumber(1234);
    EXPECT_EQ(panelManager.GetGlyphCount(n.Id()), 4);
    n.SetColor(10, 20, 30);
    EXPECT_EQ(panelManager.LabelAt(n.Id())->colorOp, 3);
    n.SetBlendMode(1);  // node-only: nothing for a label
    n.ReleaseTexture(1);
    EXPECT_EQ(n.VramTexture(), -1);
}
