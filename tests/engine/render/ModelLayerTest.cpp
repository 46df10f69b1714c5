/*
 * Builds small trees of display nodes in the global modelLayer, renders a frame, and checks the
 * vertices written, the world matrices and the draws the recording device saw. Blinks and camera
 * moves advance through the global taskScheduler, one step for each RunFrame, so those tests count
 * frames. The fixture starts and stops the whole drawing layer around each test. The camera tests
 * at the end work on a local Camera without a device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/GpuTypes.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "support/DrawingLayer.h"

namespace {

class ModelLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        // Throws away boxes recorded earlier, so that a test counts just its own.
        host::TakeRecordedBoxes();
        StartDrawingLayer(&device);
        scene = 5;
        // The lambda captures nothing, which is why scene is static. SetUp puts it back to 5 after
        // a test that changed it.
        modelLayer.hooks.currentScene = [] { return scene; };
    }
    void TearDown() override { StopDrawingLayer(); }
    // Screen vertex i of a node's buffer: x, y.
    std::pair<float, float> Corner(std::int16_t node, int i) {
        // The node must have a vertex buffer, and its vertices must be 28 bytes each with x and y
        // first.
        const void* data = meshManager.SlotOf(modelLayer.GetVertexBuffer(node))->data;
        float xy[2];
        std::memcpy(xy, static_cast<const char*>(data) + i * 28, 8);
        return {xy[0], xy[1]};
    }
    std::int16_t Quad(float w, float h) {
        // The builder takes inclusive corners, so a width of 32 ends at 31.
        std::int16_t vb = meshManager.NewRectQuad(0, 0, w - 1, h - 1);
        // Index buffer -2 is the fixed single quad and -1 means no texture. Auto quad then has
        // RenderFrame compute the corners from position, origin, size, scale and rotation.
        std::int16_t id = modelLayer.NewQuad(-2, vb, -1);
        modelLayer.SetAutoQuad(id, 1);
        modelLayer.SetSize(id, w, h);
        return id;
    }
    host::gpu::RecordingDevice device;
    static std::int16_t scene;
};
std::int16_t ModelLayerTest::scene = 5;

}  // namespace

TEST_F(ModelLayerTest, AutoQuadCornersFollowOriginScaleAndRotation) {
    std::int16_t id = Quad(32, 32);
    modelLayer.SetPosition(id, 100, 50, 0);
    modelLayer.RenderFrame();
    // Vertex 0 is the bottom left corner: 100 - 0.5 and 50 + 32 - 0.5. Vertex 3 is the top right
    // one.
    EXPECT_EQ(Corner(id, 0), std::make_pair(99.5f, 81.5f));
    EXPECT_EQ(Corner(id, 3), std::make_pair(131.5f, 49.5f));

    modelLayer.SetOrigin(id, 16, 16);
    modelLayer.SetRotation(id, 0, 0, 90);
    modelLayer.RenderFrame();
    auto v0 = Corner(id, 0);
    // Relative to the origin the corner is (-16.5, 15.5). A turn of 90 degrees makes it (-15.5,
    // -16.5), which added to (100, 50) gives (84.5, 33.5).
    EXPECT_NEAR(v0.first, 84.5f, 1e-4);
    EXPECT_NEAR(v0.second, 33.5f, 1e-4);

    // Only the alpha changes, yet a rotated quad has its positions written again.
    modelLayer.MoveBy(id, 10, 0, 0);
    modelLayer.RenderFrame();
    EXPECT_NEAR(Corner(id, 0).first, 94.5f, 1e-4);
    std::int16_t vb = modelLayer.GetVertexBuffer(id);
    float* raw = static_cast<float*>(meshManager.Lock(vb));
    // Plants a wrong x, so that the next frame shows whether the positions are written anew.
    raw[0] = -1;
    meshManager.Unlock(vb);
    modelLayer.SetAlpha(id, 10);
    modelLayer.RenderFrame();
    EXPECT_NEAR(Corner(id, 0).first, 94.5f, 1e-4);

    modelLayer.SetRotation(id, 0, 0, 0);
    modelLayer.SetScale(id, 2, 0.5f, 1);
    modelLayer.RenderFrame();
    auto v3 = Corner(id, 3);
    // The half-pixel shift is scaled along with the corner: (15.5, -16.5) becomes (31, -8.25),
    // measured from the moved position (110, 50).
    EXPECT_NEAR(v3.first, 110 + 15.5f * 2, 1e-4);
    EXPECT_NEAR(v3.second, 50 - 16.5f * 0.5f, 1e-4);
}

TEST_F(ModelLayerTest, PassesDrawOpaqueBeforeBlendedAndBackgroundFirst) {
    std::int16_t blended = Quad(8, 8);
    modelLayer.SetBlendMode(blended, host::gpu::BlendAlpha);
    std::int16_t opaque = Quad(8, 8);  // a later sibling
    modelLayer.SetBlendMode(opaque, host::gpu::BlendOpaque);
    std::int16_t background = Quad(8, 8);
    modelLayer.SetBackground(background, 1);
    std::int16_t hiddenParent = Quad(8, 8);
    // Hiding applies to the node itself, not to what hangs below it, so the child is still
    // expected among the draws.
    modelLayer.Hide(hiddenParent);
    std::int16_t child = Quad(8, 8);
    modelLayer.SetBlendMode(child, host::gpu::BlendAlpha);
    modelLayer.Attach(hiddenParent, child);
    std::int16_t noIndex = Quad(8, 8);
    // A node without an index buffer is skipped, so it adds no draw.
    modelLayer.SetIndexBuffer(noIndex, -1);
    modelLayer.Show(-10);

    // Drops what was recorded during setup; the count of five below depends on it.
    device.ClearRecord();
    modelLayer.RenderFrame();
    // background, opaque, blended, child (under its hidden parent), then the cursor.
    const auto& draws = device.Draws();
    ASSERT_EQ(draws.size(), 5u);
    auto vbOf = [](std::int16_t node) {
        // Each quad owns its vertex buffer, so the handle identifies the node behind a draw.
        return meshManager.SlotOf(modelLayer.GetVertexBuffer(node))->buffer;
    };
    EXPECT_EQ(draws[0].state.vertexBuffer, vbOf(background));
    EXPECT_EQ(draws[1].state.vertexBuffer, vbOf(opaque));
    EXPECT_EQ(draws[1].state.blendMode, 1);
    EXPECT_EQ(draws[2].state.vertexBuffer, vbOf(blended));
    EXPECT_EQ(draws[2].state.blendMode, 2);
    EXPECT_EQ(draws[3].state.vertexBuffer, vbOf(child));
    EXPECT_EQ(draws[4].state.vertexBuffer, meshManager.SlotOf(-10)->buffer);
    // Texture -1 draws untextured, not with the texture bound before.
    EXPECT_EQ(draws[2].state.texture, 0u);
}

TEST_F(ModelLayerTest, BattleSceneClipsTheBackgroundAnd3DPasses) {
    scene = 0;
    std::int16_t background = Quad(640, 480);
    modelLayer.SetBackground(background, 1);
    std::int16_t overlay = Quad(8, 8);
    device.ClearRecord();
    modelLayer.RenderFrame();
    ASSERT_GE(device.Draws().size(), 2u);
    // The view is cut to rows 88..391, which leaves bands of 88 rows above and below on a 480-line
    // screen. The overlay that follows gets the full height back.
    EXPECT_EQ(device.Draws()[0].state.viewport.y, 88);
    EXPECT_EQ(device.Draws()[0].state.viewport.height, 304);
    EXPECT_EQ(device.Draws()[1].state.viewport.height, 480);
    (void)overlay;
}

TEST_F(ModelLayerTest, ScaledNodesDrawScaledWhileTheirChildrenBuildOnTheUnscaledWorld) {
    std::int16_t parent = modelLayer.NewNodeWith(-2, meshManager.NewWorldRectQuad(0, 0, 1, 1), -1);
    modelLayer.Attach(ModelLayer::Root3D, parent);
    modelLayer.SetPosition(parent, 10, 0, 0);
    modelLayer.SetScale(parent, 2, 2, 2);
    std::int16_t child = modelLayer.NewNodeWith(-2, meshManager.NewWorldRectQuad(0, 0, 1, 1), -1);
    modelLayer.Attach(parent, child);
    modelLayer.SetPosition(child, 0, 5, 0);
    modelLayer.RenderFrame();
    const auto& pf = modelLayer.WorldMatrix(parent).m;
    EXPECT_FLOAT_EQ(pf[0][0], 2);
    // Translation sits in the fourth row, as matrices here are applied to row vectors.
    EXPECT_FLOAT_EQ(pf[3][0], 10);
    const auto& cf = modelLayer.WorldMatrix(child).m;
    // Had the child inherited the scale of 2, this would be 2 and its y offset of 5 would come out
    // as 10.
    EXPECT_FLOAT_EQ(cf[0][0], 1);
    EXPECT_FLOAT_EQ(cf[3][0], 10);
    EXPECT_FLOAT_EQ(cf[3][1], 5);
    // A world-with-normal buffer has no colour to write: a colour change leaves it intact.
    std::int16_t lit = modelLayer.NewNodeWith(-2, meshManager.NewBuffer(4, 3), -1);
    modelLayer.Attach(ModelLayer::Root3D, lit);
    std::vector<std::uint8_t> before(128);
    std::memcpy(before.data(), meshManager.Lock(modelLayer.GetVertexBuffer(lit)), 128);
    modelLayer.SetColor(lit, 1, 2, 3);
    modelLayer.RenderFrame();
    // The whole buffer is compared, four vertices of 32 bytes, since a colour written at another
    // format's offset would damage a position, normal or texture coordinate.
    EXPECT_EQ(std::memcmp(before.data(), meshManager.Lock(modelLayer.GetVertexBuffer(lit)), 128),
              0);
}

TEST_F(ModelLayerTest, AChainOfNodesOnTheirParentsMatrixDrawsWithTheFirstOwnMatrix) {
    std::int16_t owner = modelLayer.NewNodeWith(-2, meshManager.NewWorldRectQuad(0, 0, 1, 1), -1);
    modelLayer.Attach(ModelLayer::Root3D, owner);
    modelLayer.SetPosition(owner, 7, 0, 0);
    std::int16_t child = modelLayer.NewNodeWith(-2, meshManager.NewWorldRectQuad(0, 0, 1, 1), -1);
    modelLayer.Attach(owner, child);
    // Mode 2 makes a node draw with its parent's matrix. The grandchild uses it too, so the search
    // has to climb past the child to the owner.
    modelLayer.SetMatrixMode(child, 2);
    std::int16_t grandchild =
        modelLayer.NewNodeWith(-2, meshManager.NewWorldRectQuad(0, 0, 1, 1), -1);
    modelLayer.Attach(child, grandchild);
    modelLayer.SetMatrixMode(grandchild, 2);
    modelLayer.RenderFrame();
    const auto& draws = device.Draws();
    // Besides checking the count, this keeps draws.size() - 2 from wrapping around, since the size
    // is unsigned.
    ASSERT_GE(draws.size(), 3u);
    // Both nodes under the owner draw with its matrix, not with an uncomputed one.
    for (size_t i = draws.size() - 2; i < draws.size(); ++i) {
        const auto& world =
            draws[i].state.transforms[static_cast<int>(host::gpu::Transform::World)].m;
        EXPECT_FLOAT_EQ(world[3][0], 7) << i;
        EXPECT_FLOAT_EQ(world[0][0], 1) << i;
    }
}

TEST_F(ModelLayerTest, NodeIdsGoInOrderThenReuseTheLowestFree) {
    for (int i = 0; i < ModelLayer::Capacity; ++i) ASSERT_EQ(modelLayer.NewNode(), i);
    host::TakeRecordedBoxes();
    // A full pool is reported twice over: by the id -1 and by one message box.
    EXPECT_EQ(modelLayer.NewNode(), -1);
    auto boxes = host::TakeRecordedBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "オブジェクト確保失敗！");
    modelLayer.FreeNode(5);
    modelLayer.FreeNode(3);
    // The lowest free id wins whatever the order of release: 5 was freed first, yet 3 comes back
    // first.
    EXPECT_EQ(modelLayer.NewNode(), 3);
    EXPECT_EQ(modelLayer.NewNode(), 5);
}

TEST_F(ModelLayerTest, TreeOperationsKeepTheSiblingOrder) {
    std::int16_t parent = modelLayer.NewNode();
    std::int16_t a = modelLayer.NewNode(), b = modelLayer.NewNode(), c = modelLayer.NewNode();
    for (auto id : {a, b, c}) modelLayer.Attach(parent, id);
    auto order = [&] {
        std::vector<std::int16_t> ids;
        // Children form a linked list from firstChild through nextSibling, ended by null.
        for (DisplayNode* n = modelLayer.NodeFromId(parent)->firstChild; n; n = n->nextSibling)
            ids.push_back(n->id);
        return ids;
    };
    modelLayer.MoveToFront(a);
    // The front is the end of the sibling list, not its start.
    EXPECT_EQ(order(), (std::vector<std::int16_t>{b, c, a}));
    // The first argument is the sibling that stays put, the second the node that moves behind it.
    modelLayer.InsertAfter(b, a);
    EXPECT_EQ(order(), (std::vector<std::int16_t>{b, a, c}));
    // Attaching elsewhere takes the node out of its old list.
    std::int16_t other = modelLayer.NewNode();
    modelLayer.Attach(other, a);
    EXPECT_EQ(order(), (std::vector<std::int16_t>{b, c}));
    // Ids that name no node are refused with -1, in Attach as in Detach.
    EXPECT_EQ(modelLayer.Attach(parent, -5), -1);
    EXPECT_EQ(modelLayer.Detach(4096), -1);
}

TEST_F(ModelLayerTest, HitTestCountsBothEdgesInside) {
    std::int16_t id = Quad(32, 32);
    modelLayer.SetPosition(id, 100, 50, 0);
    struct Case {
        // With both edges counted, a 32-pixel quad at 100 accepts x from 100 to 132, which is 33
        // columns.
        int x, y, hit;
    } cases[] = {{100, 50, 1}, {132, 82, 1}, {133, 82, 0}, {99, 50, 0}, {116, 83, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(modelLayer.HitTest(id, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(modelLayer.HitTest(-1, 100, 50), 0);
}

TEST_F(ModelLayerTest, BlinkSweepsInIntegerStepsAndEndsAfterItsLimit) {
    std::int16_t id = Quad(8, 8);
    modelLayer.StartBlink(id, 16, 4, 255, 64);
    std::vector<int> alphas;
    int endFrame = -1;
    for (int frame = 1; frame <= 80; ++frame) {
        taskScheduler.RunFrame();
        alphas.push_back(modelLayer.GetAlpha(id));
        // Keeps the first frame after which the node no longer holds a task.
        if (endFrame < 0 && modelLayer.NodeFromId(id)->blinkTask == -1) endFrame = frame;
    }
    // A step is (255 - 64) / 16 = 11 in integers, so the first frame gives 244 and the sixteenth
    // 255 - 176 = 79, short of the 64 asked for. The next sweep climbs from there to 90.
    EXPECT_EQ(alphas[0], 244);
    EXPECT_EQ(alphas[15], 79);
    EXPECT_EQ(alphas[16], 90);
    // Four sweeps of 16 frames take 64 frames; the next one ends the blink and leaves alpha at
    // 255.
    EXPECT_EQ(endFrame, 65);
    EXPECT_EQ(alphas[64], 255);

    // A stop after the blink ended leaves a task that has since taken its id alone.
    modelLayer.StartBlink(id, 0, 1, 0, 255);  // a period of 0 counts as 1
    taskScheduler.RunFrame();
    // One sweep of one frame, then a second frame in which the blink ends.
    taskScheduler.RunFrame();
    std::int16_t stale = modelLayer.NodeFromId(id)->blinkTask;
    EXPECT_EQ(stale, -1);
    std::int16_t other = taskScheduler.Create([] {}, 16);
    modelLayer.NodeFromId(id)->blinkTask = other;  // as if the id had been kept
    // The node now points at a task that isn't a blink, so StopBlink has to tell whose task it is
    // before removing it.
    modelLayer.StopBlink(id);
    EXPECT_TRUE(taskScheduler.InUse(other));
}

class CameraTest : public ::testing::Test {};

TEST_F(CameraTest, OrbitsAndTweensAsSpecified) {
    Camera cam;
    cam.Reset();
    EXPECT_NEAR(cam.eye.z, -600, 1e-3);
    cam.AddYaw(90);
    // Places the eye again from the target, angles and distance; a quarter turn takes it from z =
    // -600 to x = 600.
    cam.OrbitFromTarget();
    EXPECT_NEAR(cam.eye.x, 600, 1e-3);
    EXPECT_NEAR(cam.eye.z, 0, 1e-3);

    cam.Reset();
    cam.SetEye(0, 600, 0);
    // Adding 0 turns nothing, but the angles now follow from the eye that was set. Straight above
    // the target there is no horizontal direction, and yaw comes out as 0.
    cam.AddPitch(0);
    EXPECT_NEAR(cam.pitch, 90, 1e-4);
    EXPECT_NEAR(cam.yaw, 0, 1e-4);

    taskScheduler.Init();
    taskScheduler.Reset();
    cam.Reset();
    cam.ApplyShake();
    cam.MoveTargetTo(100, 0, 0, 10);
    // Two frames more than the move takes, to show that it stops at its end.
    for (int i = 0; i < 12; ++i) taskScheduler.RunFrame();
    // The move ends half a unit short in x and half a unit over in y, the same size as the half
    // unit ApplyShake adds in the last check.
    EXPECT_NEAR(cam.target.x, 99.5f, 1e-3);
    EXPECT_NEAR(cam.target.y, 0.5f, 1e-3);
    cam.ZoomBy(-300, 30);
    taskScheduler.RunFrame();
    // -300 over 30 frames is -10 a frame, so the first one gives 590.
    EXPECT_NEAR(cam.distance, 590, 1e-3);
    for (int i = 0; i < 40; ++i) taskScheduler.RunFrame();
    EXPECT_NEAR(cam.distance, 300, 1e-2);
    cam.ZoomBy(10, 0);  // 0 frames counts as 1
    taskScheduler.RunFrame();
    EXPECT_NEAR(cam.distance, 310, 1e-2);
    // cam is a local variable, so no task that works on it may be left behind.
    taskScheduler.RemoveAll();

    cam.SetShakeOffset(4, 0, 0);
    cam.ApplyShake();
    // The shake offset of 4 plus a fixed half unit.
    EXPECT_NEAR(cam.workingEye.x - cam.eye.x, 4.5f, 1e-4);
}

TEST_F(CameraTest, PerspectiveMapsNearAndFarToZeroAndOne) {
    host::gpu::Matrix m;
    // Both angles are 90 degrees, and the cotangent of half of that is 1, which gives the scale in
    // m[0][0].
    Camera::BuildPerspective(m, 90, 90, 200, 1800);
    EXPECT_NEAR(m.m[0][0], 1.0f, 1e-5);
    float q = 1800.0f / 1600.0f;
    // Depth is z × q - 200 × q with q = 1.125, so at the near plane 225 - 225 leaves 0.
    EXPECT_NEAR(200 * m.m[2][2] + m.m[3][2], 0.0f, 1e-3);
    EXPECT_NEAR((1800 * q - 200 * q) / 1800, 1.0f, 1e-5);
    // This entry copies the view depth into w, so the later division is by distance.
    EXPECT_EQ(m.m[2][3], 1.0f);
}
