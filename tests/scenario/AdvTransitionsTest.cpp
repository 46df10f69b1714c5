// The story scene's picture transitions: crossfade, wipes and the clock wipe, frame by frame,
// with the portraits' textures lent for the transition and given back.
#include <cmath>
#include <vector>

#include "AdvEffectsFixture.h"

namespace {

// Steps each picture transition from its start call to the frame that reports its end, and reads
// node vertices, alpha, visibility and texture pixels on the way. A transition to a new picture
// borrows the portraits' textures and draws from its own texture, over or beside the main layer.
// At the end the picture is in the main texture, the helper nodes are hidden and the portraits
// have textures again. ExpectRunning before the last Frame and ExpectReported after it pin the
// length to the exact frame. Eps is the tolerance for positions and texture coordinates.
constexpr float Eps = 1e-4f;
// One texel of a 1024-texel texture, so the right edge of a 640-pixel view is at 640 * K = 0.625.
constexpr float K = 1.0f / 1024;

class TransitionsTest : public AdvEffectsTest {
  protected:
    // Slot 0 shows character 2's yellow expression.
    AdvScene& StartWithPortrait() {
        // Expression 1 gives the yellow texture that the tests look for in slot 0 after a
        // transition; with expression 0 the same character's slot reads cyan.
        AdvScene& s = StartStill();
        s.Portraits().SetPortraitCharacter(0, 2);
        s.Portraits().SetPortraitExpression(0, 1);
        s.Portraits().ShowPortrait(0, 1);
        return s;
    }
    static bool Visible(std::int16_t node) { return Node(node).visible != 0; }
};

TEST_F(TransitionsTest, CrossfadeFadesTheNewPictureInAndGivesThePortraitsTheirTexturesBack) {
    AdvScene& s = StartWithPortrait();
    // Counted before the start, so that the later comparison shows the transition's task has gone.
    const int base = Tasks();
    // Picture kind 0 with number 1 is background 1, followed by the length of 4 frames and the
    // camera position (10, 20) that the save block holds at the end.
    Timed(s.Transitions().StartCrossfade(0, 1, 4, 10, 20, 0, 0));
    // The portraits lend their textures and draw nothing meanwhile.
    EXPECT_EQ(s.Transitions().TextureMode(), 1);
    EXPECT_EQ(Slot(0).texture, -1);
    EXPECT_FALSE(Visible(Slot(0).mainNode));
    EXPECT_EQ(Pixel(s.Transitions().Texture(), 5, 5), FxGreen);
    EXPECT_TRUE(Visible(s.Background().TransitionLayer()));
    // The new picture as the camera (0, 44) shows it now.
    const auto topRight = Vertex(s.Background().TransitionLayer(), 3);
    // A vertex is read as x, y, u, v. Indices 0 and 1 are the left side of a layer, 2 and 3 the
    // right side.
    EXPECT_NEAR(topRight[2], 640 * K, Eps);
    EXPECT_NEAR(topRight[3], 44 * K, Eps);
    // The values equal 255 * n / 4 rounded down: 63.75, 127.5 and 191.25 lose their fraction and
    // the fourth frame is opaque.
    for (int alpha : {63, 127, 191, 255}) {
        Frame();
        EXPECT_EQ(Alpha(s.Background().TransitionLayer()), alpha);
    }
    ExpectRunning();
    // The opaque picture stays up for the fourth frame and the end comes one frame later, so a
    // crossfade of n frames reports in frame n + 1.
    Frame();  // the fifth frame ends it
    ExpectReported();
    EXPECT_EQ(Tasks(), base);
    EXPECT_FALSE(Visible(s.Background().TransitionLayer()));
    // This texel lies outside a 640 by 480 view at the corner, so it shows that more than the
    // visible part of the picture arrived in the main texture.
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 700, 900), FxGreen);
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 1);
    EXPECT_EQ(s.SaveBlock().isEventPicture, 0);
    EXPECT_FLOAT_EQ(s.SaveBlock().cameraX, 10);
    EXPECT_FLOAT_EQ(s.SaveBlock().cameraY, 20);
    EXPECT_EQ(s.Transitions().TextureMode(), 0);
    EXPECT_EQ(s.Transitions().Texture(), -1);
    // The check must stop the test here, since -1 means no texture and the next line reads a pixel
    // through this handle.
    ASSERT_GE(Slot(0).texture, 0);
    EXPECT_EQ(Pixel(Slot(0).texture, 10, 10), FxYellow);
    // Both nodes have to be bound to the texture the slot now holds, or one of them would go on
    // drawing with the handle that was lent.
    EXPECT_EQ(modelLayer.GetTexture(Slot(0).mainNode), Slot(0).texture);
    EXPECT_EQ(modelLayer.GetTexture(Slot(0).ghostNode), Slot(0).texture);
    EXPECT_TRUE(Visible(Slot(0).mainNode));
    // Slot 1 was never shown, and handing textures back must not make it appear.
    EXPECT_FALSE(Visible(Slot(1).mainNode));
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(TransitionsTest, ARightHalfGetsItsPartnersNewTextureWithItsOwnPicture) {
    AdvScene& s = StartStill();
    s.Portraits().SetSecondHalf(0, 1, -1);
    s.Portraits().SetPortraitCharacter(0, 2);
    s.Portraits().SetPortraitExpression(0, 0);
    s.Portraits().ShowPortrait(0, 1);
    Timed(s.Transitions().StartCrossfade(1, 5, 1, 0, 0, 0, 0));
    Frames(2);
    ExpectReported();
    EXPECT_EQ(s.SaveBlock().isEventPicture, 1);
    EXPECT_EQ(gameState.EventPictureSeen(5), 1);
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 3, 3), FxBlue);
    // Slot 0 keeps a copy of slot 2's texture handle for its second half. The copy and the node's
    // binding must both be renewed when slot 2 gets a new texture. The two colours below differ,
    // so halves that were swapped or shared would be noticed.
    EXPECT_EQ(Slot(0).secondTexture, Slot(2).texture);
    EXPECT_EQ(modelLayer.GetTexture(Slot(0).secondNode), Slot(2).texture);
    EXPECT_EQ(Pixel(Slot(0).texture, 10, 10), FxCyan);
    EXPECT_EQ(Pixel(Slot(2).texture, 10, 10), FxMagenta);
    EXPECT_TRUE(Visible(Slot(0).secondNode));
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(TransitionsTest, SoftWipeMovesItsEdgeAcrossAndRevealsTheNewPicture) {
    AdvScene& s = StartWithPortrait();
    Timed(s.Transitions().StartWipe(0, 0, 1, 10, 0, 44, 0, 0));
    EXPECT_TRUE(Visible(s.Background().EdgeStrip()));
    EXPECT_EQ(Node(s.Background().EdgeStrip()).colorOp, 3);
    // 64.1 pixels a frame.
    const int edges[] = {64, 128, 192, 256, 320, 384, 448, 512, 576, 640};
    // The step is 641 / 10 pixels with the fraction dropped: 64.1 gives 64 and 320.5 gives 320.
    // The tenth step would reach 641 and is held at 640.
    for (int p : edges) {
        Frame();
        SCOPED_TRACE(p);
        // New picture left of the edge, unmoved; old picture right of it, unmoved.
        EXPECT_NEAR(Vertex(s.Background().TransitionLayer(), 2)[0], p - 0.5f, Eps);
        // The texture coordinate moves with the edge, so the picture is uncovered and not
        // stretched. At p = 64 the right side is at x = 63.5 and shows texel 64.
        EXPECT_NEAR(Vertex(s.Background().TransitionLayer(), 2)[2], p * K, Eps);
        EXPECT_NEAR(Vertex(s.Background().TransitionLayer(), 0)[2], 0, Eps);
        // The old picture starts one pixel before the edge, at 62.5 for p = 64, so the two layers
        // overlap and no gap opens between them. Its texture coordinate steps back by the same
        // pixel.
        EXPECT_NEAR(Vertex(s.Background().MainLayer(), 0)[0], p - 1.5f, Eps);
        EXPECT_NEAR(Vertex(s.Background().MainLayer(), 0)[2], (p - 1) * K, Eps);
        EXPECT_NEAR(Vertex(s.Background().MainLayer(), 3)[3], 44 * K, Eps);
        // The soft edge: 64 pixels continuing the new picture, opaque to transparent.
        EXPECT_NEAR(Vertex(s.Background().EdgeStrip(), 0)[0], p - 0.5f, Eps);
        // With the edge at 640 the strip runs from 639.5 to 703.5, wholly off the screen, so no
        // soft border is left to see when the transition ends.
        EXPECT_NEAR(Vertex(s.Background().EdgeStrip(), 2)[0], p + 63.5f, Eps);
        EXPECT_NEAR(Vertex(s.Background().EdgeStrip(), 2)[2], (p + 64) * K, Eps);
        EXPECT_EQ(VertexAlpha(s.Background().EdgeStrip(), 1), 255);
        EXPECT_EQ(VertexAlpha(s.Background().EdgeStrip(), 3), 0);
    }
    ExpectRunning();
    Frame();  // the eleventh frame ends it
    ExpectReported();
    EXPECT_FALSE(Visible(s.Background().TransitionLayer()));
    EXPECT_FALSE(Visible(s.Background().EdgeStrip()));
    EXPECT_EQ(Alpha(s.Background().MainLayer()), 255);
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 100, 100), FxGreen);
    // The wipe had cut the main layer down to the part right of the edge, so it must be stretched
    // back to the full 640 pixels.
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 0)[0], -0.5f, Eps);
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 3)[0], 639.5f, Eps);
    EXPECT_EQ(Pixel(Slot(0).texture, 10, 10), FxYellow);
    EXPECT_EQ(s.SaveBlock().blackedOut, 0);
}

TEST_F(TransitionsTest, SqueezeAndWipeToBlack) {
    AdvScene& s = StartWithPortrait();
    s.Background().ShowBackground(0);
    // The squeeze fits the whole new view left of the edge and the whole old view right of
    // it, without an edge strip.
    Timed(s.Transitions().StartWipe(1, 0, 1, 4, 0, 44, 0, 0));
    Frames(2);  // edge at 320
    EXPECT_FALSE(Visible(s.Background().EdgeStrip()));
    // Half the screen width shows all 640 texels, so the picture is squeezed two to one. The edge
    // comes from 2 * 641 / 4 = 320.5, rounded down.
    EXPECT_NEAR(Vertex(s.Background().TransitionLayer(), 2)[0], 319.5f, Eps);
    EXPECT_NEAR(Vertex(s.Background().TransitionLayer(), 2)[2], 640 * K, Eps);
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 0)[0], 318.5f, Eps);
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 0)[2], 0, Eps);
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 2)[2], 640 * K, Eps);
    Frames(3);
    ExpectReported();
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 1);

    // To black: no new picture, the portraits keep their textures, the screen stays black.
    Timed(s.Transitions().StartWipe(2, 0, 0, 3, 0, 0, 0, 0));
    // The mark is already set when the wipe starts, not when it ends.
    EXPECT_EQ(s.SaveBlock().blackedOut, 1);
    EXPECT_EQ(s.Transitions().TextureMode(), 0);
    // Black is drawn with colour 0 and colorOp 2, where a layer that shows its picture has colorOp
    // 3.
    EXPECT_EQ(Node(s.Background().TransitionLayer()).red, 0);
    EXPECT_EQ(Node(s.Background().TransitionLayer()).colorOp, 2);
    EXPECT_EQ(Node(s.Background().EdgeStrip()).colorOp, 2);
    EXPECT_TRUE(Visible(s.Background().EdgeStrip()));
    Frames(4);
    ExpectReported();
    // The screen stays black because the main layer is transparent, not because a black layer is
    // left on top. Its colour and colorOp are those for showing a picture, so the next wipe only
    // has to bring the alpha back.
    EXPECT_EQ(Alpha(s.Background().MainLayer()), 0);
    EXPECT_EQ(Node(s.Background().MainLayer()).red, 255);
    EXPECT_EQ(Node(s.Background().MainLayer()).colorOp, 3);
    EXPECT_FALSE(Visible(s.Background().TransitionLayer()));
    // No picture replaced the old one, so its number stays in the save block beside the black-out
    // mark.
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 1);
    EXPECT_EQ(s.SaveBlock().blackedOut, 1);
    EXPECT_TRUE(Visible(Slot(0).mainNode));
    // A wipe to a picture brings the main layer back but leaves the black-out mark alone.
    Timed(s.Transitions().StartWipe(3, 0, 0, 1, 0, 0, 0, 0));
    Frames(2);
    EXPECT_EQ(Alpha(s.Background().MainLayer()), 255);
    EXPECT_EQ(s.SaveBlock().blackedOut, 1);
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 1, 1), FxRed);
}

TEST_F(TransitionsTest, ClockWipeSweepsClockwiseFromThreeOClock) {
    AdvScene& s = StartWithPortrait();
    Timed(s.Transitions().StartClockWipe(0, 1, 36, 0, 0, 0, 0));
    // The sweep is drawn by triangles around the screen's centre that carry the new picture's
    // texture, so the transition layer is not needed.
    EXPECT_FALSE(Visible(s.Background().TransitionLayer()));
    EXPECT_EQ(modelLayer.GetTexture(s.Transitions().ClockTriangle(0)), s.Transitions().Texture());
    // 10 degrees a frame from -32: nothing before the fourth frame.
    Frames(3);
    for (int k = 0; k < AdvTransitions::ClockTriangleCount; ++k)
        EXPECT_FALSE(Visible(s.Transitions().ClockTriangle(k))) << k;
    Frame();  // 8 degrees
    EXPECT_TRUE(Visible(s.Transitions().ClockTriangle(0)));
    EXPECT_FALSE(Visible(s.Transitions().ClockTriangle(1)));
    // The triangle reaches from the centre (319.5, 239.5) to the right edge 320 pixels away, and y
    // grows downwards, so the tip drops by 320 * tan(8 degrees), about 45, to about 284.5.
    const float y = 239.5f + 320 * static_cast<float>(std::tan(8 * 0.017453292519943295));
    const auto tip = Vertex(s.Transitions().ClockTriangle(0), 2);
    EXPECT_NEAR(tip[0], 639.5f, 1e-3f);
    EXPECT_NEAR(tip[1], y, 1e-3f);
    EXPECT_NEAR(tip[2], 640 * K, Eps);
    EXPECT_NEAR(tip[3], (y + 0.5f) * K, 1e-5f);
    EXPECT_NEAR(Vertex(s.Transitions().ClockTriangle(0), 0)[0], 319.5f, Eps);
    Frames(4);  // 48 degrees: the bottom edge
    EXPECT_TRUE(Visible(s.Transitions().ClockTriangle(1)));
    // The bottom right corner is at atan(240 / 320), about 36.9 degrees. At 48 degrees triangle 0
    // is therefore full, with its tip held in the corner, and triangle 1 carries the sweep along
    // the bottom edge.
    EXPECT_NEAR(Vertex(s.Transitions().ClockTriangle(0), 2)[1], 479.5f, Eps);
    EXPECT_NEAR(Vertex(s.Transitions().ClockTriangle(1), 2)[1], 479.5f, Eps);
    // The angle starts 32 degrees early, which costs 32 / 10 = 3 whole extra frames. In frame 41
    // it is -32 + 410 = 378, past the full circle, so every triangle shows.
    Frames(33);  // frame 41: the run is 36 + 3 + 2 frames
    for (int k = 0; k < AdvTransitions::ClockTriangleCount; ++k)
        EXPECT_TRUE(Visible(s.Transitions().ClockTriangle(k))) << k;
    ExpectRunning();
    Frame();
    ExpectReported();
    for (int k = 0; k < AdvTransitions::ClockTriangleCount; ++k)
        EXPECT_FALSE(Visible(s.Transitions().ClockTriangle(k))) << k;
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 7, 7), FxGreen);
    EXPECT_EQ(Alpha(s.Background().MainLayer()), 255);
    EXPECT_TRUE(Visible(Slot(0).mainNode));

    // A fast sweep passing a whole triangle in one frame draws it whole.
    Timed(s.Transitions().StartClockWipe(0, 0, 4, 0, 0, 0, 0));
    // One step is 360 / 4 = 90 degrees, so the first frame goes from -32 to 58 and jumps over the
    // corner. Triangle 0 was never drawn in part and must still appear at full size, or a wedge of
    // the old picture would remain.
    Frame();  // 58 degrees
    EXPECT_TRUE(Visible(s.Transitions().ClockTriangle(0)));
    EXPECT_TRUE(Visible(s.Transitions().ClockTriangle(1)));
    EXPECT_NEAR(Vertex(s.Transitions().ClockTriangle(0), 2)[1], 479.5f, Eps);
    Frames(5);  // the run is 4 + 0 + 2 frames
    ExpectRunning();
    Frame();
    ExpectReported();
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 7, 7), FxRed);
}

TEST_F(TransitionsTest, SkipModeAndZeroFramesEndEachTransitionEarly) {
    AdvScene& s = StartWithPortrait();
    struct Case {
        const char* name;
        bool skip;
        // A plain function pointer is enough because the lambdas capture nothing; the scene comes
        // in as the argument.
        bool (*start)(AdvScene&);
        int endFrame;
    };
    // The end frames match a transition one frame long: 1 + 1 = 2 for crossfade and wipe, and for
    // the clock wipe 1 + 0 + 2 = 3 running frames with the report in the fourth.
    const Case cases[] = {
        {"crossfade", true,
         [](AdvScene& a) { return a.Transitions().StartCrossfade(0, 1, 30, 0, 0, 0, 0); }, 2},
        {"wipe", true,
         [](AdvScene& a) { return a.Transitions().StartWipe(0, 0, 0, 30, 0, 0, 0, 0); }, 2},
        {"to black", true,
         [](AdvScene& a) { return a.Transitions().StartWipe(2, 0, 0, 30, 0, 0, 0, 0); }, 2},
        {"clock", true,
         [](AdvScene& a) { return a.Transitions().StartClockWipe(0, 1, 30, 0, 0, 0, 0); }, 4},
        {"crossfade 0", false,
         [](AdvScene& a) { return a.Transitions().StartCrossfade(0, 0, 0, 0, 0, 0, 0); }, 2},
        {"wipe 0", false,
         [](AdvScene& a) { return a.Transitions().StartWipe(1, 0, 1, 0, 0, 0, 0, 0); }, 2},
        {"clock 0", false,
         [](AdvScene& a) { return a.Transitions().StartClockWipe(0, 0, 0, 0, 0, 0, 0); }, 4},
    };
    // The cases share one scene, so each starts from what the one before left, including the black
    // screen before the clock wipe.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the start call. The zero-length cases clear it, so their early end comes from
        // the length alone, and as they are last the flag is left off.
        gameState.SetSkipFlag(c.skip ? 1 : 0);
        Timed(c.start(s));
        Frames(c.endFrame - 1);
        ExpectRunning();
        Frame();
        ExpectReported();
        // An early end must also give the lent textures back, otherwise the next case would start
        // with the portraits still without them.
        EXPECT_EQ(s.Transitions().TextureMode(), 0);
    }
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

}  // namespace
