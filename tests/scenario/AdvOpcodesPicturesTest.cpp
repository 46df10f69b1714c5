// The story script's picture opcodes: operands translated (1-based slots, thousandths, colour
// bytes) and handed to the scene's presentation, on the recording device.
#include <functional>
#include <initializer_list>

#include "AdvSceneFixture.h"
#include "scenario/AdvOpcodeHandlers.h"

namespace {

// Fixture for calling single picture opcodes on a still scene and reading the result from the save
// block and display nodes, with no script bytes in between.
class AdvPicturesTest : public AdvSceneTest {
  protected:
    static void SetUpTestSuite() { SetUpData(true); }
    void TearDown() override {
        // gameState outlives a single test, and the read skip test leaves the skip on. It is
        // switched off here so that the next test's transitions are not cut short.
        gameState.SetReadSkip(0);
        AdvSceneTest::TearDown();
    }
    void Run(int opcode, std::initializer_list<int> operands) { RunOpcode(opcode, operands); }
};

struct PictureCase {
    const char* name;
    int opcode;
    // The list only refers to its numbers. They live as long as the table because the struct is a
    // plain aggregate initialised in place; with a constructor, or in a copy that outlives the
    // table, the list would dangle.
    std::initializer_list<int> operands;
    // Takes the scene as a parameter because the table is built before any scene is started, and
    // each case gets its own.
    std::function<void(AdvScene&)> expect;
};

TEST_F(AdvPicturesTest, OpcodesTranslateTheirOperands) {
    const PictureCase cases[] = {
        {"SET_PORTRAIT_SCALE",
         66,
         {1, 1500, 500},
         [](AdvScene& s) {
             // Slot 1 is index 0, and 1500 thousandths are 1.5.
             EXPECT_FLOAT_EQ(s.SaveBlock().portraitSlots[0].scaleX, 1.5f);
             EXPECT_FLOAT_EQ(s.SaveBlock().portraitSlots[0].scaleY, 0.5f);
         }},
        {"SET_ZOOM",
         63,
         {2000, 250},
         [](AdvScene& s) {
             EXPECT_FLOAT_EQ(s.SaveBlock().zoomX, 2.0f);
             EXPECT_FLOAT_EQ(s.SaveBlock().zoomY, 0.25f);
         }},
        {"ADD_ZOOM",
         64,
         {-500, 100},
         [](AdvScene& s) { EXPECT_FLOAT_EQ(s.SaveBlock().zoomX, 0.5f); }},
        {"CENTRE_CAMERA",
         83,
         {320, 240},
         [](AdvScene& s) {
             // The middle of the 640 by 480 screen needs no shift, so 320 and 240 become a request
             // of 0 and 0.
             EXPECT_EQ(s.SaveBlock().cameraRequestX, 0);
             EXPECT_EQ(s.SaveBlock().cameraRequestY, 0);
         }},
        {"SET_CAMERA",
         82,
         {100, 50},
         [](AdvScene& s) {
             EXPECT_EQ(s.SaveBlock().cameraX, 100);
             EXPECT_EQ(s.SaveBlock().cameraY, 50);
         }},
        {"SET_SCENE_OFFSET",
         37,
         {12, -8},
         [](AdvScene& s) { EXPECT_EQ(s.SaveBlock().sceneOffsetY, -8); }},
        {"TINT_BACKGROUND (low bytes)",
         50,
         {0x1ff, 2, 0x103},
         [](AdvScene& s) {
             // Only the low byte of each operand counts: 0x1ff gives 0xff, or 255, and 0x103 gives
             // 3. A clamp would have made the last one 255.
             const std::uint8_t* t = s.SaveBlock().backgroundTint;
             EXPECT_EQ(t[0], 255);
             EXPECT_EQ(t[1], 2);
             EXPECT_EQ(t[2], 3);
             // The tint must reach the displayed layer as well as the record.
             EXPECT_EQ(Node(s.Background().MainLayer()).red, 255);
             EXPECT_EQ(Node(s.Background().MainLayer()).green, 2);
         }},
        {"TINT_ALL",
         49,
         {10, 20, 30},
         [](AdvScene& s) {
             // One opcode colours the background and the portraits alike, so a different channel
             // is sampled from each: the third is 30, the second 20.
             EXPECT_EQ(s.SaveBlock().backgroundTint[2], 30);
             EXPECT_EQ(s.SaveBlock().portraitSlots[0].tint[1], 20);
         }},
        {"SET_SHEAR", 55, {1}, [](AdvScene& s) { EXPECT_EQ(s.SaveBlock().shear, 1); }},
        {"SET_CHARACTER on plate 16",
         5,
         {16, 2},
         [](AdvScene& s) { EXPECT_EQ(s.SaveBlock().portraitSlots[15].character, 2); }},
        {"SET_PORTRAIT_POSITION",
         17,
         {2, 30, 40},
         [](AdvScene& s) {
             EXPECT_EQ(s.SaveBlock().portraitSlots[1].x, 30);
             EXPECT_EQ(s.SaveBlock().portraitSlots[1].y, 40);
         }},
        {"SET_PORTRAIT_ALPHA (low byte)",
         74,
         {4, 0x180},
         [](AdvScene& s) { EXPECT_EQ(s.SaveBlock().portraitSlots[3].alpha, 0x80); }},
        {"SET_PORTRAIT_ROTATION",
         68,
         {1, 45},
         [](AdvScene& s) { EXPECT_FLOAT_EQ(s.SaveBlock().portraitSlots[0].rotation, 45); }},
        {"SHOW_PORTRAIT",
         8,
         {3},
         [](AdvScene& s) { EXPECT_EQ(s.SaveBlock().portraitSlots[2].shown, 1); }},
        {"SET_COLOR_OPERATION picture",
         60,
         {0, 1},
         [](AdvScene& s) { EXPECT_EQ(Node(s.Background().MainLayer()).colorOp, 7); }},
        {"SET_COLOR_OPERATION portrait",
         60,
         {2, 0},
         [](AdvScene& s) { EXPECT_EQ(Node(s.SaveBlock().portraitSlots[1].mainNode).colorOp, 3); }},
        {"SHOW_BACKGROUND",
         7,
         {1},
         [](AdvScene& s) {
             // Backgrounds and event pictures share this number field, and the flag beside it
             // tells them apart. Unlike slots, the number is stored as given.
             EXPECT_EQ(s.SaveBlock().backgroundNumber, 1);
             EXPECT_EQ(s.SaveBlock().isEventPicture, 0);
         }},
        {"SET_GHOSTS", 78, {1}, [](AdvScene& s) { EXPECT_EQ(s.SaveBlock().sceneGhost, 1); }},
        {"SET_GHOST_OFFSET",
         79,
         {5, 7},
         [](AdvScene& s) { EXPECT_FLOAT_EQ(s.SaveBlock().ghostOffsetY, 7); }},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case keeps results independent of table order. ADD_ZOOM expects 1
        // - 0.5 = 0.5; on the zoom of 2 left by SET_ZOOM it would get 1.5.
        AdvScene& s = StartStill();
        Run(c.opcode, c.operands);
        c.expect(s);
        // None of these holds the script or counts an effect.
        EXPECT_EQ(s.Interpreter().State(), AdvRun);
        EXPECT_EQ(s.Interpreter().EffectCount(), 0);
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
        EndRun();
        NewRun();
    }
}

// Slot operands come from scripts: one outside the slots changes nothing and reads nothing
// outside them.
TEST_F(AdvPicturesTest, SlotsOutsideTheirRangeAreIgnored) {
    AdvScene& s = StartStill();
    // This has to be a copy: a reference would follow the live block, and the comparison below
    // would always succeed.
    const AdvSaveBlock before = s.SaveBlock();
    const std::int16_t speaker = s.Portraits().SpeakerSlot();
    // Plate 16 is accepted in the table above, so 17 is the first number past the end, and 0 is
    // the one just below slot 1.
    Run(5, {17, 2});
    Run(5, {0, 2});
    Run(14, {-3});
    Run(6, {5, 1});
    Run(8, {0});
    Run(17, {5, 1, 1});
    Run(66, {-1, 2000, 2000});
    // Here 0 means the background picture, so it cannot serve as a bad slot; 5 lies past the
    // portraits.
    Run(60, {5, 1});
    Run(84, {9, 1});
    Run(10, {5, 10});  // a timed one: nothing to wait for
    // Comparing all the slots byte for byte also catches a bad number that lands in some other
    // slot.
    EXPECT_EQ(std::memcmp(&before.portraitSlots, &s.SaveBlock().portraitSlots,
                          sizeof before.portraitSlots),
              0);
    EXPECT_EQ(s.Portraits().SpeakerSlot(), speaker);
    EXPECT_EQ(s.Interpreter().State(), AdvRun);
    // A refused fade must not be counted, or a later WAIT_EFFECTS would wait for an effect that
    // never ends.
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AdvPicturesTest, ReadSkipShowsTransitionPicturesAtOnce) {
    AdvScene& s = StartStill();
    gameState.SetReadSkip(1);
    Run(59, {1, 7, 30, 0, 0, 0, 0});  // CROSSFADE to event picture 7
    // No Frame() comes before these checks: under read skip the picture changes within the opcode
    // call itself.
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 7);
    EXPECT_EQ(s.SaveBlock().isEventPicture, 1);
    EXPECT_EQ(s.Interpreter().State(), AdvRun);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    // WIPE has one more operand in front, so its picture number comes third, where the other two
    // have it second.
    Run(87, {0, 0, 3, 30, 0, 0, 0, 0});  // WIPE to background 3
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 3);
    EXPECT_EQ(s.SaveBlock().isEventPicture, 0);
    Run(89, {1, 4, 30, 0, 0, 0, 0});  // CLOCK_WIPE
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 4);
    EXPECT_EQ(s.Interpreter().State(), AdvRun);

    // The wipes to black fade the picture out in one frame, still as a timed effect.
    Run(88, {40});
    // The record says black as soon as the opcode runs, although the picture itself only
    // disappears with the next frame.
    EXPECT_EQ(s.SaveBlock().blackedOut, 1);
    EXPECT_EQ(s.Interpreter().State(), AdvTimedWait);
    Frame();
    EXPECT_EQ(s.Interpreter().TimedWait(), 0);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    EXPECT_EQ(modelLayer.GetAlpha(s.Background().MainLayer()), 0);
}

TEST_F(AdvPicturesTest, WithoutEffectWaitTheScriptRunsOnUntilItWaitsForEffects) {
    AdvScene& s = StartStill();
    AdvInterpreter& in = s.Interpreter();
    Run(23, {0});          // SET_EFFECT_WAIT 0
    Run(10, {1, 4});       // FADE_IN_PORTRAIT
    // Two steps of 10 thousandths, which is why the zoom ends at 1 + 2 x 0.01 = 1.02.
    Run(77, {10, 10, 2});  // STEP_ZOOM
    EXPECT_EQ(in.State(), AdvRun);
    // Both effects are counted even though neither holds the script; WAIT_EFFECTS relies on this
    // count.
    EXPECT_EQ(in.EffectCount(), 2);
    Run(34, {});  // WAIT_EFFECTS
    EXPECT_EQ(in.State(), AdvEffectsWait);
    // After three frames the two-frame zoom is over but the four-frame fade is not, so one effect
    // still holds the script. The wait is for all of them, not the first to finish.
    Frames(3);
    in.StepScript();
    EXPECT_EQ(in.State(), AdvEffectsWait);
    Frame();
    in.StepScript();
    EXPECT_EQ(in.State(), AdvRun);
    EXPECT_FLOAT_EQ(s.SaveBlock().zoomX, 1.02f);
    EXPECT_EQ(in.EffectCount(), 0);
}

}  // namespace
