// The story scene's timed portrait effects: their steps frame by frame, skip mode, and the end
// report that lets the script go on.
#include <vector>

#include "AdvEffectsFixture.h"

namespace {

using PortraitEffectsTest = AdvEffectsTest;

TEST_F(PortraitEffectsTest, FadesStepTheAlphaOfPictureAndRightHalfAndEndExactly) {
    AdvScene& s = StartStill();
    // Slot 0 in two-picture mode with ghost copies: the fade touches both halves, not the
    // ghosts.
    s.Portraits().SetSecondHalf(0, 1, -1);
    s.Portraits().SetPortraitGhost(0, 1);
    modelLayer.SetAlpha(Slot(0).ghostNode, 77);
    const int base = Tasks();
    struct Case {
        bool fadeIn;
        std::int16_t frames;
        std::vector<int> alphas;  // after each frame
    };
    const Case cases[] = {
        {true, 10, {25, 51, 76, 102, 127, 153, 178, 204, 229, 255}},
        {false, 4, {191, 127, 63, 0}},
        // No frames would divide by zero: one frame.
        {true, 0, {255}},
        {false, -5, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fadeIn ? "in " : "out ") << c.frames);
        Timed(c.fadeIn ? s.Portraits().FadeInPortrait(0, c.frames)
                       : s.Portraits().FadeOutPortrait(0, c.frames));
        EXPECT_EQ(State(), AdvTimedWait);
        EXPECT_EQ(Alpha(Slot(0).mainNode), c.fadeIn ? 0 : 255);
        for (std::size_t f = 0; f < c.alphas.size(); ++f) {
            if (f + 1 < c.alphas.size()) ExpectRunning();
            Frame();
            EXPECT_EQ(Alpha(Slot(0).mainNode), c.alphas[f]) << "frame " << f + 1;
            EXPECT_EQ(Alpha(Slot(0).secondNode), c.alphas[f]) << "frame " << f + 1;
        }
        ExpectReported();
        EXPECT_EQ(Tasks(), base);
        EXPECT_EQ(Slot(0).alpha, c.fadeIn ? 255 : 0);
        EXPECT_EQ(Node(Slot(0).mainNode).colorOp, 3);
        EXPECT_EQ(Alpha(Slot(0).ghostNode), 77);
        // The script shows the slot itself.
        EXPECT_EQ(Slot(0).shown, 0);
    }
}

TEST_F(PortraitEffectsTest, StepsMoveScaleAndDriftFrameByFrame) {
    AdvScene& s = StartStill();
    s.Portraits().SetPortraitPosition(2, 100, 50);
    struct Case {
        const char* name;
        bool (*start)(AdvScene&);
        std::vector<std::array<int, 2>> positions;  // (x, y) after each frame
    };
    const Case cases[] = {
        {"move (3, -2) x 4",
         [](AdvScene& a) { return a.Portraits().StepPortraitMove(2, 3, -2, 4); },
         {{103, 48}, {106, 46}, {109, 44}, {112, 42}}},
        // Mode 0: (vx, vy) a frame, then a jump of frames x (vx, vy): 5 x (vx, vy) in all.
        {"drift mode 0",
         [](AdvScene& a) { return a.Portraits().DriftPortrait(2, 5, 1, 3, 0); },
         {{117, 43}, {122, 44}, {137, 47}}},
        // Other modes make no jump: 2 x (vx, vy).
        {"drift mode 1",
         [](AdvScene& a) { return a.Portraits().DriftPortrait(2, 5, 1, 3, 1); },
         {{142, 48}, {147, 49}, {147, 49}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timed(c.start(s));
        for (std::size_t f = 0; f < c.positions.size(); ++f) {
            Frame();
            EXPECT_EQ(Slot(2).x, c.positions[f][0]) << "frame " << f + 1;
            EXPECT_EQ(Slot(2).y, c.positions[f][1]) << "frame " << f + 1;
        }
        ExpectReported();
    }
    // The portrait's nodes follow through the camera: depth 0 doubles the world move.
    const float before = Position(Slot(2).mainNode)[0];
    Timed(s.Portraits().StepPortraitMove(2, 1, 0, 1));
    Frame();
    EXPECT_FLOAT_EQ(Position(Slot(2).mainNode)[0], before + 2);

    // Scale: the main and right-half nodes, the ghost keeps scale 1.
    s.Portraits().SetSecondHalf(0, 1, -1);
    Timed(s.Portraits().StepPortraitScale(0, 0.25f, -0.125f, 2));
    Frame();
    float scale[3];
    EXPECT_FLOAT_EQ(modelLayer.GetScale(scale, Slot(0).secondNode)[0], 1.25f);
    EXPECT_FLOAT_EQ(Slot(0).scaleX, 1.0f);  // stored at the end
    Frame();
    EXPECT_FLOAT_EQ(Slot(0).scaleX, 1.5f);
    EXPECT_FLOAT_EQ(Slot(0).scaleY, 0.75f);
    EXPECT_FLOAT_EQ(modelLayer.GetScale(scale, Slot(0).ghostNode)[0], 1.0f);
    ExpectReported();
}

TEST_F(PortraitEffectsTest, AlphaStepClampsAtFullAndCountsItselfWithoutWaiting) {
    AdvScene& s = StartStill();
    s.Portraits().SetPortraitAlpha(1, 0);
    // Its opcode neither waits nor counts: the effect counts itself so its end balances.
    ASSERT_TRUE(s.Portraits().StepPortraitAlpha(1, 16, 20));
    EXPECT_EQ(s.Interpreter().TimedWait(), 0);
    EXPECT_EQ(s.Interpreter().EffectCount(), 1);
    for (int f = 1; f <= 20; ++f) {
        Frame();
        EXPECT_EQ(Alpha(Slot(1).mainNode), std::min(16 * f, 255)) << "frame " << f;
    }
    EXPECT_EQ(Slot(1).alpha, 255);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    // The delta is a byte: -16 adds 240.
    s.Portraits().SetPortraitAlpha(1, 10);
    ASSERT_TRUE(s.Portraits().StepPortraitAlpha(1, -16, 1));
    Frame();
    EXPECT_EQ(Alpha(Slot(1).mainNode), 250);
}

TEST_F(PortraitEffectsTest, SkipModeShortensAllButTheDrift) {
    AdvScene& s = StartStill();
    s.Portraits().SetPortraitPosition(3, 200, 60);
    s.Portraits().SetPortraitAlpha(3, 0);
    gameState.SetSkipFlag(1);
    const int base = Tasks();

    Timed(s.Portraits().FadeInPortrait(3, 30));
    Frame();
    EXPECT_EQ(Alpha(Slot(3).mainNode), 255);
    ExpectReported();

    // The whole move in one frame.
    Timed(s.Portraits().StepPortraitMove(3, 2, -1, 30));
    Frame();
    EXPECT_EQ(Slot(3).x, 260);
    EXPECT_EQ(Slot(3).y, 30);
    ExpectReported();

    Timed(s.Portraits().StepPortraitScale(3, 0.01f, 0.02f, 30));
    Frame();
    EXPECT_NEAR(Slot(3).scaleX, 1.3f, 1e-5f);
    EXPECT_NEAR(Slot(3).scaleY, 1.6f, 1e-5f);
    ExpectReported();

    // The alpha step adds its delta once.
    s.Portraits().SetPortraitAlpha(3, 0);
    ASSERT_TRUE(s.Portraits().StepPortraitAlpha(3, 16, 30));
    Frame();
    EXPECT_EQ(Alpha(Slot(3).mainNode), 16);
    EXPECT_EQ(Tasks(), base);

    // The drift keeps its length.
    Timed(s.Portraits().DriftPortrait(3, 1, 0, 3, 1));
    Frames(2);
    ExpectRunning();
    Frame();
    ExpectReported();
    EXPECT_EQ(Slot(3).x, 262);
}

TEST_F(PortraitEffectsTest, CameraGlidesOntoAPortraitClampedAndMakesItTheSpeaker) {
    AdvScene& s = StartStill();
    const AdvSaveBlock& b = s.SaveBlock();
    // The scene starts with the camera at (0, 44).
    s.Portraits().SetPortraitPosition(1, 20, 100);
    Timed(s.Portraits().FocusCameraOnPortrait(1, 4, 0));
    EXPECT_TRUE(s.Background().CameraBusy());
    const float ys[] = {58, 72, 86, 100};
    for (float y : ys) {
        Frame();
        // x 20 - 32 is left of the background: the camera stays at 0.
        EXPECT_FLOAT_EQ(b.cameraX, 0);
        EXPECT_FLOAT_EQ(b.cameraY, y);
    }
    EXPECT_FALSE(s.Background().CameraBusy());
    EXPECT_EQ(s.Portraits().SpeakerSlot(), 1);
    ExpectReported();

    // Vertical: the lift of height 210 (160 pixels) raises the aim; x is clamped at 384.
    s.Portraits().SetPortraitPosition(2, 500, 300);
    s.Portraits().SetPortraitHeight(2, 210);
    Timed(s.Portraits().FocusCameraOnPortrait(2, 2, 1));
    Frames(2);
    EXPECT_FLOAT_EQ(b.cameraX, 384);
    EXPECT_FLOAT_EQ(b.cameraY, 140);
    ExpectReported();

    // A focus while another camera effect runs makes no task and leaves the count as it was;
    // the script's wait ends with the running effect.
    Timed(s.Portraits().FocusCameraOnPortrait(1, 3, 0));
    const int tasks = Tasks();
    Timed(s.Portraits().FocusCameraOnPortrait(2, 3, 0));
    EXPECT_EQ(Tasks(), tasks);
    ExpectRunning();
    Frames(3);
    ExpectReported();
    EXPECT_EQ(s.Portraits().SpeakerSlot(), 1);
    EXPECT_FLOAT_EQ(b.cameraX, 0);
}

TEST_F(PortraitEffectsTest, BadSlotsDoNothingAndTheEndReportKeepsTheCountSound) {
    AdvScene& s = StartStill();
    const int base = Tasks();
    for (std::int16_t slot : {std::int16_t{-1}, std::int16_t{4}, std::int16_t{200}}) {
        EXPECT_FALSE(s.Portraits().FadeInPortrait(slot, 5));
        EXPECT_FALSE(s.Portraits().FadeOutPortrait(slot, 5));
        EXPECT_FALSE(s.Portraits().StepPortraitAlpha(slot, 5, 5));
        EXPECT_FALSE(s.Portraits().StepPortraitScale(slot, 1, 1, 5));
        EXPECT_FALSE(s.Portraits().StepPortraitMove(slot, 1, 1, 5));
        EXPECT_FALSE(s.Portraits().DriftPortrait(slot, 1, 1, 5, 0));
        EXPECT_FALSE(s.Portraits().FocusCameraOnPortrait(slot, 5, 0));
    }
    EXPECT_EQ(Tasks(), base);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    EXPECT_FALSE(s.Background().CameraBusy());

    // With the effect wait off the script runs on; an effect's end leaves another wait alone.
    s.Interpreter().SetEffectWait(0);
    Timed(s.Portraits().FadeInPortrait(0, 2));
    EXPECT_EQ(s.Interpreter().TimedWait(), 0);
    s.Interpreter().WaitForTimer();  // a wait timer holds the script
    Frames(2);
    EXPECT_EQ(s.Interpreter().TimedWait(), 1);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);

    // A count that was reset meanwhile (a new script) does not go below 0.
    s.Interpreter().SetEffectWait(1);
    Timed(s.Portraits().FadeOutPortrait(0, 2));
    s.Interpreter().ResetPc();
    Frames(2);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
}

}  // namespace
