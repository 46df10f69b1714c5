// The story scene's picture layer, view, portraits and name plates.
#include "AdvSceneFixture.h"

namespace {

// In screen pixels this only absorbs float rounding. In texture coordinates one texel of a
// 1024-pixel texture is about 0.00098, so an error of a single texel still fails.
constexpr float Eps = 1e-4f;

// Runs the scene with the large presentation pictures loaded, and checks the main layer through
// its screen quad rather than through the scene's own numbers.
class AdvScenePresentationTest : public AdvSceneTest {
  protected:
    // Hides the base class's version, which GoogleTest finds by name. Without it the suite would
    // have no background, expression or name plate pictures. The inherited TearDownTestSuite still
    // frees the data.
    static void SetUpTestSuite() { SetUpData(true); }
    // Unlike StartStill, this leaves the scene at the start of its script with no frame run. Tests
    // that never call Frame therefore see the starting state plus their own calls.
    AdvScene& StartScene() {
        // One line of text, then END_SCRIPT, so the scene has a message to stand on when frames
        // are run.
        archive.scripts[1] = ScriptBytes().Rec(0).Line(Sjis("あ"), 1).Rec(33).bytes;
        return Start(1);
    }
    // The main layer's corners: vertex 0 bottom-left, 3 top-right.
    void ExpectMainLayer(float x0, float y0, float u0, float v0, float x3, float y3, float u3,
                         float v3) {
        // Screen y grows downwards, so the bottom-left vertex has the larger y and also the larger
        // v.
        const auto bl = Vertex(scene->Background().MainLayer(), 0);
        const auto tr = Vertex(scene->Background().MainLayer(), 3);
        EXPECT_NEAR(bl[0], x0, Eps);
        EXPECT_NEAR(bl[1], y0, Eps);
        EXPECT_NEAR(bl[2], u0, Eps);
        EXPECT_NEAR(bl[3], v0, Eps);
        EXPECT_NEAR(tr[0], x3, Eps);
        EXPECT_NEAR(tr[1], y3, Eps);
        EXPECT_NEAR(tr[2], u3, Eps);
        EXPECT_NEAR(tr[3], v3, Eps);
    }
};

// The solid colours SetUpData gives the pictures: red is background 1, green and yellow are
// expressions 0 and 1 of character 2, cyan and magenta its two halves, white its name plate. A
// pixel's colour thus tells which picture was loaded.
constexpr std::uint32_t Red = 0xFFFF0000u, Green = 0xFF00FF00u, Yellow = 0xFFFFFF00u,
                        Cyan = 0xFF00FFFFu, Magenta = 0xFFFF00FFu, White = 0xFFFFFFFFu;

}  // namespace

TEST_F(AdvScenePresentationTest, CameraIsClampedToTheBackgroundButNotOnEventPictures) {
    AdvScene& s = StartScene();
    const AdvSaveBlock& b = s.SaveBlock();
    // The scene starts with the camera at (0, 44).
    EXPECT_EQ(b.cameraX, 0);
    EXPECT_EQ(b.cameraY, 44);
    s.Background().SetCamera(500, -20);
    // The background is 1024 x 1024 and the view 640 x 480, so x ends at 1024 - 640 = 384 and y at
    // 1024 - 480 = 544.
    EXPECT_EQ(b.cameraX, 384);
    EXPECT_EQ(b.cameraY, 0);
    // The request is clamped along with the camera, so the excess is not kept for a later move.
    EXPECT_EQ(b.cameraRequestX, 384);
    EXPECT_EQ(b.cameraRequestY, 0);
    s.Background().SetCamera(100, 600);
    EXPECT_EQ(b.cameraY, 544);
    EXPECT_EQ(b.cameraRequestY, 544);

    // The scene offset moves the view; the request is rewritten relative to it.
    s.Background().SetSceneOffset(100, 0);
    // The view would be at -150 + 100 = -50 and is clamped to 0. The request that gives 0 under
    // this offset is 0 - 100 = -100.
    s.Background().SetCamera(-150, 0);
    EXPECT_EQ(b.cameraX, 0);
    EXPECT_EQ(b.cameraRequestX, -100);
    s.Background().SetSceneOffset(0, 0);

    // Showing an event picture also marks it as seen and sets isEventPicture. The camera then
    // takes the same (500, -20) that was clamped above just as it is.
    s.Background().ShowEventPicture(0, 1);
    EXPECT_EQ(gameState.EventPictureSeen(0), 1);
    EXPECT_EQ(b.isEventPicture, 1);
    s.Background().SetCamera(500, -20);
    EXPECT_EQ(b.cameraX, 500);
    EXPECT_EQ(b.cameraY, -20);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AdvScenePresentationTest, ViewMapsZoomInsetsAndShearOntoTheTexture) {
    AdvScene& s = StartScene();
    // The size of one texel in texture coordinates, so the expected values below can be read as
    // texture pixels.
    const float k = 1.0f / 1024;
    // Camera (0, 44), zoom 1: texture pixels 0..640 x 44..524 over the whole screen.
    ExpectMainLayer(-0.5f, 479.5f, 0, 524 * k, 639.5f, -0.5f, 640 * k, 44 * k);
    s.Background().SetCamera(0, 0);
    // Zoom 2 shows half the width and height around the middle of the view: 320 x 240 texels, x
    // from 160 to 480 and y from 120 to 360.
    s.Background().SetZoom(2, 2);
    ExpectMainLayer(-0.5f, 479.5f, 160 * k, 360 * k, 639.5f, -0.5f, 480 * k, 120 * k);
    s.Background().SetZoom(1, 1);
    s.Background().SetInsets(32, 0, 32, 0);
    // Cropped on both sides, not scaled.
    ExpectMainLayer(31.5f, 479.5f, 32 * k, 480 * k, 607.5f, -0.5f, 608 * k, 0);
    s.Background().SetInsets(0, 0, 0, 0);
    s.Background().SetShear(1);
    s.Background().SetCamera(384, 0);
    // The shear grows with the camera's distance from the middle of its range, 384 / 2 = 192. Here
    // it is (384 - 192) / 8 = 24 texels, so the bottom edge runs from v 456 on the left to 504 on
    // the right.
    const float shear = (384.0f - 192) / 8 / 1024;
    const auto bl = Vertex(s.Background().MainLayer(), 0),
               br = Vertex(s.Background().MainLayer(), 2);
    EXPECT_NEAR(bl[3], 480 * k - shear, Eps);
    EXPECT_NEAR(br[3], 480 * k + shear, Eps);
    s.Background().ResetBackgroundCorners();
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 3)[0], 639.5f, Eps);
}

TEST_F(AdvScenePresentationTest, BackgroundsLoadIntoTheMainTextureAndTheReadSkipOnlyRecords) {
    AdvScene& s = StartScene();
    s.Background().ShowBackground(1);
    // A point outside the 640 x 480 view, to show that the whole texture is filled and not just
    // the visible part.
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 700, 900), Red);
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 1);
    s.Background().ShowBackground(-1);
    // The mask drops the alpha byte, so only the colour has to be black.
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 700, 900) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(s.SaveBlock().backgroundNumber, -1);

    s.Interpreter().BeginReadSkip();
    ASSERT_EQ(gameState.ReadSkip(), 1);
    s.Background().ShowBackground(1);
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 1);
    // Still black from the -1 above: during the read skip only the number changed, and the texture
    // was not touched.
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 0, 0) & 0x00FFFFFFu, 0u);
    s.Interpreter().EndReadSkip();  // the recorded background is shown now
    EXPECT_EQ(gameState.ReadSkip(), 0);
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 0, 0), Red);

    // A number outside the table shows black instead of reading past it.
    s.Background().ShowBackground(500);
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 0, 0) & 0x00FFFFFFu, 0u);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AdvScenePresentationTest, PortraitsStandWithParallaxLiftAndDepth) {
    AdvScene& s = StartScene();
    // This points into the live save block, so the checks below see each change without fetching
    // the slots again.
    const PortraitSlot* slots = s.SaveBlock().portraitSlots;
    // Slots 0..3 start at x -64, 96, 240, 400, y 80, seen from camera (0, 44).
    const float startX[4] = {-128, 192, 480, 800};
    // At depth 0 a world pixel is 2 screen pixels across and 1.5 down, measured from the camera.
    // Slot 1 stands at (96 - 0) x 2 = 192, and every slot at (80 - 44) x 1.5 = 54.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Node(slots[i].mainNode).posX, startX[i]) << i;
        EXPECT_EQ(Node(slots[i].mainNode).posY, 54) << i;
        EXPECT_EQ(Node(slots[i].mainNode).visible, 0) << i;
    }
    // A new depth shows only at the next camera update.
    s.Portraits().SetPortraitDepth(0, 2);
    EXPECT_EQ(Node(slots[0].mainNode).posX, -128);
    // A move by nothing recomputes the nodes. At depth 2 the factors are 3 across and 2.1 down,
    // giving x -192 and y 75.6.
    s.Background().MoveCamera(0, 0);
    EXPECT_NEAR(Node(slots[0].mainNode).posX, -64 * 3.0f, Eps);
    EXPECT_NEAR(Node(slots[0].mainNode).posY, 36 * 2.1f, 1e-3);
    s.Portraits().SetPortraitDepth(0, 0);
    s.Portraits().SetPortraitHeight(0, 320);  // lifted by 512 world pixels
    s.Background().MoveCamera(0, 0);
    // Height 160 has no lift; each unit above it lifts by 3.2 world pixels, so 320 gives 160 x 3.2
    // = 512. The lift is taken off before the 1.5 scale.
    EXPECT_NEAR(Node(slots[0].mainNode).posY, (80 - 44 - 512) * 1.5f, Eps);
    s.Portraits().SetPortraitHeight(0, 160);

    // Placing in depth is the inverse of the mapping.
    s.Portraits().PlacePortraitInDepth(1, 300, 150);
    // The arguments are screen positions: x is 300 / 2 + 0 = 150 and y is 150 / 1.5 + 44 = 144,
    // with the camera at (0, 44).
    EXPECT_EQ(slots[1].x, 150);
    EXPECT_EQ(slots[1].y, 144);
    EXPECT_NEAR(Node(slots[1].mainNode).posX, 300, Eps);
    EXPECT_NEAR(Node(slots[1].mainNode).posY, 150, Eps);

    // The scene offset carries the portraits with it.
    s.Background().SetSceneOffset(10, 0);
    EXPECT_EQ(slots[1].x, 160);
    s.Portraits().SetPortraitPosition(2, 0, 0);
    // Positions are given relative to the scene offset and stored with it added, so placing at 0
    // stores 10.
    EXPECT_EQ(slots[2].x, 10);
}

TEST_F(AdvScenePresentationTest, ExpressionsFitIntoTheSlotTextureAndWaitForTheSkipToEnd) {
    AdvScene& s = StartScene();
    const PortraitSlot* slots = s.SaveBlock().portraitSlots;
    // No character: nothing to show.
    s.Portraits().SetPortraitExpression(1, 1);
    EXPECT_EQ(slots[1].expression, 0);

    s.Portraits().SetPortraitCharacter(0, 2);
    EXPECT_EQ(slots[0].height, 160);
    s.Portraits().SetPortraitExpression(0, 0);
    // A 400 x 480 picture sits in the top-left corner, its last column and row left out.
    EXPECT_EQ(Pixel(slots[0].texture, 398, 10), Green);
    EXPECT_EQ(Pixel(slots[0].texture, 399, 10) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(Pixel(slots[0].texture, 10, 478), Green);
    EXPECT_EQ(Pixel(slots[0].texture, 10, 479) & 0x00FFFFFFu, 0u);

    s.Interpreter().BeginReadSkip();
    ASSERT_EQ(gameState.ReadSkip(), 1);
    s.Portraits().SetPortraitExpression(0, 1);
    EXPECT_EQ(slots[0].expression, 1);
    // The new expression number is recorded, but the texture keeps the old green picture until the
    // skip ends.
    EXPECT_EQ(Pixel(slots[0].texture, 10, 10), Green);
    s.Interpreter().EndReadSkip();
    EXPECT_EQ(Pixel(slots[0].texture, 10, 10), Yellow);
    // A picture as large as the texture fills it to the last pixel; the column and row left out
    // above concern the smaller one.
    EXPECT_EQ(Pixel(slots[0].texture, 511, 511), Yellow);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AdvScenePresentationTest, GhostCopiesAndTwoPictureMode) {
    AdvScene& s = StartScene();
    const PortraitSlot* slots = s.SaveBlock().portraitSlots;
    s.Portraits().ShowPortrait(0, 1);
    s.Portraits().SetPortraitGhost(0, 1);
    s.Portraits().SetPortraitAlpha(0, 200);
    EXPECT_EQ(Node(slots[0].mainNode).alpha, 200);
    // The ghost gets half the portrait's alpha: 200 / 2 = 100.
    EXPECT_EQ(Node(slots[0].ghostNode).alpha, 100);
    EXPECT_EQ(Node(slots[0].ghostNode).visible, 1);
    s.Portraits().SetPortraitGhostOffset(0, 4, 2);
    // The ghost offset is in screen pixels. It is not doubled as a world distance would be at
    // depth 0.
    EXPECT_NEAR(Node(slots[0].ghostNode).posX - Node(slots[0].mainNode).posX, 4, Eps);
    s.Portraits().SetPortraitGhost(0, 0);
    EXPECT_EQ(Node(slots[0].ghostNode).visible, 0);

    // Slot 0 borrows slot 2's texture for its right half.
    s.Portraits().SetSecondHalf(0, 1, -1);
    EXPECT_EQ(slots[0].secondTexture, slots[2].texture);
    EXPECT_EQ(modelLayer.GetTexture(slots[0].secondNode), slots[2].texture);
    EXPECT_EQ(Node(slots[0].secondNode).visible, 1);
    s.Portraits().SetPortraitCharacter(0, 2);
    s.Portraits().SetPortraitExpression(0, 0);
    EXPECT_EQ(Pixel(slots[0].texture, 10, 10), Cyan);
    // In two-picture mode one expression call loads both halves, the right one into the borrowed
    // texture. Slot 2 cannot hold a picture of its own there at the same time.
    EXPECT_EQ(Pixel(slots[2].texture, 10, 10), Magenta);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AdvScenePresentationTest, NamePlatesLoadIntoTheirBandAndSlideIn) {
    AdvScene& s = StartScene();
    const PortraitSlot* slots = s.SaveBlock().portraitSlots;
    s.Portraits().SetPortraitCharacter(5, 2);  // texture 1, band 1
    // Plates are 64 pixels high, so band 1 starts at row 64. Row 10 belongs to band 0 and must
    // stay untouched. The plate is held in two textures, and both are checked.
    EXPECT_EQ(Pixel(s.Portraits().PlateVideoTexture(1), 10, 64 + 10), White);
    EXPECT_EQ(Pixel(s.Portraits().PlateVideoTexture(1), 10, 10) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(Pixel(s.Portraits().PlateTexture(1), 10, 64 + 10), White);

    // ShowNamePlate takes no slot and acts on the selected speaker, so the speaker has to be
    // chosen first.
    s.Portraits().SelectSpeaker(5);
    s.Portraits().ShowNamePlate();
    EXPECT_EQ(Node(slots[5].plateNode).visible, 1);
    EXPECT_EQ(slots[5].plateShown, 1);
    EXPECT_EQ(Node(slots[5].plateNode).posX, -208);
    Frames(3);
    // A second slide replaces the first and still ends at rest.
    s.Portraits().ShowNamePlate();
    EXPECT_EQ(Node(slots[5].plateNode).posX, -208);
    // The restarted slide takes 13 steps for its 208 pixels, 16 a step on average. After 12 it
    // still runs, and the next one ends it at 0.
    Frames(12);
    EXPECT_EQ(s.Portraits().PlateSlideRunning(), 1);
    Frame();
    EXPECT_EQ(s.Portraits().PlateSlideRunning(), 0);
    EXPECT_EQ(Node(slots[5].plateNode).posX, 0);
    EXPECT_EQ(Node(slots[5].plateNode).posY, 366);

    // Shown plates go with the message frame when it slides out and back in.
    ASSERT_TRUE(s.MessageFrame().SlideIn());
    Frames(15);
    ASSERT_TRUE(s.Interpreter().WindowShown());
    ASSERT_TRUE(s.MessageFrame().SlideOut());
    Frames(15);
    EXPECT_EQ(s.Interpreter().WindowShown(), 0);
    // Together with the message frame the plate goes out to -270, further than the -208 its own
    // slide starts from, and comes back by 32 in the first step.
    EXPECT_EQ(Node(slots[5].plateNode).posX, -270);
    ASSERT_TRUE(s.MessageFrame().SlideIn());
    Frame();
    EXPECT_EQ(Node(slots[5].plateNode).posX, -270 + 32);
    Frames(14);
    EXPECT_EQ(Node(slots[5].plateNode).posX, 0);

    s.Portraits().HideNamePlates();
    EXPECT_EQ(Node(slots[5].plateNode).visible, 0);
    EXPECT_EQ(s.Portraits().NamePlateShown(), 0);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AdvScenePresentationTest, ASceneBackFromTheOptionsScreenIsRebuiltFromItsBlock) {
    {
        // The inner block ends this reference before EndRun takes the scene's drawing layer down;
        // the scene further below is a new one.
        AdvScene& s = StartScene();
        Frames(40);  // the first message is up
        s.Background().ShowBackground(1);
        s.Portraits().SetPortraitCharacter(0, 2);
        s.Portraits().SetPortraitExpression(0, 1);
        s.Portraits().ShowPortrait(0, 1);
        s.Portraits().SetPortraitPosition(0, 10, 20);
        s.Background().SetCamera(100, 50);
        s.Portraits().SelectSpeaker(0);
        s.Portraits().ShowNamePlate();
        ASSERT_EQ(s.SaveBlock().textBlockCounter, 1);
        gameState.StoreAdvSaveBlock(&s.SaveBlock());
    }
    EXPECT_EQ(gameState.ResumeTextBlock(), 1);
    EndRun();
    NewRun();
    // NewRun has cleared both the resume value and the scripts, so both are set again. The stored
    // save block survives, and the new scene takes it.
    gameState.SetResumeTextBlock(1);
    archive.scripts[1] = ScriptBytes().Rec(0).Line(Sjis("あ"), 1).Rec(33).bytes;
    AdvScene& s = Start(1);
    Frame();
    const PortraitSlot& p = s.SaveBlock().portraitSlots[0];
    EXPECT_EQ(gameState.HasPendingAdvSaveBlock(), 0);
    EXPECT_EQ(s.Interpreter().Resumed(), 1);
    EXPECT_EQ(s.Interpreter().WithoutBacklog(), 1);
    EXPECT_EQ(s.Interpreter().TextBlock(), 0);
    EXPECT_EQ(s.SaveBlock().backgroundNumber, 1);
    EXPECT_EQ(Pixel(s.Background().MainTexture(), 0, 0), Red);
    EXPECT_EQ(s.SaveBlock().cameraRequestX, 100);
    EXPECT_EQ(s.SaveBlock().cameraY, 50);
    EXPECT_EQ(p.character, 2);
    EXPECT_EQ(p.expression, 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(Node(p.mainNode).visible, 1);
    // The textures were set up afresh, so this colour shows the picture was loaded again from the
    // recorded character and expression numbers.
    EXPECT_EQ(Pixel(p.texture, 10, 10), Yellow);
    EXPECT_EQ(Node(p.plateNode).visible, 1);
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    // gameState outlives the test and EndRun does not reset this value, so it is put back here.
    gameState.SetResumeTextBlock(0);
}

// These lookups are static and need neither a scene nor a device. -1 means no picture, while 0 is
// a valid number. The rows include both sides of a table's end, such as backgrounds 117 and 118.
TEST(AdvSceneTables, PicturesByNumber) {
    struct Case {
        std::int16_t got, want;
    } cases[] = {
        {AdvBackground::BackgroundPicture(0), 0},
        {AdvBackground::BackgroundPicture(37), 1},
        {AdvBackground::BackgroundPicture(71), 56},
        {AdvBackground::BackgroundPicture(117), 111},
        {AdvBackground::BackgroundPicture(118), -1},
        {AdvBackground::BackgroundPicture(-1), -1},
        {AdvPortraits::ExpressionPicture(2, 2), 4078},
        {AdvPortraits::ExpressionPicture(39, 3), 4079},
        {AdvPortraits::ExpressionPicture(1, 50), 0},
        {AdvPortraits::ExpressionPicture(0, 0), -1},
        {AdvPortraits::ExpressionPicture(44, 0), -1},
        {AdvPortraits::ExpressionPicture(23, 1), 4320},
        {AdvPortraits::ExpressionPicture(53, 2), 4456},
        {AdvPortraits::ExpressionPicture(2, 224), -1},
        {AdvPortraits::ExpressionPicture(59, 0), -1},
        {AdvPortraits::TwoPictureHalf(2, 1, 0), 4190},
        {AdvPortraits::TwoPictureHalf(58, 0, 1), 5445},
        {AdvPortraits::TwoPictureHalf(3, 0, 0), -1},
        {AdvPortraits::TwoPictureHalf(15, 1, 0), -1},
        {AdvPortraits::NamePlatePicture(1), 8210},
        {AdvPortraits::NamePlatePicture(25), 8265},
        {AdvPortraits::NamePlatePicture(36), 8240},
        {AdvPortraits::NamePlatePicture(54), 8257},
        {AdvPortraits::NamePlatePicture(58), 8312},
        {AdvPortraits::NamePlatePicture(110), 8227},
        {AdvPortraits::NamePlatePicture(0), -1},
        {AdvPortraits::NamePlatePicture(111), -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
}
