// The strategy map's whole-view services on the recording device: the forty-frame view toggle,
// screen points projected onto the map and back in both views, the map point under the mouse,
// the brightness ramp, the message frame's pieces and the portrait quads of the scene start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "MapTask.h"
#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "game/GameState.h"
#include "host/gpu/GpuMath.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "scenario/MapScriptRunner.h"
#include "screens/StrategyMapScene.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"
#include "support/TestData.h"

namespace {

// Checks how the strategy map moves between screen, camera and map, and how it tints, frames and
// sets up its view, by reading nodes, matrices and vertices instead of pixels. A fixture makes a
// fresh map for each test on a recording device. Tests that change the data a map takes in at its
// start make another map afterwards, and tests that compare screen points draw a frame first,
// because the points depend on the camera and on the nodes' places in that frame.
constexpr int FrameSheet = 23668;

// The picture data is built once for the suite and published again before each test, while the
// device and the map belong to a single test. Only the fixture's own helpers and the shared
// globals connect the tests.
class StrategyMapFrameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        host::RecordMessageBoxes(true);
        data_ = std::make_unique<TestData>(
            std::map<int, TestData::Solid>{{FrameSheet, {64, 64, 0xFF8090A0u}}});
    }
    static void TearDownTestSuite() { data_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(data_->Ok()) << data_->Error();
        data_->Publish();
        StartDrawingLayer(&device_);
        gameState.ClearEventQueue();
        gameState.ClearFlags();
        gameState.SetResumeBattleSetup(0);
        // These settings live in the game data and outlast a map, so they are set before the map
        // is made: the tilted view at a fixed place.
        gameState.SetMapBackdropOff(0);
        gameState.SetMapViewMode(0);
        gameState.SetMapViewPosition(700, 800);
        NewMap();
    }
    void TearDown() override {
        StopDrawingLayer();
        gameState.ClearEventQueue();
        gameState.SetMapViewMode(0);
        gameState.EnterScene(19);  // no scene pending for the next test
        // Tiles and engine pictures that this data set leaves out are reported; not our subject.
        host::TakeRecordedBoxes();
    }
    // Empties the task tree and starts again, so references taken from the map before this call
    // must not be used after it.
    void NewMap() {
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
    }
    const DisplayNode& Node(std::int16_t id) { return *modelLayer.NodeFromId(id); }
    // A frame drawn from the camera's current place.
    static void Draw() {
        camera.ApplyShake();
        modelLayer.RenderFrame();
    }
    float Tilt() { return Node(map_->View().root).rotX; }
    // Gives the node's place in screen pixels for the camera as it stands; a node just made or
    // moved needs a Draw() first.
    std::array<std::int32_t, 2> Screen(std::int16_t node) {
        std::int32_t p[2];
        map_->ProjectToScreen(node, p);
        return {p[0], p[1]};
    }
    // A node at a point of the first tile's own coordinates: a child of the tile, which draws
    // on the tile's matrix without the tile's own scale.
    std::int16_t Probe(float x, float y, float z) {
        const std::int16_t tile = map_->View().tileNodes[0];
        float scale[3];
        modelLayer.GetScale(scale, tile);
        const std::int16_t probe = modelLayer.NewNode();
        modelLayer.Attach(tile, probe);
        // The tile's matrix leaves out its scale, so the scale is multiplied in here; the probe
        // then lies where the tile shows that point of its own.
        modelLayer.SetPosition(probe, x * scale[0], y * scale[1], z * scale[2]);
        return probe;
    }

    static inline std::unique_ptr<TestData> data_;
    host::gpu::RecordingDevice device_;
    StrategyMap* map_ = nullptr;
};

TEST_F(StrategyMapFrameTest,
       TheToggleTurnsTheMapOneDegreeAFrameForFortyFramesAndIgnoresASecondAsk) {
    ASSERT_FLOAT_EQ(Tilt(), 40);
    map_->ToggleView();
    EXPECT_EQ(map_->ViewMode(), 1);
    EXPECT_EQ(gameState.MapViewMode(), 1) << "kept for the next visit";
    // The map's update steps the toggle also during its lead-in.
    taskScheduler.RunFrame();
    EXPECT_FLOAT_EQ(Tilt(), 39);
    // The scheduler has already run the first step, so the loop starts at the second; at frame 20
    // the tilt is 40 - 20 = 20 degrees.
    for (int frame = 2; frame <= 40; ++frame) {
        if (frame == 20) {
            // Asked halfway through: the mode stays flat and the tilt keeps falling at the same
            // pace, so the second ask neither restarts nor turns back the first.
            map_->ToggleView();
            EXPECT_EQ(map_->ViewMode(), 1) << "ignored while the toggle runs";
        }
        map_->StepViewToggle();
        ASSERT_FLOAT_EQ(Tilt(), 40.0f - frame) << frame;
    }
    // A forty-first step must leave the tilt at 0 and not carry it on to -1.
    map_->StepViewToggle();
    EXPECT_FLOAT_EQ(Tilt(), 0) << "the toggle ended at forty";

    map_->ToggleView();
    EXPECT_EQ(gameState.MapViewMode(), 0);
    // Five steps more than the toggle needs, so this also shows that the way back stops at 40.
    for (int frame = 1; frame <= 45; ++frame) map_->StepViewToggle();
    EXPECT_FLOAT_EQ(Tilt(), 40);
}

TEST_F(StrategyMapFrameTest, AScreenPointTakenOntoTheMapProjectsBackToItselfInBothViews) {
    for (std::int16_t view : {0, 1}) {
        SCOPED_TRACE(view);
        // Set before the new map, which takes its starting tilt from the stored mode without
        // playing the toggle.
        gameState.SetMapViewMode(view);
        NewMap();
        ASSERT_FLOAT_EQ(Tilt(), view == 0 ? 40 : 0);
        Draw();
        const std::int16_t tile = map_->View().tileNodes[0];

        // The screen's centre lies on the point the camera aims at.
        float centre[3];
        ASSERT_TRUE(map_->ScreenToMap(tile, 320, 240, centre));
        // The point found is in the tile's own coordinates, so the tile's world matrix takes it to
        // where the camera's target can be compared with it.
        const host::gpu::Vec3 aimed = host::gpu::Vec3TransformCoord(
            {centre[0], centre[1], centre[2]}, modelLayer.WorldMatrix(tile));
        // (The tiles lie one unit behind the plane the camera aims in.)
        EXPECT_NEAR(aimed.x, camera.workingTarget.x, 1.5);
        EXPECT_NEAR(aimed.y, camera.workingTarget.y, 1.5);
        EXPECT_NEAR(aimed.z, camera.workingTarget.z, 1.5);

        const std::array<std::int16_t, 2> points[] = {{320, 240}, {40, 60}, {600, 450}, {500, 120}};
        std::int16_t probes[4];
        for (int i = 0; i < 4; ++i) {
            float p[3];
            ASSERT_TRUE(map_->ScreenToMap(tile, points[i][0], points[i][1], p));
            EXPECT_NEAR(p[2], 1, 1e-2) << "on the tile's plane";
            // The probe marks the point found on the tile, so projecting it tests the way back
            // separately from the way there.
            probes[i] = Probe(p[0], p[1], p[2]);
        }
        // The probes were made after the last frame, so another one is drawn before their screen
        // points are read.
        Draw();
        for (int i = 0; i < 4; ++i) {
            const auto back = Screen(probes[i]);
            EXPECT_NEAR(back[0], points[i][0], 1) << i;
            EXPECT_NEAR(back[1], points[i][1], 1) << i;
        }
    }
}

TEST_F(StrategyMapFrameTest, TheCursorPointIsTheMapPointUnderTheMouse) {
    Draw();
    std::int32_t mouseX = 0, mouseY = 0;
    // The test takes the pointer wherever it happens to be and compares with that place, so it
    // needs no fixed mouse position.
    gameState.GetMousePosition(mouseX, mouseY);
    map_->UpdateCursorMapPoint();
    float cursor[2];
    map_->CursorMapPoint(cursor);
    // The cursor point, taken back to the first tile's coordinates, lies under the mouse.
    const std::int16_t probe = Probe(cursor[0] - 256, 240 - cursor[1], 1);
    Draw();
    const auto screen = Screen(probe);
    EXPECT_NEAR(screen[0], mouseX, 2);
    EXPECT_NEAR(screen[1], mouseY, 2);

    // A node without a plane gives nothing, and the cursor keeps its last point.
    float p[3] = {7, 7, 7};
    EXPECT_FALSE(map_->ScreenToMap(map_->View().root, 320, 240, p));
    // The 7 put in beforehand is gone: a refused call still clears the result, so the caller must
    // look at the return value and not at the point.
    EXPECT_EQ(p[0], 0);
    EXPECT_FALSE(map_->ScreenToMap(-1, 320, 240, p));
}

TEST_F(StrategyMapFrameTest, ARampTintsTheMapEachFrameAndEndsAtItsLevelAfterExactlyNFrames) {
    struct Case {
        std::int16_t direction, frames;
        std::array<int, 4> levels;  // after frames 1, 2, 3, 4
    };
    // Levels run between 128 and 255 and lose their fraction: the first of four steps down is 255
    // - 127 / 4 = 223.25, so 223. A length of 0 reaches its end in the first frame.
    for (const Case& c : {Case{0, 4, {223, 191, 159, 128}}, Case{1, 4, {159, 191, 223, 255}},
                          Case{1, 0, {255, 255, 255, 255}}}) {
        SCOPED_TRACE(c.direction * 10 + c.frames);
        // Starts at the end opposite to the ramp's goal. The second value starts at 0 and must
        // still match the first after one frame, so the ramp sets its level and does not add to
        // the old tint.
        map_->TintMap(c.direction == 1 ? 128 : 255, 0, 0);
        ASSERT_TRUE(map_->StartBrightness(c.direction, c.frames, 0));
        // Taken while the ramp's own task is in the tree, so one node fewer at the end means that
        // the task has removed itself.
        const std::int16_t count = taskScheduler.NodeCount();
        for (int frame = 0; frame < 4; ++frame) {
            taskScheduler.RunFrame();
            EXPECT_EQ(map_->Tint(0), c.levels[frame]) << frame + 1;
            EXPECT_EQ(map_->Tint(1), c.levels[frame]);
        }
        const int ran = c.frames < 1 ? 1 : c.frames;
        EXPECT_EQ(taskScheduler.NodeCount(), count - 1) << "gone after " << ran << " frames";
    }
}

TEST_F(StrategyMapFrameTest, ABrighteningGreysActedMarkersAgainAndRunsTheNextEvent) {
    PutGameSquad(3, 1);
    // The map of the set-up was made without this squad; only a map started afterwards takes it in
    // with its marker.
    NewMap();
    const MapSquad& s = map_->Squad(3);
    map_->MarkSquadActed(3);
    // Dimmed below the grey, the acted marker takes the tint.
    map_->TintMap(90, 90, 90);
    ASSERT_EQ(Node(s.markerNode).red, 90);
    map_->InsertEvent(MAP_MODE_END_MAP);
    // The last argument is 1 here, where the end of the ramp has to start the next event; the ramp
    // test before passes 0.
    ASSERT_TRUE(map_->StartBrightness(1, 2, 1));
    // The first of two frames: the event must still be waiting, so it cannot have started together
    // with the ramp.
    taskScheduler.RunFrame();
    EXPECT_NE(map_->CurrentMode(), MAP_MODE_END_MAP);
    taskScheduler.RunFrame();
    EXPECT_EQ(map_->Tint(0), 255);
    EXPECT_EQ(Node(s.markerNode).red, 128) << "acted markers stay grey";
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_END_MAP) << "the next event runs";
}

TEST_F(StrategyMapFrameTest, TheMessageFrameCoversTheBottomRowsAndHidesBelowTheScreen) {
    struct Rect {
        float left, top, width, height;
    };
    // A node's position is that of its origin point, so the origin is taken off to get the left
    // and top edges on the screen.
    auto rectOf = [&](std::int16_t id) {
        const DisplayNode& n = Node(id);
        return Rect{n.posX - n.originX, n.posY - n.originY, n.width, n.height};
    };
    // Corners, edges, then the background; at the saved corner (0, 392).
    const Rect expected[9] = {
        {0, 392, 19, 19},   {0, 461, 19, 19},  {621, 392, 19, 19},
        {621, 461, 19, 19}, {19, 392, 602, 4}, {19, 476, 602, 4},
        {0, 411, 4, 50},    {636, 411, 4, 50}, {4, 396, 636, 80},
    };
    const std::int16_t sheet = Node(map_->FrameNode(0)).texture;
    ASSERT_GE(sheet, 0) << "the frame sheet is loaded";
    // The pieces fit together without a gap: between corners 19 wide, the top edge runs from 19 to
    // 621, and the lower corners end at 461 + 19 = 480, the screen's last row.
    for (int i = 0; i < StrategyMap::MessageFrameNodeCount; ++i) {
        SCOPED_TRACE(i);
        const std::int16_t id = map_->FrameNode(i);
        ASSERT_NE(modelLayer.NodeFromId(id), nullptr);
        EXPECT_EQ(Node(id).visible, 0) << "hidden until a map script shows it";
        const Rect r = rectOf(id);
        EXPECT_FLOAT_EQ(r.left, expected[i].left);
        EXPECT_FLOAT_EQ(r.top, expected[i].top);
        EXPECT_FLOAT_EQ(r.width, expected[i].width);
        EXPECT_FLOAT_EQ(r.height, expected[i].height);
        // The eight corners and edges share one sheet; the background is left out, as it is
        // checked by its colour alone.
        if (i < 8) {
            EXPECT_EQ(Node(id).texture, sheet);
        }
    }
    const DisplayNode& background = Node(map_->FrameNode(8));
    EXPECT_EQ(background.blue, 255);
    EXPECT_EQ(background.red, 0);
    EXPECT_EQ(background.alpha, 128);
    // The top edge stretches the 15 x 4 cell at (38, 0) of the 64 x 64 sheet.
    const std::int16_t mesh = Node(map_->FrameNode(4)).vertexBuffer;
    const auto* v = static_cast<const char*>(meshManager.Lock(mesh));
    ASSERT_NE(v, nullptr);
    float u[4];
    // A vertex takes 28 bytes and its u lies at byte 20, so the third one is read at 28 * 2 + 20 =
    // 76. The values are copied out because the buffer may be used only until the unlock.
    for (int k = 0; k < 4; ++k) std::memcpy(&u[k], v + 28 * k + 20, 4);
    meshManager.Unlock(mesh);
    // The cell starts at 38 of 64 and is 15 wide, so u runs from 38 / 64 to 53 / 64. Smallest and
    // largest are compared, which leaves the order of the corners open.
    EXPECT_NEAR(*std::min_element(u, u + 4), 38.0 / 64, 0.01);
    EXPECT_NEAR(*std::max_element(u, u + 4), 53.0 / 64, 0.01);

    // The screen ends at 480, so a top of 512 puts every piece below it without touching the
    // visible flags.
    map_->PlaceMessageFrame(0, 512);
    for (int i = 0; i < StrategyMap::MessageFrameNodeCount; ++i)
        EXPECT_GE(rectOf(map_->FrameNode(i)).top, 480) << i;
    float x = 0, y = 0;
    map_->MessageFramePosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 512);
    // Moving back must restore the pieces' own offsets: the lower left corner is 69 below the
    // frame's top, 392 + 69 = 461.
    map_->PlaceMessageFrame(0, 392);
    EXPECT_FLOAT_EQ(rectOf(map_->FrameNode(1)).top, 461);
}

TEST_F(StrategyMapFrameTest, TheSceneStartHandsThePortraitQuadsToTheRunner) {
    // The fixture's map goes first, so that the map made by the scene start is the one found as
    // task 0 below.
    taskScheduler.RemoveAll();
    StartStrategyMapScene();
    auto* map = StrategyMap::FromTask(0);
    ASSERT_NE(map, nullptr);
    MapScriptRunner* runner = MapScriptRunner::FromTask(map->RunnerTask());
    ASSERT_NE(runner, nullptr);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::int16_t node = map->PortraitNode(i);
        ASSERT_NE(modelLayer.NodeFromId(node), nullptr);
        // The runner counts portraits from 1 here but textures from 0 further down, so the same
        // quad is asked for as i + 1 and then as i.
        EXPECT_EQ(runner->PortraitAt(static_cast<std::int16_t>(i + 1))->node, node);
        EXPECT_EQ(Node(node).visible, 0);
        // The left quad stands at -128 and the right one at 256, so the left one begins outside
        // the screen.
        EXPECT_FLOAT_EQ(Node(node).posX, i * 384 - 128);
        EXPECT_FLOAT_EQ(Node(node).posY, 0);
        const std::int16_t texture = runner->PortraitTexture(static_cast<std::int16_t>(i));
        EXPECT_EQ(texture, Node(node).texture);
        EXPECT_EQ(pictureCache.Width(texture), 512);
        EXPECT_EQ(pictureCache.Height(texture), 512);
    }
    EXPECT_NE(map->PortraitNode(0), map->PortraitNode(1));
}

}  // namespace
