/*
 * Checks the number labels that panelManager builds from glyph sprites: which characters become
 * glyphs, where they land, how they change with a new text or font, and how they follow a panel. A
 * label keeps its glyphs in text order, and GetGlyphSprite(label, i) leads to the sprite whose
 * position, size, texture and visibility the tests read. The pop-up number is a label that tasks
 * animate and free, so its test advances the scheduler frame by frame. Expected label numbers such
 * as 0 hold because a test's first label takes the first place in the pool.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using DigitLabelTest = UiTest;
using XY = std::pair<float, float>;

}  // namespace

TEST_F(DigitLabelTest, TextsMapToGlyphsAndSkipOtherBytes) {
    struct Case {
        const char* text;
        int glyphs;
    };
    // A glyph takes 10 pixels, so ten characters measure 100. Characters without a glyph are left
    // out with no gap: "12a3" gives 3 glyphs and 30 pixels. A label holds at most 20 glyphs, so
    // the 24-character text is cut.
    const Case cases[] = {{"0000/00/00", 10},      {"12a3", 3}, {"+-.:%> ", 7},
                          {"\x82\x4f\x82\x50", 0}, {"", 0},     {"123456789012345678901234", 20}};
    for (const Case& c : cases) {
        std::int16_t d = panelManager.CreateDigitLabel(c.text, 0);
        ASSERT_GE(d, 0);
        EXPECT_EQ(panelManager.GetGlyphCount(d), c.glyphs) << c.text;
        EXPECT_EQ(panelManager.LabelAt(d)->textWidth, c.glyphs * 10.0f) << c.text;
    }
    std::int16_t n = panelManager.CreateNumberLabel(-305, 1);
    const DigitLabel& label = *panelManager.LabelAt(n);
    // -305 becomes the minus sign, 3, 0 and 5. A digit's code is its own value, and the minus sign
    // has code 15.
    ASSERT_EQ(label.count, 4);
    EXPECT_EQ(panelManager.GlyphAt(label.glyphs[0])->code, 15);
    EXPECT_EQ(panelManager.GlyphAt(label.glyphs[3])->code, 5);
    EXPECT_EQ(modelLayer.GetTexture(panelManager.GetGlyphSprite(n, 3)),
              panelManager.FontTexture(1, 5));
    EXPECT_EQ(panelManager.GetGlyphSprite(n, 4), -1);
    EXPECT_EQ(Size(panelManager.GetGlyphSprite(n, 0)), XY(18, 18));
}

TEST_F(DigitLabelTest, AlignmentPlacesGlyphsFromTheOrigin) {
    std::int16_t d = panelManager.CreateDigitLabel("123", 0);
    panelManager.MoveDigitLabel(d, 200, 50);
    // The origin adds to the label's place: x = 200 + 100 = 300, y = 50 + 4 = 54. Right-aligned,
    // the 30-pixel text ends there and its first glyph stands at 270; left-aligned it starts at
    // 300.
    panelManager.SetDigitLabelOrigin(d, 100, 4, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TopLeft(panelManager.GetGlyphSprite(d, i)), XY(270.0f + 10 * i, 54))
            << "right-aligned " << i;
    panelManager.SetDigitLabelAlign(d, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TopLeft(panelManager.GetGlyphSprite(d, i)), XY(300.0f + 10 * i, 54))
            << "left-aligned " << i;
    // -1 keeps the alignment.
    panelManager.SetDigitLabelOrigin(d, 0, 0, -1);
    // 200 + 2 * 10 = 220 shows left alignment kept; right-aligned the last glyph would be at 190.
    EXPECT_EQ(TopLeft(panelManager.GetGlyphSprite(d, 2)), XY(220, 50));
}

TEST_F(DigitLabelTest, ReplacingTheTextReusesGlyphNodes) {
    std::int16_t d = panelManager.CreateDigitLabel("1234", 2);
    EXPECT_EQ(panelManager.LabelAt(d)->advance, 16);
    const std::int16_t first = panelManager.GetGlyphSprite(d, 0),
                       second = panelManager.GetGlyphSprite(d, 1);
    // Fetched before the text shrinks, because afterwards index 2 is past the end; the id serves
    // to see that the node was freed.
    const std::int16_t third = panelManager.GetGlyphSprite(d, 2);
    panelManager.SetDigitText(d, "56");
    EXPECT_EQ(panelManager.GetGlyphCount(d), 2);
    EXPECT_EQ(panelManager.GetGlyphSprite(d, 0), first);
    EXPECT_EQ(panelManager.GetGlyphSprite(d, 1), second);
    EXPECT_EQ(modelLayer.NodeFromId(third)->used, 0) << "freed";
    EXPECT_EQ(modelLayer.GetTexture(first), panelManager.FontTexture(2, 5));
    EXPECT_EQ(panelManager.LabelAt(d)->advance, 10)
        << "a replaced text steps by 10 whatever the font";
    EXPECT_EQ(panelManager.LabelAt(d)->textWidth, 20);

    // The growing case: the two added glyphs must take visibility, colour and position from the
    // label, not from a fresh sprite's defaults. The label is left-aligned without being told, so
    // the three stand at 40, 50 and 60.
    std::int16_t e = panelManager.CreateDigitLabel("7", 0);
    panelManager.ShowDigitLabel(e, 1, 0);
    panelManager.MoveDigitLabel(e, 40, 40);
    panelManager.SetDigitLabelColor(e, 10, 20, 30);
    panelManager.SetDigitText(e, "789");
    ASSERT_EQ(panelManager.GetGlyphCount(e), 3);
    for (int i = 0; i < 3; ++i) {
        std::int16_t g = panelManager.GetGlyphSprite(e, i);
        EXPECT_TRUE(Visible(g)) << i;
        EXPECT_EQ(modelLayer.NodeFromId(g)->red, 10) << i;
        EXPECT_EQ(TopLeft(g), XY(40.0f + 10 * i, 40)) << i;
    }
    // New glyphs draw at the label's depth: right after its first glyph.
    EXPECT_EQ(modelLayer.NodeFromId(panelManager.GetGlyphSprite(e, 0))->nextSibling->parent,
              modelLayer.NodeFromId(ModelLayer::Root2D));
    const DisplayNode* after =
        modelLayer.NodeFromId(panelManager.GetGlyphSprite(e, 0))->nextSibling;
    EXPECT_TRUE(after->id == panelManager.GetGlyphSprite(e, 1) ||
                after->id == panelManager.GetGlyphSprite(e, 2));
}

TEST_F(DigitLabelTest, SpacesDrawTheBlankTextureInEveryFont) {
    // Code 17 is the space. Its texture comes from font 0 whichever font the label uses.
    std::int16_t blank = panelManager.FontTexture(0, 17);
    ASSERT_GE(blank, 0);
    for (std::int16_t font : {0, 1, 2}) {
        std::int16_t d = panelManager.CreateDigitLabel("1 ", font);
        EXPECT_EQ(modelLayer.GetTexture(panelManager.GetGlyphSprite(d, 1)), blank) << font;
        EXPECT_EQ(pictureCache.Width(blank), 32);
    }
    // A font switch retextures and resizes the glyphs but keeps the advance.
    std::int16_t d = panelManager.CreateDigitLabel("9", 0);
    panelManager.SetDigitLabelFont(d, 2);
    EXPECT_EQ(modelLayer.GetTexture(panelManager.GetGlyphSprite(d, 0)),
              panelManager.FontTexture(2, 9));
    EXPECT_EQ(Size(panelManager.GetGlyphSprite(d, 0)), XY(32, 32));
    EXPECT_EQ(panelManager.LabelAt(d)->advance, 10);
}

TEST_F(DigitLabelTest, AttachedLabelsFollowTheirPanel) {
    std::int16_t p = panelManager.CreatePanel();
    panelManager.SetContentSize(p, 100, 50);
    panelManager.MovePanel(p, 100, 50);
    std::int16_t d = panelManager.CreateDigitLabel("42", 0);
    panelManager.SetDigitLabelAlign(d, 0);
    panelManager.AttachDigitLabel(p, d);
    panelManager.SetDigitLabelAnchor(d, 0);
    panelManager.MoveDigitLabel(d, 4, 4);
    // 100 + 24 of panel border + 4 = 128, and 50 + 24 + 4 = 78.
    EXPECT_EQ(TopLeft(panelManager.GetGlyphSprite(d, 0)), XY(128, 78))
        << "28 right of and below the frame corner";
    panelManager.MovePanelBy(p, 10, 0);
    EXPECT_EQ(TopLeft(panelManager.GetGlyphSprite(d, 1)), XY(148, 78));

    // Scaled with the Panel about its pivot (the frame corner here).
    panelManager.ScalePanel(p, 0.5f, 0.5f);
    panelManager.ShowPanel(p, 1);
    panelManager.ShowDigitLabel(d, 1, -1);
    modelLayer.RenderFrame();
    // A corner lies half a pixel before its place, so the offset from the pivot is 27.5, halved by
    // the scale to 13.75: (123.75, 63.75).
    EXPECT_EQ(Corner(panelManager.GetGlyphSprite(d, 0), 1),
              XY(110 + (28 - 0.5f) / 2, 50 + (28 - 0.5f) / 2));

    // Showing while the Panel is hidden keeps the glyphs hidden; the Panel shows them later.
    panelManager.ShowPanel(p, 0);
    EXPECT_FALSE(Visible(panelManager.GetGlyphSprite(d, 0)));
    panelManager.ShowDigitLabel(d, 1, -1);
    EXPECT_FALSE(Visible(panelManager.GetGlyphSprite(d, 0)));
    panelManager.ShowPanel(p, 1);
    EXPECT_TRUE(Visible(panelManager.GetGlyphSprite(d, 0)));

    // A label hidden when its Panel hides stays hidden when the Panel shows again.
    panelManager.ShowDigitLabel(d, 0, -1);
    panelManager.ShowPanel(p, 0);
    panelManager.ShowPanel(p, 1);
    EXPECT_FALSE(Visible(panelManager.GetGlyphSprite(d, 0)));
}

TEST_F(DigitLabelTest, LabelPoolRunsOutAndFreedLabelsComeBack) {
    // Empty texts use up labels without using glyphs, so it is the label pool that runs out.
    for (int i = 0; i < PanelManager::LabelCount; ++i)
        ASSERT_EQ(panelManager.CreateDigitLabel("", 0), i);
    EXPECT_EQ(panelManager.CreateDigitLabel("1", 0), -1);
    panelManager.FreeDigitLabel(7);
    EXPECT_EQ(panelManager.CreateNumberLabel(9, -1), 7);
}

TEST_F(DigitLabelTest, PopUpNumberHopsItsDigitsFromTheLastAndFreesItself) {
    panelManager.PopUpNumber(123, 300, 200, 30, 10, 5, 20, 0x0000FF);
    const std::int16_t d = 0;
    const std::int16_t one = panelManager.GetGlyphSprite(d, 0),
                       two = panelManager.GetGlyphSprite(d, 1);
    const std::int16_t three = panelManager.GetGlyphSprite(d, 2);
    ASSERT_GE(one, 0);
    // The colour's low byte is red: 0x0000FF gives red 255 and blue 0.
    EXPECT_EQ(modelLayer.NodeFromId(three)->red, 255);
    EXPECT_EQ(modelLayer.NodeFromId(three)->blue, 0);
    EXPECT_FALSE(Visible(three));
    // Frame counter 0: "3" starts; 5: "2"; 10: "1".
    taskScheduler.RunFrame();
    EXPECT_TRUE(Visible(three));
    EXPECT_FALSE(Visible(two));
    for (int i = 1; i <= 5; ++i) taskScheduler.RunFrame();
    EXPECT_TRUE(Visible(two));
    EXPECT_FALSE(Visible(one));
    for (int i = 6; i <= 10; ++i) taskScheduler.RunFrame();
    EXPECT_TRUE(Visible(one));
    // "3" has hopped 27 pixels up in 9 frames and come down to 3 below its place; it is back
    // after 20 frames.
    float position[3];
    for (int i = 11; i <= 19; ++i) taskScheduler.RunFrame();  // 20 frames run
    modelLayer.GetPosition(position, three);
    EXPECT_FLOAT_EQ(position[1], 200);
    // Freed on counter 45, i.e. in the 46th frame.
    for (int i = 20; i <= 44; ++i) taskScheduler.RunFrame();
    EXPECT_EQ(panelManager.LabelAt(d)->inUse, 1);
    taskScheduler.RunFrame();
    EXPECT_EQ(panelManager.LabelAt(d)->inUse, 0);
    // The hop tasks may outlast the label by a frame, so one more runs before the scheduler is
    // expected to be empty.
    taskScheduler.RunFrame();
    EXPECT_EQ(taskScheduler.NodeCount(), 0) << "its hop tasks ended with it";
}

TEST_F(DigitLabelTest, PopUpNumberWithZeroCountsDoesNotDivideByZero) {
    // The 10, 5 and 20 of the test above are all 0 here, yet the label must still run to its end
    // and be freed within five frames.
    panelManager.PopUpNumber(7, 0, 0, 30, 0, 0, 0, 0xFFFFFF);
    for (int i = 0; i < 5; ++i) taskScheduler.RunFrame();
    EXPECT_EQ(panelManager.LabelAt(0)->inUse, 0);
}
