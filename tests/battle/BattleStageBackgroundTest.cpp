// The battle's stage background: its layers per stage, scrolling with wrap-around, fades,
// show / hide and bad stage numbers on the recording device; and one stage drawn by the GL
// device in a headless window, written to a PNG to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleStageBackground.h"
#include "devkit/lib/DemoData.h"
#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/GpuTypes.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/TestData.h"

namespace {

// Every stage picture of the demo set, made once for all tests.
std::map<int, std::vector<std::uint8_t>> StagePictures() {
    // Numbers for which the demo set returns no bytes are left out of the map, so a gap in the
    // range costs nothing.
    std::map<int, std::vector<std::uint8_t>> pictures;
    // The range starts at 294, the strip picture of stage 0 in the case table below, and takes in
    // NoPicture itself.
    for (int number = 294; number <= BattleStageBackground::NoPicture; ++number) {
        std::vector<std::uint8_t> png = devkit::DemoStagePicture(number);
        if (!png.empty()) pictures[number] = std::move(png);
    }
    return pictures;
}

// One vertex's texture coordinates, as UvsOf copies them out of a vertex buffer.
struct Uv {
    float u, v;
};

// The picture data is built once for the suite, while the drawing layer is started and stopped
// around each test. A test calls Start for a stage, steps it with Frames, then reads the nodes,
// the picture cache or the vertex buffers to see what the background did.
class StageBackgroundTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Boxes are recorded from here on, which lets TearDown check that a test raised none.
        host::RecordMessageBoxes(true);
        data_ = std::make_unique<TestData>(std::map<int, TestData::Solid>{}, StagePictures());
    }
    // The pointer is static, so it is released here rather than at program exit.
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        data_->Publish();
        // Drops boxes left from before this test, otherwise TearDown would count them against it.
        host::TakeRecordedBoxes();
        // Device() is virtual, so a derived fixture must have its device ready before it calls
        // this SetUp.
        StartDrawingLayer(Device());
    }
    void TearDown() override {
        StopDrawingLayer();
        EXPECT_TRUE(host::TakeRecordedBoxes().empty());
    }
    virtual host::gpu::Device* Device() { return &recorder_; }

    // Creates the background through its task id and keeps the pointer in background_. Node() and
    // NodeOf() read that pointer, so a test calls Start first, and a second Start points them at
    // the new background.
    BattleStageBackground& Start(std::int16_t stage) {
        const std::int16_t id = BattleStageBackground::CreateTask(stage);
        EXPECT_GE(id, 0);
        background_ = BattleStageBackground::FromTask(id);
        return *background_;
    }
    // One RunFrame steps the background and any fade tasks together, so n is also the number of
    // fade steps taken.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) taskScheduler.RunFrame();
    }
    // Slots as the tests use them: 0 and 1 are the strips, 2 to 4 the far layers, 5 to 8 the props
    // and 9 the sky. A prop slot the stage does not fill holds -1.
    std::int16_t Node(int slot) const { return background_->Node(slot); }
    DisplayNode* NodeOf(int slot) { return modelLayer.NodeFromId(Node(slot)); }
    // The archive picture a node shows.
    static int PictureOf(std::int16_t node) {
        // Goes from the node to its texture, from there to the texture's restore source, and from
        // that to the cache slot that knows the picture number. Without a slot the answer is -1,
        // which matches no expected picture.
        TextureSlot* source =
            pictureCache.SlotOf(pictureCache.GetRestoreSource(modelLayer.GetTexture(node)));
        return source ? source->picture : -1;
    }
    // Texture coordinates of a node's four vertices.
    static std::vector<Uv> UvsOf(std::int16_t node) {
        std::vector<Uv> uvs;
        const std::int16_t buffer = modelLayer.GetVertexBuffer(node);
        auto* v = static_cast<const char*>(meshManager.Lock(buffer));
        // A failed lock gives an empty list, so a size check of 4 tells it from real coordinates.
        if (!v) return uvs;
        for (int i = 0; i < 4; ++i) {
            float u, tv;
            // A vertex takes 24 bytes, with u at byte 16 and v at byte 20; vertex 2, for example,
            // has its u at byte 64. Copying with memcpy avoids reading floats through a char
            // pointer.
            std::memcpy(&u, v + i * 24 + 16, 4);
            std::memcpy(&tv, v + i * 24 + 20, 4);
            uvs.push_back({u, tv});
        }
        meshManager.Unlock(buffer);
        return uvs;
    }
    // Tasks that run a fade.
    static int FadeTasks() {
        int n = 0;
        // Fades are found by their task procedure, so the count covers the whole scheduler and not
        // just the fades of one background.
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (taskScheduler.ProcOf(id) == BattleStageBackgroundFadeTaskProc) ++n;
        return n;
    }
    // Counts from the last ClearRecord. A layer whose coordinates are rewritten locks its buffer
    // once, so the count tells how many layers an update wrote.
    int VertexLocks() const {
        int n = 0;
        for (const auto& call : recorder_.Calls())
            if (call.call == host::gpu::Call::LockVertexBuffer) ++n;
        return n;
    }

    static inline std::unique_ptr<TestData> data_;
    host::gpu::RecordingDevice recorder_;
    BattleStageBackground* background_ = nullptr;
};

// What one stage must build. Both strips share the picture in strip, far0 to far2 belong to slots
// 2 to 4, and props and positions run in parallel, entry i describing slot 5 + i. The mode decides
// which strip the props hang under.
struct StageCase {
    std::int16_t stage;
    int strip, far0, far1, far2, sky, mode;
    std::vector<int> props;
    std::vector<BattleStageBackground::PropPosition> positions;
};

TEST_F(StageBackgroundTest, EachStageBuildsItsLayersIntoTheTreeItsModeAsks) {
    const StageCase cases[] = {
        {0, 294, 295, 296, 297, 300, 1, {298, 299}, {{0, 0, -1}, {-700, 0, -1}}},
        {1, 301, 302, 303, 303, 304, 1, {}, {}},
        {2, 305, 306, 307, 308, 310, 2, {309}, {{0, 0, -128}}},
        {3, 311, 312, 313, 314, 315, 2, {}, {}},
        {29, 462, 462, 462, 462, 462, 2, {}, {}},
        {30, 436, 437, 438, 439, 442, 1, {440, 441}, {{0, 0, -1}, {-700, 0, -1}}},
        {34, 457, 458, 459, 460, 461, 2, {}, {}},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.stage);
        // The layer is restarted for each case, so the nodes checked below belong to this stage
        // and not to the one before.
        StopDrawingLayer();
        StartDrawingLayer(Device());
        BattleStageBackground& b = Start(c.stage);
        EXPECT_EQ(b.Stage(), c.stage);
        EXPECT_EQ(b.Brightness(), 255);
        EXPECT_EQ(b.PositionChanged(), 1) << "so the first update writes the coordinates";
        // The two strips show the same picture; they differ in the half of it their texture
        // coordinates pick.
        EXPECT_EQ(PictureOf(Node(0)), c.strip);
        EXPECT_EQ(PictureOf(Node(1)), c.strip);
        EXPECT_EQ(PictureOf(Node(2)), c.far0);
        EXPECT_EQ(PictureOf(Node(3)), c.far1);
        EXPECT_EQ(PictureOf(Node(4)), c.far2);
        EXPECT_EQ(PictureOf(Node(9)), c.sky);
        for (int i = 0; i < 4; ++i) {
            // Stage 2 has one prop, for example: slot 5 must show picture 309 and slots 6 to 8
            // must be -1.
            if (i < static_cast<int>(c.props.size())) {
                EXPECT_EQ(PictureOf(Node(5 + i)), c.props[i]);
                EXPECT_EQ(b.Prop(i).x, c.positions[i].x);
                EXPECT_EQ(b.Prop(i).z, c.positions[i].z);
                EXPECT_EQ(NodeOf(5 + i)->blendMode, 2);
            } else {
                EXPECT_EQ(Node(5 + i), -1) << "prop " << i;
            }
        }

        // The far layers: a chain under the 3D root, the two lower ones on the first's matrix.
        DisplayNode* root = modelLayer.NodeFromId(ModelLayer::Root3D);
        EXPECT_EQ(NodeOf(2)->parent, root);
        EXPECT_EQ(NodeOf(3)->parent, NodeOf(2));
        EXPECT_EQ(NodeOf(4)->parent, NodeOf(3));
        EXPECT_EQ(NodeOf(2)->matrixMode, 1);
        EXPECT_EQ(NodeOf(3)->matrixMode, 2);
        EXPECT_EQ(NodeOf(4)->matrixMode, 2);
        EXPECT_EQ(NodeOf(2)->background, 0);
        EXPECT_EQ(NodeOf(9)->parent, root);
        EXPECT_EQ(NodeOf(1)->parent, NodeOf(9));
        EXPECT_EQ(NodeOf(0)->parent, NodeOf(1));
        if (!c.props.empty()) {
            // In mode 2 the props are children of strip 0. In mode 1 they are children of strip 1,
            // which makes them siblings of strip 0, and there the order among the children
            // matters.
            DisplayNode* holder = c.mode == 2 ? NodeOf(0) : NodeOf(1);
            EXPECT_EQ(NodeOf(5)->parent, holder);
            // Mode 1 hangs the props before strip 0, so strip 0 draws over them.
            if (c.mode == 1) {
                EXPECT_EQ(NodeOf(1)->lastChild, NodeOf(0));
            }
        }
        EXPECT_EQ(NodeOf(0)->blendMode, 2);
        EXPECT_EQ(NodeOf(1)->blendMode, 2);
        EXPECT_EQ(NodeOf(9)->blendMode, 1);
        // Stage 3 lifts strip 1 by 200. Strip 0 is its child, so it carries -200 to cancel the
        // lift it inherits.
        const float stripY = c.stage == 3 ? 200.0f : 0.0f;
        EXPECT_EQ(NodeOf(1)->posY, stripY);
        EXPECT_EQ(NodeOf(0)->posY, -stripY);
        EXPECT_EQ(NodeOf(0)->posZ, -2);
        // Set up at the near places; the first update moves them to the stored transforms.
        EXPECT_EQ(NodeOf(2)->posZ, 160);
        EXPECT_EQ(NodeOf(9)->posZ, 256);
        Frames();
        EXPECT_EQ(NodeOf(2)->posZ, -224);
        EXPECT_EQ(NodeOf(2)->posY, -124);
        EXPECT_EQ(NodeOf(2)->rotX, 90);
        EXPECT_EQ(NodeOf(9)->posZ, 258);
        EXPECT_EQ(b.FrameCounter(), 1u);
    }
}

TEST_F(StageBackgroundTest, QuadsCarryTheirRectanglesAndTextureHalves) {
    Start(2);
    // The first update writes the texture coordinates, so the buffers are read after one frame.
    Frames();
    // Strip 0 the upper half of its picture, twice across; strip 1 the lower half.
    std::vector<Uv> s0 = UvsOf(Node(0)), s1 = UvsOf(Node(1)), far = UvsOf(Node(3)),
                    sky = UvsOf(Node(9));
    ASSERT_EQ(s0.size(), 4u);
    // Vertices 0 and 1 are the lower and upper end of one side, so v falls from the first to the
    // second. The strips use 0.001 to 0.5 and 0.501 to 0.999, two ranges that do not overlap.
    EXPECT_FLOAT_EQ(s0[0].v, 0.5f);
    EXPECT_FLOAT_EQ(s0[1].v, 0.001f);
    EXPECT_FLOAT_EQ(s0[2].u, 2.0f);
    EXPECT_FLOAT_EQ(s1[0].v, 0.999f);
    EXPECT_FLOAT_EQ(s1[1].v, 0.501f);
    // A far layer repeats its picture 14 times across, which is also why its coordinates scroll by
    // 14 times the strip position.
    EXPECT_FLOAT_EQ(far[2].u, 14.0f);
    EXPECT_FLOAT_EQ(far[0].v, 1.0f);
    EXPECT_FLOAT_EQ(sky[1].u, 0.01f);
    EXPECT_FLOAT_EQ(sky[1].v, 0.5f);
    // The sky's vertices carry no red.
    auto* v = static_cast<const char*>(meshManager.Lock(modelLayer.GetVertexBuffer(Node(9))));
    ASSERT_NE(v, nullptr);
    std::uint32_t colour;
    std::memcpy(&colour, v + 12, 4);
    float top;
    std::memcpy(&top, v + 24 + 4, 4);
    meshManager.Unlock(modelLayer.GetVertexBuffer(Node(9)));
    EXPECT_EQ(colour, 0xFF00FFFFu);
    EXPECT_EQ(top, 961.0f);
}

TEST_F(StageBackgroundTest, ScrollingMovesTheStripsAtTheirRatesAndWrapsAroundOne) {
    BattleStageBackground& b = Start(0);
    // Speeds are given in thousandths of a texture width per frame. 10 moves strip 0 by 0.01, and
    // strip 1 follows at four fifths of that, 0.008.
    b.SetScrollSpeed(10, 0);
    Frames();
    EXPECT_NEAR(b.Strip(0).u, 0.01f, 1e-6);
    EXPECT_NEAR(b.Strip(1).u, 0.008f, 1e-6);
    std::vector<Uv> s0 = UvsOf(Node(0)), s1 = UvsOf(Node(1)), far = UvsOf(Node(4));
    // A layer's coordinates are its position times its repeats: 0.01 x 2 = 0.02 for strip 0, 0.008
    // x 2 = 0.016 for strip 1 and 0.01 x 14 = 0.14 for the far layer.
    EXPECT_NEAR(s0[0].u, 0.02f, 1e-5);
    EXPECT_NEAR(s0[2].u, 2.02f, 1e-5);
    EXPECT_NEAR(s1[0].u, 0.016f, 1e-5);
    EXPECT_NEAR(far[0].u, 0.14f, 1e-5);
    EXPECT_NEAR(far[3].u, 14.14f, 1e-5);
    // The props move with strip 0, the one at -700 wrapping round to the right edge.
    EXPECT_NEAR(NodeOf(5)->posX, -19.2f, 1e-3);
    EXPECT_NEAR(NodeOf(6)->posX, -719.2f, 1e-3);
    Frames(25);  // u 0.26: prop 1 would be at -1199.2
    // After 26 frames the shift is 0.26 x 1920 = 499.2. That puts the prop at -1199.2, left of
    // -960, so it gains 1920 and stands at 720.8.
    EXPECT_NEAR(NodeOf(6)->posX, -1199.2f + 1920.0f, 1e-2);
    EXPECT_EQ(NodeOf(6)->posZ, -1);

    // Past one texture width the positions come back by one.
    b.SetScrollPosition(995, 0);
    EXPECT_NEAR(b.Strip(1).u, 0.796f, 1e-6);
    Frames();
    EXPECT_NEAR(b.Strip(0).u, 0.005f, 1e-5);
    EXPECT_NEAR(b.Strip(1).u, 0.804f, 1e-5);
    EXPECT_NEAR(UvsOf(Node(0))[0].u, 0.01f, 1e-4);

    // Scrolling the other way wraps too, so the props stay on the stage.
    b.SetScrollSpeed(-30, -10);
    // Ten frames at -0.03 take u from 0.005 to -0.295, which wraps to 0.705; v goes from 0 to -0.1
    // and wraps to 0.9.
    Frames(10);
    for (int i = 0; i < 2; ++i) {
        const auto& s = b.Strip(i);
        EXPECT_GE(s.u, 0.0f);
        EXPECT_LE(s.u, 1.0f);
        EXPECT_GE(s.v, 0.0f);
    }
    EXPECT_NEAR(b.Strip(0).u, 0.705f, 1e-4);
    EXPECT_NEAR(b.Strip(0).v, 0.9f, 1e-4);
    EXPECT_GE(NodeOf(5)->posX, -960.0f);
    EXPECT_LE(NodeOf(5)->posX, 960.0f);
}

TEST_F(StageBackgroundTest, AccelerationAddsToTheSpeedEveryFrame) {
    BattleStageBackground& b = Start(1);
    b.SetScrollAcceleration(2, 0);
    // The acceleration is added before the strip moves, so the three frames travel 0.002, 0.004
    // and 0.006, and the speed ends at 0.006.
    Frames(3);
    EXPECT_NEAR(b.SpeedX(), 0.006f, 1e-6);
    EXPECT_NEAR(b.Strip(0).u, 0.002f + 0.004f + 0.006f, 1e-6);
    // A speed grown past a width a frame still keeps the positions within one.
    b.SetScrollAcceleration(1000, 1000);
    // The acceleration is now a whole width per frame, so the speed passes 5 widths by the last
    // frame. Taking off a single width would no longer bring the position back into range.
    Frames(5);
    EXPECT_LE(b.Strip(0).u, 1.0f);
    EXPECT_LE(b.Strip(0).v, 1.0f);
    EXPECT_LE(b.Strip(1).u, 1.0f);
}

TEST_F(StageBackgroundTest, StillSceneryIsNotRewrittenAfterTheFirstFrame) {
    BattleStageBackground& b = Start(0);
    // Clears the locks made while the stage was built, leaving those of the updates to count.
    recorder_.ClearRecord();
    Frames();
    // Two strips and three far layers make five; neither the sky nor the props have their vertices
    // rewritten.
    EXPECT_EQ(VertexLocks(), 5) << "strips and far layers once";
    recorder_.ClearRecord();
    Frames(3);
    EXPECT_EQ(VertexLocks(), 0);
    b.SetScrollPosition(500, 250);
    // The first frame writes the new position and the second must add nothing, so the count stays
    // at 5 and not 10.
    Frames(2);
    EXPECT_EQ(VertexLocks(), 5) << "a new position is written once";
    EXPECT_NEAR(b.Strip(1).u, 0.4f, 1e-6);
    EXPECT_NEAR(b.Strip(1).v, 0.2f, 1e-6);
    EXPECT_NEAR(NodeOf(5)->posX, -960.0f, 1e-3) << "exactly -960 does not wrap";
}

TEST_F(StageBackgroundTest, FadeInFromBlackWithStep16ReachesFullOnItsSixteenthFrame) {
    BattleStageBackground& b = Start(0);
    // The first argument is the brightness step per frame, the second the most frames the fade may
    // run.
    b.FadeOut(255, 500);
    EXPECT_EQ(b.Fading(), 1);
    // The fade nodes now modulate by their colour: strips, sky, far layers and both props.
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 9}) EXPECT_EQ(NodeOf(slot)->colorOp, 3) << slot;
    // The first frame takes 255 down to exactly 0. Landing on the end does not finish the fade, so
    // a second frame is needed to store the result.
    Frames(2);
    EXPECT_EQ(b.Brightness(), 0);
    EXPECT_EQ(b.Fading(), 0);
    EXPECT_EQ(NodeOf(6)->red, 0);
    EXPECT_EQ(FadeTasks(), 0);

    b.FadeIn(16, 500);
    // 15 steps of 16 give 240. The sixteenth would give 256, which passes 255, so the fade holds
    // at 255 and ends in that same frame.
    Frames(15);
    EXPECT_EQ(b.Fading(), 1);
    EXPECT_EQ(NodeOf(9)->green, 240);
    EXPECT_EQ(b.Brightness(), 0) << "stored only when the fade ends";
    Frames();
    EXPECT_EQ(b.Fading(), 0);
    EXPECT_EQ(b.Brightness(), 255);
    EXPECT_EQ(FadeTasks(), 0);
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 9}) {
        // At full brightness the nodes return to colour operation 1, as no modulation is needed.
        EXPECT_EQ(NodeOf(slot)->colorOp, 1) << slot;
        EXPECT_EQ(NodeOf(slot)->blue, 255) << slot;
    }
}

TEST_F(StageBackgroundTest, AFadeStopsAtItsFrameLimit) {
    BattleStageBackground& b = Start(2);
    b.FadeOut(255, 500);
    Frames(2);
    // 16 frames of 8 reach 128, where the limit ends the fade. The brightness is stored as it
    // stands, and the nodes go on modulating because it is below 255.
    b.FadeIn(8, 16);
    Frames(16);
    EXPECT_EQ(b.Fading(), 0);
    EXPECT_EQ(b.Brightness(), 128);
    EXPECT_EQ(NodeOf(0)->red, 128);
    EXPECT_EQ(NodeOf(5)->red, 128) << "the stage's one prop";
    EXPECT_EQ(NodeOf(0)->colorOp, 3) << "still modulated";
    EXPECT_EQ(FadeTasks(), 0);
    // A fade-out with a step that lands on 0 goes black before it ends.
    b.FadeOut(16, 500);
    // From 128, eight steps of 16 land on 0 exactly, so the end comes one frame later, as with the
    // fade to black above.
    Frames(8);
    EXPECT_EQ(NodeOf(0)->red, 0);
    EXPECT_EQ(b.Fading(), 1);
    Frames();
    EXPECT_EQ(b.Fading(), 0);
    EXPECT_EQ(b.Brightness(), 0);
    // A fade-out that passes 0 leaves the stage black, not at its last step.
    b.FadeIn(255, 1);
    Frames();
    // The levels run 255, 155, 55 and then -45, which is held at 0.
    b.FadeOut(100, 500);
    Frames(3);
    EXPECT_EQ(b.Brightness(), 0);
    EXPECT_EQ(NodeOf(9)->green, 0);
    // A script's step against the direction stops at the end instead of wrapping the colour.
    b.FadeIn(-100, 5);
    Frames(5);
    EXPECT_EQ(b.Fading(), 0);
    EXPECT_EQ(b.Brightness(), 0);
    EXPECT_EQ(NodeOf(9)->green, 0);
    // A negative step makes this fade-out climb: 100, 200, then 300, which is held at 255.
    b.FadeOut(-100, 5);
    Frames(5);
    EXPECT_EQ(b.Brightness(), 255);
    EXPECT_EQ(NodeOf(0)->red, 255);
}

TEST_F(StageBackgroundTest, AFadeThatFindsTheFlagClearedKeepsItsBrightnessAndEnds) {
    BattleStageBackground& b = Start(1);
    b.FadeOut(255, 500);
    Frames(2);
    // Both fades run as tasks of their own, each counting its own level from 0, but they share the
    // background's one fading flag.
    b.FadeIn(8, 500);
    b.FadeIn(32, 500);
    Frames(8);  // the second fade reaches 255 on its 8th frame, the first stands at 64
    EXPECT_EQ(FadeTasks(), 1);
    EXPECT_EQ(b.Fading(), 0);
    // The first fade sees the flag already cleared. It takes no further step, stores its own 64
    // over the 255 of the second and ends.
    Frames();
    EXPECT_EQ(FadeTasks(), 0);
    EXPECT_EQ(b.Brightness(), 64);
}

TEST_F(StageBackgroundTest, AFadeWhoseBackgroundIsGoneEndsQuietly) {
    BattleStageBackground& b = Start(0);
    const std::int16_t task = b.TaskId();
    b.FadeIn(8, 500);
    // Removes the background while its fade is still due to run, so the fade task has to notice
    // that its target is gone. The test does not use b after this point.
    taskScheduler.RemoveAt(task);
    Frames();
    EXPECT_EQ(FadeTasks(), 0);
}

TEST_F(StageBackgroundTest, HideAndShowLeaveThePropsAlone) {
    BattleStageBackground& b = Start(30);
    b.Hide();
    // Only a node's own flag is compared. The props hang under strip 1 in this stage, yet their
    // flags must stay at 1.
    for (int slot : {0, 1, 2, 3, 4, 9}) EXPECT_EQ(NodeOf(slot)->visible, 0) << slot;
    EXPECT_EQ(NodeOf(5)->visible, 1);
    EXPECT_EQ(NodeOf(6)->visible, 1);
    b.Show();
    for (int slot : {0, 1, 2, 3, 4, 9}) EXPECT_EQ(NodeOf(slot)->visible, 1) << slot;
}

TEST_F(StageBackgroundTest, AStageOutsideTheTablesBuildsNothingAndItsControlsDoNoHarm) {
    // The tables end at stage 34, so -1 and 35 are the nearest numbers outside them; the other two
    // are the ends of the 16-bit range.
    for (std::int16_t stage :
         {std::int16_t{-1}, std::int16_t{35}, std::int16_t{32767}, std::int16_t{-32768}}) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(BattleStageBackground::Scenery(stage), nullptr);
        taskScheduler.RemoveAll();
        // The task and its object are still created for a bad number; only the nodes are missing.
        BattleStageBackground& b = Start(stage);
        for (int n = 0; n < BattleStageBackground::NodeCount; ++n) EXPECT_EQ(b.Node(n), -1);
        EXPECT_EQ(b.Setup(stage), -1);
        b.SetScrollSpeed(10, 10);
        b.Hide();
        b.Show();
        b.FadeOut(16, 500);
        // Without nodes the fade still keeps its level: 16 steps of 16 pass 0, so 20 frames are
        // enough for the stored brightness to become 0.
        Frames(20);
        EXPECT_EQ(b.Brightness(), 0);
        EXPECT_EQ(b.FrameCounter(), 20u);
    }
    EXPECT_EQ(modelLayer.NodeFromId(0)->used, 0) << "no node was made";
    EXPECT_EQ(BattleStageBackground::FromTask(-1), nullptr);
    EXPECT_EQ(BattleStageBackground::FromTask(999), nullptr);
}

// The same on the GL device in a headless window, drawn in the battle's viewport.
class StageBackgroundGl : public StageBackgroundTest {
  protected:
    // The window comes first, then the driver and its device, and the base SetUp last, because
    // that starts the drawing layer on the device from Device().
    void SetUp() override {
        ASSERT_TRUE(window_.Create("battle stage", 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        gl_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(gl_, nullptr);
        StageBackgroundTest::SetUp();
        // The model layer is global, so its hook is kept here and put back in TearDown for the
        // tests that follow.
        savedScene_ = modelLayer.hooks.currentScene;
        modelLayer.hooks.currentScene = [] { return std::int16_t{0}; };
    }
    void TearDown() override {
        modelLayer.hooks.currentScene = savedScene_;
        // Takes things down in reverse: the drawing layer stops while the device still exists, and
        // the device goes before its window.
        StageBackgroundTest::TearDown();
        gl_.reset();
        window_.Destroy();
    }
    host::gpu::Device* Device() override { return gl_.get(); }

    // Draws the present state without running any tasks, so a test calls Frames first when it
    // wants an update to show. The pixels stay in frame_ until the next Render.
    void Render(const char* png) {
        camera.ApplyShake();
        modelLayer.RenderFrame();
        // ReadBackBuffer gets a bare pointer, so the buffer must already have room for the 640 x
        // 480 pixels.
        frame_.assign(640 * 480, 0);
        renderDevice->ReadBackBuffer(frame_.data());
        WriteFramePng(TestPicturePath(std::string(png) + ".png"), 640, 480, frame_.data());
    }
    // The shift picks the channel: 16 for red, 8 for green, 0 for blue. Rows lie one after
    // another, 640 pixels each.
    int Channel(int x, int y, int shift) const {
        return (frame_[static_cast<size_t>(y) * 640 + x] >> shift) & 0xFF;
    }
    int Level(int x, int y) const {
        return Channel(x, y, 16) + Channel(x, y, 8) + Channel(x, y, 0);
    }
    // Mean of the three channels over a box.
    double MeanLevel(int x1, int y1, int x2, int y2) const {
        // x2 and y2 lie outside the box, and the box must not be empty, since the sum is divided
        // by its area. The result is between 0 and 255.
        double sum = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) sum += Level(x, y) / 3.0;
        return sum / ((x2 - x1) * (y2 - y1));
    }

    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> gl_;
    std::vector<std::uint32_t> frame_;
    // A plain function pointer, so a replacement lambda may not capture anything.
    std::int16_t (*savedScene_)() = nullptr;
};

TEST_F(StageBackgroundGl, AStageShowsSkyMountainsGroundAndProps) {
    BattleStageBackground& b = Start(0);
    Frames();
    Render("battle-stage-0");
    // Outside the battle's band the screen stays black; inside it the scenery fills it.
    EXPECT_LT(MeanLevel(0, 0, 640, 80), 1.0);
    EXPECT_LT(MeanLevel(0, 400, 640, 480), 1.0);
    EXPECT_GT(MeanLevel(0, 92, 640, 110), 40.0) << "the sky";
    EXPECT_GT(MeanLevel(0, 360, 640, 388), 20.0) << "the ground";

    // Looks down from above so that the low-lying far layers fill the part of the picture measured
    // next.
    camera.SetEye(0, 500, -900);
    camera.SetTarget(0, -124, 0);
    Render("battle-stage-0-above");
    EXPECT_GT(MeanLevel(0, 270, 640, 320), 20.0) << "the nearest ground layer";
    camera.Reset();
    Render("battle-stage-0");
    // A copy is needed because the next Render overwrites frame_.
    const std::vector<std::uint32_t> still = frame_;
    b.SetScrollSpeed(100, 0);
    Frames(2);
    Render("battle-stage-0-scrolled");
    int changed = 0;
    // Adds 1 for each pixel that differs in any channel.
    for (size_t i = 0; i < frame_.size(); ++i) changed += frame_[i] != still[i];
    EXPECT_GT(changed, 5000) << "the strips and the ground moved";

    b.SetScrollSpeed(0, 0);
    b.FadeOut(16, 8);
    // Eight steps of 16 leave 255 - 128 = 127, about half the brightness.
    Frames(8);
    Render("battle-stage-0-half-faded");
    EXPECT_LT(MeanLevel(0, 92, 640, 110), 0.6 * 255 / 3.0 + 40.0);
    b.FadeOut(255, 500);
    Frames(2);
    Render("battle-stage-0-faded");
    EXPECT_LT(MeanLevel(0, 88, 640, 392), 2.0) << "faded out, the stage is black";
}

TEST_F(StageBackgroundGl, AModeTwoPropStandsBeforeTheHills) {
    Start(2);
    Frames();
    Render("battle-stage-2");
    const std::uint32_t crown = frame_[198 * 640 + 320];
    // No frame runs between the two pictures, so the hidden prop is the only change that can alter
    // the pixel.
    modelLayer.Hide(Node(5));
    Render("battle-stage-2-without-prop");
    EXPECT_NE(frame_[198 * 640 + 320], crown) << "the tree's crown in the middle";
}

}  // namespace
