// The story scene's camera and background effects, started as their opcodes start them and
// stepped one task walk a frame, on the recording device.
#include <cmath>
#include <initializer_list>
#include <set>

#include "AdvSceneFixture.h"
#include "engine/Random.h"
#include "scenario/AdvCameraEffects.h"
#include "scenario/AdvOpcodeHandlers.h"

namespace {

// Starts camera and background effects by opcode on a still scene and checks, frame by frame,
// where they move the picture and when they let the script go on. Timed effects hold the
// interpreter through a wait flag and a count, which ExpectHeld and ExpectReleased read. Endless
// motions such as scroll and sway leave that count alone and are followed through the running
// flags in the save block and through the task scheduler. The save block is also what a loaded
// game restarts its motions from.
class AdvCameraEffectsTest : public AdvSceneTest {
  protected:
    // GoogleTest runs this once before the first test of the suite, so the tests share the data it
    // sets up.
    static void SetUpTestSuite() { SetUpData(true); }

    // Both values live in gameState, outside the scene, and would carry over. A skip flag left on
    // would make the next test's effects finish in one frame. Resetting here also covers a test
    // that an ASSERT ended early.
    void TearDown() override {
        gameState.SetSkipFlag(0);
        gameState.SetResumeTextBlock(0);
        AdvSceneTest::TearDown();
    }
    void Run(int opcode, std::initializer_list<int> operands) { RunOpcode(opcode, operands); }
    float CameraX() const { return scene->SaveBlock().cameraX; }
    float CameraY() const { return scene->SaveBlock().cameraY; }
    // The script's side of a timed effect: held and counted, or released and counted down.
    void ExpectHeld() {
        EXPECT_EQ(scene->Interpreter().TimedWait(), 1);
        EXPECT_EQ(scene->Interpreter().EffectCount(), 1);
        EXPECT_EQ(State(), AdvTimedWait);
    }
    // The interpreter's state is not looked at. The vibration and fade tests set it to AdvRun
    // themselves before they run their second opcode.
    void ExpectReleased() {
        EXPECT_EQ(scene->Interpreter().TimedWait(), 0);
        EXPECT_EQ(scene->Interpreter().EffectCount(), 0);
    }
    // Counts tasks instead of looking for one, so that a second start of the same effect shows as
    // 2. InUse is asked first, so a free slot is never counted by its procedure.
    static int TasksRunning(TaskProc proc) {
        int n = 0;
        for (int id = 0; id < TaskScheduler::Capacity; ++id)
            if (taskScheduler.InUse(id) && taskScheduler.ProcOf(id) == proc) ++n;
        return n;
    }
};

TEST_F(AdvCameraEffectsTest, APanStopsAtTheTextureEdgeAndASecondCameraEffectWaitsForIt) {
    AdvScene& s = StartStill();
    Run(19, {500, 600, 10});  // PAN_CAMERA
    ExpectHeld();
    EXPECT_TRUE(s.Background().CameraBusy());
    // Started while the first runs: nothing new moves, and the count stays one.
    Run(39, {0, 0, 5});
    Run(38, {3, 3, 2, 2});
    Run(35, {1, 1, 4});
    ExpectHeld();
    EXPECT_EQ(TasksRunning(AdvCameraPanTaskProc), 1);
    EXPECT_EQ(TasksRunning(CameraVibrateTaskProc), 0);

    // The screen shows 640 x 480 of a 1024 x 1024 texture, so the camera can go no further than
    // 384, 544. The target 500, 600 is cut to that before the way is divided into frames: after 9
    // of 10, x is 345.6. Cutting only the result would already give 384 here.
    Frames(9);
    EXPECT_TRUE(s.Background().CameraBusy());
    EXPECT_NEAR(CameraX(), 384 * 0.9, 0.01);
    EXPECT_NEAR(CameraY(), 44 + 500 * 0.9, 0.01);
    Frame();
    EXPECT_NEAR(CameraX(), 384, 0.01);
    EXPECT_NEAR(CameraY(), 544, 0.01);
    EXPECT_FALSE(s.Background().CameraBusy());
    ExpectReleased();
}

TEST_F(AdvCameraEffectsTest, ARelativePanAddsTheSceneOffsetAndSkipModeRunsInOneFrame) {
    AdvScene& s = StartStill();
    // The relative pan goes to camera plus operands plus scene offset: 0 + 100 + 20 = 120 and 0 +
    // 50 + 10 = 60.
    s.Background().SetSceneOffset(20, 10);
    s.Background().SetCamera(0, 0);
    gameState.SetSkipFlag(1);
    Run(39, {100, 50, 30});  // PAN_CAMERA_RELATIVE
    Frame();
    EXPECT_NEAR(CameraX(), 120, 0.01);
    EXPECT_NEAR(CameraY(), 60, 0.01);
    ExpectReleased();

    // The operands are a step for each frame, so ten frames give 120 + 2 * 10 = 140 and 60 + 3 *
    // 10 = 90. The scene offset is not added a second time.
    Run(35, {2, 3, 10});  // STEP_CAMERA: the whole way at once
    Frame();
    EXPECT_NEAR(CameraX(), 140, 0.01);
    EXPECT_NEAR(CameraY(), 90, 0.01);
    ExpectReleased();
}

TEST_F(AdvCameraEffectsTest, AVibrationSwingsForwardThenBackAndEndsOnItsLastCycle) {
    AdvScene& s = StartStill();
    s.Background().SetCamera(100, 100);
    Run(38, {2, 0, 2, 4});  // VIBRATE_CAMERA ax 2, cycles 2, period 4
    std::vector<int> moves;
    for (int f = 0; f < 16; ++f) {
        // The movement is taken from the requested camera position, as the difference over one
        // frame.
        const float before = s.SaveBlock().cameraRequestX;
        EXPECT_TRUE(s.Background().CameraBusy()) << f;
        Frame();
        moves.push_back(static_cast<int>(s.SaveBlock().cameraRequestX - before));
    }
    // Two cycles of two swings of four frames make 16 moves. The first swing out has only three,
    // and the missing one comes last, so x goes from 100 to 106, to 98, to 106, to 98 and ends at
    // 100. The moves add up to zero, which is what brings the camera back to its start.
    const std::vector<int> want = {2, 2, 2, -2, -2, -2, -2, 2, 2, 2, 2, -2, -2, -2, -2, 2};
    EXPECT_EQ(moves, want);
    EXPECT_FALSE(s.Background().CameraBusy());
    EXPECT_EQ(s.SaveBlock().cameraRequestX, 100);
    ExpectReleased();

    // No cycles and no period: one swing out and back, then it ends.
    s.Interpreter().SetState(AdvRun);
    Run(38, {1, 1, 0, 0});
    Frame();
    EXPECT_TRUE(s.Background().CameraBusy());
    Frame();
    EXPECT_FALSE(s.Background().CameraBusy());
    ExpectReleased();
}

// Durations of 0 or less from a script run as one frame instead of dividing by zero or never
// ending; each effect still reaches its end values.
TEST_F(AdvCameraEffectsTest, ZeroFrameEffectsEndAfterOneFrame) {
    struct Case {
        const char* name;
        int opcode;
        std::initializer_list<int> operands;
        std::function<void(AdvScene&)> expect;
    };
    // The durations are 0 or -3. Each case checks one end value, such as a zoomX of 1.5 for the
    // operand 500.
    const Case cases[] = {
        {"PAN_CAMERA",
         19,
         {100, 200, 0},
         [](AdvScene& s) { EXPECT_NEAR(s.SaveBlock().cameraY, 200, 0.01); }},
        {"STEP_ZOOM",
         77,
         {500, 250, -3},
         [](AdvScene& s) { EXPECT_FLOAT_EQ(s.SaveBlock().zoomX, 1.5f); }},
        {"MOVE_INSETS",
         104,
         {10, 20, 30, 40, 0},
         [](AdvScene& s) { EXPECT_FLOAT_EQ(s.SaveBlock().insetBottom, 40); }},
        {"STEP_GHOST_OFFSET",
         81,
         {4, 6, 0},
         [](AdvScene& s) { EXPECT_FLOAT_EQ(s.SaveBlock().ghostOffsetY, 6); }},
        {"FADE_IN_BACKGROUND",
         12,
         {0},
         [](AdvScene& s) { EXPECT_EQ(modelLayer.GetAlpha(s.Background().MainLayer()), 255); }},
        {"FADE_OUT_BACKGROUND",
         13,
         {0},
         [](AdvScene& s) { EXPECT_EQ(modelLayer.GetAlpha(s.Background().MainLayer()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvScene& s = StartStill();
        Run(c.opcode, c.operands);
        // Even an effect without frames holds the script until the next task walk: the opcode only
        // starts it, and the frame below finishes it.
        ExpectHeld();
        Frame();
        ExpectReleased();
        // The end values are read before EndRun, while the scene still stands. The new run then
        // gives the next case a start without leftovers, and after the last case leaves one for
        // TearDown.
        c.expect(s);
        EndRun();
        NewRun();
    }
}

TEST_F(AdvCameraEffectsTest, InsetsGlideAndEndExactlyOnTheirTargets) {
    AdvScene& s = StartStill();
    Run(104, {10, 0, 7, 33, 3});  // MOVE_INSETS over 3 frames
    Frame();
    EXPECT_NEAR(s.SaveBlock().insetLeft, 10.0f / 3, 0.001);
    Frames(2);
    // Compared exactly, unlike the step above: adding up rounded thirds could miss 10, so the last
    // frame has to land on the targets themselves.
    EXPECT_EQ(s.SaveBlock().insetLeft, 10);
    EXPECT_EQ(s.SaveBlock().insetRight, 7);
    EXPECT_EQ(s.SaveBlock().insetBottom, 33);
    ExpectReleased();
}

TEST_F(AdvCameraEffectsTest, AFadeOutThenInLeavesThePictureOpaque) {
    AdvScene& s = StartStill();
    Run(13, {4});  // FADE_OUT_BACKGROUND
    // The flag changes with the opcode, before any frame of the fade has run; the fade in clears
    // it just as early.
    EXPECT_EQ(s.SaveBlock().blackedOut, 1);
    Frames(2);
    // Halfway, 127.5 is cut to 127 and the ghost layer has half of that, 63. When the picture is
    // fully back the ghost ends at 128, so that end value is not simply 255 / 2 cut down.
    EXPECT_EQ(modelLayer.GetAlpha(s.Background().MainLayer()), 127);
    EXPECT_EQ(modelLayer.GetAlpha(s.Background().GhostLayer()), 63);
    EXPECT_EQ(Node(s.Background().MainLayer()).blendMode, 2);
    Frames(2);
    EXPECT_EQ(modelLayer.GetAlpha(s.Background().MainLayer()), 0);
    EXPECT_EQ(modelLayer.GetAlpha(s.Background().GhostLayer()), 0);
    ExpectReleased();

    s.Interpreter().SetState(AdvRun);
    Run(12, {5});  // FADE_IN_BACKGROUND
    EXPECT_EQ(s.SaveBlock().blackedOut, 0);
    Frame();
    // Five frames raise the alpha by 255 / 5 = 51 each.
    EXPECT_EQ(modelLayer.GetAlpha(s.Background().MainLayer()), 51);
    Frames(4);
    EXPECT_EQ(modelLayer.GetAlpha(s.Background().MainLayer()), 255);
    EXPECT_EQ(modelLayer.GetAlpha(s.Background().GhostLayer()), 128);
    // The blend mode differs during a fade, so finishing the fade in has to put it back along with
    // the alpha.
    EXPECT_EQ(Node(s.Background().MainLayer()).blendMode, 1);
    EXPECT_EQ(Node(s.Background().MainLayer()).colorOp, 3);
    ExpectReleased();
}

TEST_F(AdvCameraEffectsTest, AScrollMovesTheTextureWindowUntilStopped) {
    AdvScene& s = StartStill();
    Run(20, {64, 32});  // SCROLL_BACKGROUND: endless, not an effect of the script
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    EXPECT_EQ(State(), AdvRun);
    EXPECT_EQ(s.SaveBlock().scrollRunning, 1);
    EXPECT_EQ(s.SaveBlock().scroll[0], 64);
    Frames(3);
    // The scroll moves the texture coordinates, not the picture on the screen. Three frames of 64
    // and 32 texels shift them by 192 / 1024 and 96 / 1024, on top of a start of 0.001.
    const float u = 0.001f + 3 * 64.0f / 1024, v = 0.001f + 3 * 32.0f / 1024;
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 1)[2], u, 1e-5);
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 1)[3], v, 1e-5);
    // The window keeps its size while it moves: 0.46875 is 480 / 1024 and 0.625 is 640 / 1024.
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 0)[3], v + 0.46875f, 1e-5);
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 3)[2], u + 0.625f, 1e-5);

    // A sway and a shake are refused while it runs.
    Run(41, {10, 10, 2, 60, 1});
    Run(85, {8, 8, 1, -1, 0});
    EXPECT_EQ(s.SaveBlock().swayRunning, 0);
    EXPECT_EQ(s.SaveBlock().shakeRunning, 0);

    Run(40, {});  // STOP_BACKGROUND_SCROLL
    EXPECT_EQ(s.SaveBlock().scrollRunning, 0);
    // No frame has passed since the stop, so the scroll task is ended by the opcode itself, unlike
    // a shake. The picture stays where the scroll left it.
    EXPECT_EQ(TasksRunning(BackgroundScrollTaskProc), 0);
    Frames(2);
    EXPECT_NEAR(Vertex(s.Background().MainLayer(), 1)[2], u, 1e-5);
    Run(42, {});  // nothing runs: nothing to stop
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());
}

TEST_F(AdvCameraEffectsTest, ACameraSwayCirclesTheRequestAndEndsAfterItsFrames) {
    AdvScene& s = StartStill();
    s.Background().SetCamera(200, 200);
    Run(41, {50, 40, 2, 60, 1});  // SWAY_BACKGROUND, camera mode
    EXPECT_EQ(s.SaveBlock().swayRunning, 1);
    EXPECT_EQ(s.Interpreter().EffectCount(), 0);
    // One turn takes 60 frames and starts below the centre, at y 200 + 40. A quarter turn later x
    // is at its widest, 250, and y is back at 200; after half a turn y is 160.
    Frames(15);  // a quarter turn
    EXPECT_NEAR(s.SaveBlock().cameraRequestX, 250, 0.01);
    EXPECT_NEAR(s.SaveBlock().cameraRequestY, 200, 0.01);
    Frames(15);
    EXPECT_NEAR(s.SaveBlock().cameraRequestX, 200, 0.01);
    EXPECT_NEAR(s.SaveBlock().cameraRequestY, 160, 0.01);
    Frames(30);
    EXPECT_NEAR(s.SaveBlock().cameraRequestY, 240, 0.01);
    EXPECT_EQ(s.SaveBlock().swayRunning, 1);
    // The sway still runs after its 60th frame and is ended by the one after it. A camera pan, in
    // contrast, ends within its last frame.
    Frame();  // frame 61
    EXPECT_EQ(s.SaveBlock().swayRunning, 0);
    EXPECT_EQ(TasksRunning(BackgroundSwayTaskProc), 0);
}

TEST_F(AdvCameraEffectsTest, AShakeStaysInItsRangeAndSettlesWhenStopped) {
    AdvScene& s = StartStill();
    // The message window has to be fully in before the shake starts, because the test also follows
    // the window and the name plate.
    ASSERT_TRUE(s.MessageFrame().SlideIn());
    Frames(15);
    ASSERT_TRUE(s.Interpreter().WindowShown());
    // A fixed seed makes the random offsets the same in every run.
    SeedGameRand(7);
    s.Background().SetCamera(100, 100);
    Run(85, {8, 0, 0, -1, 1});  // SHAKE_SCREEN: endless, interval 0 taken as 1, panels too
    EXPECT_EQ(s.SaveBlock().shakeRunning, 1);
    // The camera's place before the shake is kept, and each offset is added to it, not to the last
    // position. Otherwise the picture would wander off and could not settle at 100 again.
    EXPECT_EQ(s.SaveBlock().shakeCamera[0], 100);
    std::set<int> seen;
    for (int f = 0; f < 200; ++f) {
        Frame();
        seen.insert(s.Background().ShakeOffsetX());
        EXPECT_EQ(s.MessageFrame().ShakeX(), s.Background().ShakeOffsetX());
        EXPECT_EQ(s.Portraits().PlateShakeX(), s.Background().ShakeOffsetX());
        EXPECT_EQ(s.Background().ShakeOffsetY(), 0);
    }
    // A range of 8 gives the eight offsets from -4 to 3, so it is not symmetric. The set is
    // sorted, so its ends are the extremes, and 200 draws are ample to meet both.
    EXPECT_EQ(*seen.begin(), -4);
    EXPECT_EQ(*seen.rbegin(), 3);
    EXPECT_NEAR(CameraX(), 100 + s.Background().ShakeOffsetX(), 0.01);

    Run(86, {});  // STOP_SHAKE: the task ends on its next frame
    Frame();
    EXPECT_EQ(s.SaveBlock().shakeRunning, 0);
    EXPECT_EQ(s.Background().ShakeOffsetX(), 0);
    EXPECT_EQ(s.MessageFrame().ShakeX(), 0);
    EXPECT_EQ(TasksRunning(ScreenShakeTaskProc), 0);
    EXPECT_NEAR(CameraX(), 100, 0.01);

    // A timed shake ends by itself after its frames.
    Run(85, {4, 4, 2, 6, 0});
    // As with the sway, a length of 6 still runs after six frames and ends on the seventh.
    Frames(6);
    EXPECT_EQ(s.SaveBlock().shakeRunning, 1);
    Frame();
    EXPECT_EQ(s.SaveBlock().shakeRunning, 0);
    EXPECT_EQ(s.Background().ShakeOffsetX(), 0);
}

// A loaded game starts the endless motions it was saved with again.
TEST_F(AdvCameraEffectsTest, RestoreStateRestartsTheSavedMotions) {
    struct Case {
        const char* name;
        std::function<void(AdvScene&)> start;
        // The expected running flags, which also serve as the number of tasks expected for each
        // motion, 0 or 1.
        int scroll, sway, shake;
    };
    const Case cases[] = {
        {"scroll and shake",
         [](AdvScene& s) {
             // The shake must come first, because it is refused while a scroll runs. The restored
             // scene is still expected to have both.
             s.Background().ShakeScreen(6, 2, 3, -1, 0);
             s.Background().ScrollBackground(16, 0);
         },
         1, 0, 1},
        {"sway", [](AdvScene& s) { s.Background().SwayBackground(30, 30, 4, -90, 1); }, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvSaveBlock saved;
        {
            AdvScene& s = StartStill();
            c.start(s);
            Frames(5);
            // A copy, because the scene and its block do not outlast the run. gameState gets the
            // block as well and carries it over to the next run.
            saved = s.SaveBlock();
            gameState.StoreAdvSaveBlock(&s.SaveBlock());
        }
        EndRun();
        NewRun();
        // Set before Start, so that the new scene begins as a resumed one and takes up the stored
        // block.
        gameState.SetResumeTextBlock(1);
        archive.scripts[1] = ScriptBytes().Rec(0).Line(Sjis("あ"), 1).Rec(33).bytes;
        AdvScene& s = Start(1);
        Frame();
        const AdvSaveBlock& b = s.SaveBlock();
        EXPECT_EQ(b.scrollRunning, c.scroll);
        EXPECT_EQ(b.swayRunning, c.sway);
        EXPECT_EQ(b.shakeRunning, c.shake);
        EXPECT_EQ(TasksRunning(BackgroundScrollTaskProc), c.scroll);
        EXPECT_EQ(TasksRunning(BackgroundSwayTaskProc), c.sway);
        EXPECT_EQ(TasksRunning(ScreenShakeTaskProc), c.shake);
        // The parameters are compared along with the flags: a motion restarted with other values
        // would run but look different.
        EXPECT_TRUE(std::equal(std::begin(b.scroll), std::end(b.scroll), saved.scroll));
        EXPECT_TRUE(std::equal(std::begin(b.sway), std::end(b.sway), saved.sway));
        EXPECT_TRUE(std::equal(std::begin(b.shake), std::end(b.shake), saved.shake));
        if (c.scroll) {
            // The background has to know the restarted task by its new id, or the stop below would
            // not reach it.
            EXPECT_EQ(taskScheduler.ProcOf(s.Background().MotionTask()), BackgroundScrollTaskProc);
        }
        // The restarted motions stop as any other.
        s.Background().StopBackgroundMotion();
        s.Background().StopShake();
        // StopShake only asks the task to end, so one more frame is needed before the count can be
        // zero.
        Frame();
        EXPECT_EQ(TasksRunning(BackgroundScrollTaskProc) + TasksRunning(BackgroundSwayTaskProc) +
                      TasksRunning(ScreenShakeTaskProc),
                  0);
        // Cleared before the next case, whose first scene has to start afresh and not resume this
        // one's save.
        gameState.SetResumeTextBlock(0);
        EndRun();
        NewRun();
    }
}

}  // namespace
