// The story scene's camera and background effects: timed camera pans, moves and vibrations,
// zoom, inset and ghost-offset steps and background fades, and the endless scroll, sway and
// shake.
#include "scenario/AdvCameraEffects.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "engine/Random.h"
#include "engine/TaskScheduler.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvBackground.h"
#include "scenario/AdvScene.h"
#include "scenario/AdvTimedEffects.h"

namespace {

// Texture coordinates run 0..1 over the picture layer's texture.
constexpr float Side = AdvBackground::TextureSide;
// The 640 x 480 window of the texture that the scroll and the texture sway show.
constexpr float WindowU = 640.0f / Side;
constexpr float WindowV = 480.0f / Side;
// Where a texture coordinate that ran past the texture starts again.
constexpr float CoordinateRestart = 0.001f;
// The ghost image's alpha at full strength, about half of the main layer's 255.
constexpr std::uint8_t GhostAlpha = 128;

// A new task's data block of type T, or none when the scheduler is full.
template <class T>
T* NewTask(TaskProc proc, std::int16_t& id, const T& value) {
    // The id is written in both cases and is negative on failure, so callers store it only after a
    // non-null result.
    id = taskScheduler.CreateTask<T>(proc, value);
    return id < 0 ? nullptr : taskScheduler.Data<T>(id);
}

bool Skipping() {
    return gameState.SkipFlag() != 0;
}

// Scripts give frame counts as they like; a count below one would never end or divide by 0.
std::int16_t AtLeastOne(std::int16_t frames) {
    return frames < 1 ? std::int16_t{1} : frames;
}

// Restarts at a fixed coordinate and drops the excess: both 1.0 and 1.25 become 0.001. Values
// below 1 pass through unchanged.
float Wrap(float c) {
    return c >= 1.0f ? CoordinateRestart : c;
}

// The main layer shows the 640 x 480 window at (u, v) of its texture, repeating beyond 1.
void ShowTextureWindow(std::int16_t layer, float u, float v) {
    const std::int16_t vb = modelLayer.GetVertexBuffer(layer);
    auto* vertices = static_cast<std::uint8_t*>(meshManager.Lock(vb));
    // Without the lock the layer keeps the window it showed before.
    if (!vertices) return;
    // The vertices run bottom left, top left, bottom right, top right; the two arrays must keep
    // that same order.
    const float us[4] = {u, u, u + WindowU, u + WindowU};
    const float vs[4] = {v + WindowV, v, v + WindowV, v};
    // Each vertex takes 28 bytes, and only its texture coordinates are rewritten.
    for (int k = 0; k < 4; ++k) MeshManager::SetScreenVertexUv(vertices + 28 * k, us[k], vs[k]);
    meshManager.Unlock(vb);
}

// ---- steps of the timed effects: one frame each, true in the last ----

bool StepCameraMove(AdvCameraPanTask& t) {
    ++t.count;
    // Pans and relative moves share this step: both come down to a fixed distance per frame.
    t.scene->Background().MoveCamera(t.stepX, t.stepY);
    if (t.count < t.frames) return false;
    // Lets the next camera effect start; until then PanCamera, MoveCameraBy and VibrateCamera turn
    // requests away.
    t.scene->Background().ReleaseCamera();
    return true;
}

// Moves the camera by +a and -a in turn, changing direction every period frames. A cycle is one
// change to minus and one back to plus. With period 3 the moves are +a, +a, -a, -a, -a, +a, which
// add up to 0, so a whole cycle cancels itself out.
bool StepVibrate(CameraVibrateTask& t) {
    ++t.counter;
    if (t.counter >= t.period) {
        t.counter = 0;
        t.phase = static_cast<std::int16_t>(1 - t.phase);
        // Only the return to phase 0 completes a cycle.
        if (t.phase == 0) ++t.completed;
        // Phase 0 gives +1 and phase 1 gives -1.
        const int sign = 1 - 2 * t.phase;
        t.stepX = static_cast<std::int16_t>(t.ax * sign);
        t.stepY = static_cast<std::int16_t>(t.ay * sign);
    }
    // Comes after the change of direction, so the last frame makes the one +a move that closes the
    // cycle.
    t.scene->Background().MoveCamera(t.stepX, t.stepY);
    if (t.completed < t.cycles) return false;
    t.scene->Background().ReleaseCamera();
    return true;
}

// Adds the same step each frame and sets no target at the end, since the script gives steps and
// not a final zoom.
bool StepZoomTask(ZoomStepTask& t) {
    ++t.count;
    t.scene->Background().AddZoom(t.dzx, t.dzy);
    return t.count >= t.frames;
}

bool StepInsets(InsetStepTask& t) {
    ++t.count;
    t.scene->Background().AddInsets(t.step[0], t.step[1], t.step[2], t.step[3]);
    if (t.count < t.frames) return false;
    // The sum of the steps drifts; the insets end exactly on their targets.
    t.scene->Background().SetInsets(t.target[0], t.target[1], t.target[2], t.target[3]);
    return true;
}

bool StepGhostOffsetTask(GhostOffsetStepTask& t) {
    ++t.count;
    t.scene->Background().AddSceneGhostOffset(t.dx, t.dy);
    return t.count >= t.frames;
}

// One frame of a background fade; true on its last frame.
bool StepBackgroundFade(BackgroundFadeTask& t) {
    ++t.count;
    t.total += t.step;
    // The total is kept as a float and truncated only here: over 4 frames a fade in shows 63, 127,
    // 191 and 255.
    modelLayer.SetAlpha(t.scene->Background().MainLayer(), static_cast<int>(t.total));
    modelLayer.SetAlpha(t.scene->Background().GhostLayer(), static_cast<int>(t.total / 2));
    return t.count >= t.frames;
}

// Runs the common step and, in the last frame, replaces the summed values with the exact resting
// state.
bool StepFadeIn(BackgroundFadeTask& t) {
    if (!StepBackgroundFade(t)) return false;
    modelLayer.SetAlpha(t.scene->Background().MainLayer(), 255);
    // The picture is solid again, so the blending that FadeInBackground turned on is no longer
    // needed.
    modelLayer.SetBlendMode(t.scene->Background().MainLayer(), host::gpu::BlendOpaque);
    modelLayer.SetColorOp(t.scene->Background().MainLayer(), host::gpu::ColorOpModulate);
    modelLayer.SetAlpha(t.scene->Background().GhostLayer(), GhostAlpha);
    return true;
}

// Ends on exact zeros. The main layer stays in the alpha blend mode that FadeOutBackground set, so
// that its alpha of 0 keeps it invisible.
bool StepFadeOut(BackgroundFadeTask& t) {
    if (!StepBackgroundFade(t)) return false;
    modelLayer.SetAlpha(t.scene->Background().MainLayer(), 0);
    modelLayer.SetAlpha(t.scene->Background().GhostLayer(), 0);
    return true;
}

}  // namespace

// Also runs the tasks that MoveCameraBy starts.
void AdvCameraPanTaskProc() {
    RunTimedEffect<AdvCameraPanTask, StepCameraMove>();
}
void CameraVibrateTaskProc() {
    RunTimedEffect<CameraVibrateTask, StepVibrate>();
}
void ZoomStepTaskProc() {
    RunTimedEffect<ZoomStepTask, StepZoomTask>();
}
void InsetStepTaskProc() {
    RunTimedEffect<InsetStepTask, StepInsets>();
}
void GhostOffsetStepTaskProc() {
    RunTimedEffect<GhostOffsetStepTask, StepGhostOffsetTask>();
}
void BackgroundFadeInTaskProc() {
    RunTimedEffect<BackgroundFadeTask, StepFadeIn>();
}
void BackgroundFadeOutTaskProc() {
    RunTimedEffect<BackgroundFadeTask, StepFadeOut>();
}

// ---- camera ----

bool AdvBackground::PanCamera(std::int16_t x, std::int16_t y, std::int16_t frames,
                              std::int16_t relative) {
    if (cameraBusy_) {
        // The script's wait ends with the camera effect already running.
        scene_.Interpreter().EndEffect();
        return true;
    }
    float targetX = x, targetY = y;
    // Only the value 1 means relative; any other takes x and y as they are.
    if (relative == 1) {
        targetX += static_cast<float>(block_.sceneOffsetX);
        targetY += static_cast<float>(block_.sceneOffsetY);
    }
    // Limited before the step is computed, so the pan slows down to suit the reachable distance: a
    // request for x 500 becomes a pan to 384 over the same frames.
    targetX = std::clamp(targetX, 0.0f, AdvBackground::CameraLimitX);
    targetY = std::clamp(targetY, 0.0f, AdvBackground::CameraLimitY);
    frames = EffectFrames(frames, true);
    // Set before the start because the effect's last step clears it; set afterwards, it would
    // outlast an effect that had already ended within the start.
    cameraBusy_ = 1;
    // The distance left is spread evenly: from camera x 100 to 200 in 20 frames is 5 a frame.
    return StartTimedEffect<AdvCameraPanTask, StepCameraMove>(
        AdvCameraPanTaskProc, AdvCameraPanTask{&scene_, (targetX - block_.cameraX) / frames,
                                               (targetY - block_.cameraY) / frames, frames, 0});
}

// Here dx and dy are distances per frame, not totals: dx 2 over 30 frames moves the camera by 60.
bool AdvBackground::MoveCameraBy(std::int16_t dx, std::int16_t dy, std::int16_t frames) {
    if (cameraBusy_) {
        scene_.Interpreter().EndEffect();
        return true;
    }
    frames = EffectFrames(frames, false);
    AdvCameraMoveTask task{&scene_, static_cast<float>(dx), static_cast<float>(dy), frames, 0};
    // While skipping, the whole way is made in a single step: 2 * 30 = 60 in one frame, the same
    // end as the full run.
    if (Skipping()) {
        task.stepX *= frames;
        task.stepY *= frames;
        task.frames = 1;
    }
    cameraBusy_ = 1;
    return StartTimedEffect<AdvCameraMoveTask, StepCameraMove>(AdvCameraPanTaskProc, task);
}

bool AdvBackground::VibrateCamera(std::int16_t ax, std::int16_t ay, std::int16_t cycles,
                                  std::int16_t period) {
    if (cameraBusy_) {
        scene_.Interpreter().EndEffect();
        return true;
    }
    // Fewer than one cycle would never complete; a period below one turns every frame.
    cameraBusy_ = 1;
    // The first steps are the amplitudes themselves, which matches phase 0, the plus direction.
    return StartTimedEffect<CameraVibrateTask, StepVibrate>(
        CameraVibrateTaskProc,
        CameraVibrateTask{&scene_, ax, ay, ax, ay, 0, 0, 0, EffectFrames(cycles, true),
                          EffectFrames(period, false)});
}

// ---- zoom, insets, ghost offset ----

bool AdvBackground::StepZoom(float dzx, float dzy, std::int16_t frames) {
    frames = EffectFrames(frames, false);
    ZoomStepTask task{&scene_, dzx, dzy, frames, 0};
    // As in MoveCameraBy, the per-frame steps are multiplied out, so skipping ends at the same
    // zoom.
    if (Skipping()) {
        task.dzx *= frames;
        task.dzy *= frames;
        task.frames = 1;
    }
    return StartTimedEffect<ZoomStepTask, StepZoomTask>(ZoomStepTaskProc, task);
}

// Takes the insets to reach, unlike StepZoom, which takes steps. A left inset going from 0 to 40
// in 8 frames grows by 5 a frame.
bool AdvBackground::MoveInsets(float left, float top, float right, float bottom,
                               std::int16_t frames) {
    frames = EffectFrames(frames, true);
    const AdvSaveBlock& b = block_;
    // The steps are measured from the insets at this moment, and the targets travel along for the
    // exact ending.
    const InsetStepTask task{&scene_,
                             {(left - b.insetLeft) / frames, (top - b.insetTop) / frames,
                              (right - b.insetRight) / frames, (bottom - b.insetBottom) / frames},
                             {left, top, right, bottom},
                             frames,
                             0};
    return StartTimedEffect<InsetStepTask, StepInsets>(InsetStepTaskProc, task);
}

bool AdvBackground::StepGhostOffset(float dx, float dy, std::int16_t frames) {
    frames = EffectFrames(frames, false);
    GhostOffsetStepTask task{&scene_, dx, dy, frames, 0};
    // Folds all steps into one while skipping, keeping the final offset.
    if (Skipping()) {
        task.dx *= frames;
        task.dy *= frames;
        task.frames = 1;
    }
    return StartTimedEffect<GhostOffsetStepTask, StepGhostOffsetTask>(GhostOffsetStepTaskProc,
                                                                      task);
}

// ---- background fades ----

bool AdvBackground::FadeInBackground(std::int16_t frames) {
    // Recorded at the start, so a save made during the fade already holds the state it leads to.
    block_.blackedOut = 0;
    frames = EffectFrames(frames, true);
    modelLayer.SetAlpha(mainLayer_, 0);
    // Alpha has to be blended for the fade to show; StepFadeIn switches back to opaque at the end.
    modelLayer.SetBlendMode(mainLayer_, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(mainLayer_, host::gpu::ColorOpModulate);
    modelLayer.SetAlpha(ghostLayer_, 0);
    return StartTimedEffect<BackgroundFadeTask, StepFadeIn>(
        BackgroundFadeInTaskProc, BackgroundFadeTask{&scene_, 255.0f / frames, 0.0f, frames, 0});
}

bool AdvBackground::FadeOutBackground(std::int16_t frames) {
    // Marked before the picture has gone, so that a restored block comes back black.
    block_.blackedOut = 1;
    frames = EffectFrames(frames, true);
    modelLayer.SetAlpha(mainLayer_, 255);
    modelLayer.SetBlendMode(mainLayer_, host::gpu::BlendAlpha);
    modelLayer.SetColorOp(mainLayer_, host::gpu::ColorOpModulate);
    modelLayer.SetAlpha(ghostLayer_, GhostAlpha);
    // The same step function as the fade in, with a negative step: from 255 over 5 frames it
    // subtracts 51 a frame.
    return StartTimedEffect<BackgroundFadeTask, StepFadeOut>(
        BackgroundFadeOutTaskProc,
        BackgroundFadeTask{&scene_, -255.0f / frames, 255.0f, frames, 0});
}

// ---- endless motions ----

void AdvBackground::ScrollBackground(std::int16_t du, std::int16_t dv) {
    AdvSaveBlock& b = block_;
    if (b.scrollRunning && b.swayRunning) return;
    std::int16_t id = -1;
    if (!NewTask(BackgroundScrollTaskProc, id,
                 BackgroundScrollTask{&scene_, du / Side, dv / Side, CoordinateRestart,
                                      CoordinateRestart}))
        return;
    // The mark and the arguments are written only once the task exists, so the save block does not
    // record a motion that failed to start.
    b.scrollRunning = 1;
    motionTask_ = id;
    // Kept in texture pixels per frame, as the script gave them; the task holds them divided by
    // 1024.
    b.scroll[0] = du;
    b.scroll[1] = dv;
}

void BackgroundScrollTaskProc() {
    auto* t = taskScheduler.CurrentData<BackgroundScrollTask>();
    if (!t) return;
    AdvScene& scene = *t->scene;
    // The mark in the save block is the stop signal: once it is cleared, the task removes itself
    // on its next run.
    if (!scene.Background().ScrollRunning()) {
        taskScheduler.KillCurrent();
        return;
    }
    // A du of 4 adds 4 / 1024 a frame, so the picture comes round after about 256 frames.
    t->u = Wrap(t->u + t->du);
    t->v = Wrap(t->v + t->dv);
    ShowTextureWindow(scene.Background().MainLayer(), t->u, t->v);
}

void AdvBackground::SwayBackground(std::int16_t radiusX, std::int16_t radiusY,
                                   std::int16_t halfTurns, std::int16_t frames, std::int16_t mode) {
    AdvSaveBlock& b = block_;
    if (b.swayRunning || b.scrollRunning) return;
    BackgroundSwayTask task{};
    task.scene = &scene_;
    task.radiusX = radiusX;
    task.radiusY = radiusY;
    task.halfTurns = halfTurns;
    // A negative count means endless, but its size still sets the speed: -120 takes 120 frames for
    // the given half turns and then carries on.
    task.endless = frames < 0 ? 1 : 0;
    task.frames = std::abs(static_cast<std::int32_t>(frames));
    task.mode = mode;
    // The camera sways about where the script asked it to be; the texture about the view.
    task.centreX = mode != 0 ? b.cameraRequestX : b.cameraX;
    task.centreY = mode != 0 ? b.cameraRequestY : b.cameraY;
    std::int16_t id = -1;
    if (!NewTask(BackgroundSwayTaskProc, id, task)) return;
    b.swayRunning = 1;
    motionTask_ = id;
    // The original arguments, sign included, so that RestartBackgroundMotions can pass them in
    // again unchanged.
    const std::int16_t args[5] = {radiusX, radiusY, halfTurns, frames, mode};
    std::copy(std::begin(args), std::end(args), b.sway);
}

void BackgroundSwayTaskProc() {
    auto* t = taskScheduler.CurrentData<BackgroundSwayTask>();
    if (!t) return;
    AdvScene& scene = *t->scene;
    ++t->count;
    // Tested after counting, so a sway of 120 frames is drawn 120 times and ends on the next run.
    if (!t->endless && t->count > t->frames) {
        scene.Background().EndSway();
        taskScheduler.KillCurrent();
        return;
    }
    if (!scene.Background().SwayRunning()) {
        taskScheduler.KillCurrent();
        return;
    }
    // (frames is at least 1 here: a timed sway of 0 frames ended above.)
    const double angle = t->halfTurns * std::numbers::pi * t->count / t->frames;
    // With 2 half turns in 120 frames, frame 30 is a quarter turn: x is the centre plus radiusX
    // and y is the centre. Frame 60 has x at the centre and y at the centre minus radiusY.
    const float x = static_cast<float>(std::sin(angle) * t->radiusX + t->centreX);
    const float y = static_cast<float>(std::cos(angle) * t->radiusY + t->centreY);
    if (t->mode != 0) {
        scene.Background().SetCamera(x, y);
    } else {
        // The position is in texture pixels here and is divided by the texture's side to become a
        // coordinate.
        ShowTextureWindow(scene.Background().MainLayer(), Wrap(x / Side), Wrap(y / Side));
    }
}

void AdvBackground::StopBackgroundMotion() {
    AdvSaveBlock& b = block_;
    if (!b.scrollRunning && !b.swayRunning) return;
    // Only a live motion task is removed: the id may have been handed on since.
    const TaskProc proc = taskScheduler.ProcOf(motionTask_);
    if (proc == BackgroundScrollTaskProc || proc == BackgroundSwayTaskProc)
        taskScheduler.RemoveAt(motionTask_);
    // The id and both marks are cleared even when no task was removed, so a new motion can start.
    motionTask_ = -1;
    b.scrollRunning = 0;
    b.swayRunning = 0;
}

void AdvBackground::ShakeScreen(std::int16_t rangeX, std::int16_t rangeY, std::int16_t interval,
                                std::int16_t frames, std::int16_t panels) {
    AdvSaveBlock& b = block_;
    // With the message window hidden its panels stay still; this changed value is also the one
    // recorded for a restart.
    if (!scene_.Interpreter().WindowShown()) panels = 0;
    if (b.swayRunning || b.scrollRunning || b.shakeRunning) return;
    // An interval below one frame would divide by zero.
    const ScreenShakeTask task{&scene_, rangeX,
                               rangeY,  AtLeastOne(interval),
                               frames,  static_cast<std::int16_t>(frames < 0 ? 1 : 0),
                               panels,  0};
    std::int16_t id = -1;
    if (!NewTask(ScreenShakeTaskProc, id, task)) return;
    b.shakeRunning = 1;
    shakeTask_ = id;
    // The interval is stored as given, since a restart passes through AtLeastOne again.
    const std::int16_t args[5] = {rangeX, rangeY, interval, frames, panels};
    std::copy(std::begin(args), std::end(args), b.shake);
    // The requested camera position is saved with the shake, cut to whole pixels.
    b.shakeCamera[0] = static_cast<std::int16_t>(b.cameraRequestX);
    b.shakeCamera[1] = static_cast<std::int16_t>(b.cameraRequestY);
}

namespace {

// A random offset in -(range / 2) .. range - range / 2 - 1.
std::int16_t ShakeOffset(std::int16_t range) {
    // Avoids a division by zero in the remainder and leaves that axis still.
    if (range == 0) return 0;
    // Range 8 gives -4..3 and range 5 gives -2..2.
    return static_cast<std::int16_t>(-(range / 2) + GameRand() % range);
}

void ApplyShake(AdvScene& scene, std::int16_t dx, std::int16_t dy, bool panels) {
    scene.Background().SetShakeOffset(dx, dy);
    if (panels) {
        scene.MessageFrame().SetShake(dx, dy);
        scene.Portraits().SetNamePlateShake(dx, dy);
    }
}

}  // namespace

void ScreenShakeTaskProc() {
    auto* t = taskScheduler.CurrentData<ScreenShakeTask>();
    if (!t) return;
    AdvScene& scene = *t->scene;
    ++t->count;
    bool end = !t->endless && t->count > t->frames;
    if (!end) {
        // A new offset is drawn only every interval frames and stays in between: interval 3
        // changes it in frames 3, 6 and 9.
        if (t->count % t->interval == 0) {
            const std::int16_t dx = ShakeOffset(t->rangeX);
            const std::int16_t dy = ShakeOffset(t->rangeY);
            ApplyShake(scene, dx, dy, t->panels == 1);
        }
        // Checked after the step, so a stop takes effect in this same run and the reset below
        // overrides the offset just applied.
        end = !scene.Background().ShakeRunning();
    }
    if (!end) return;
    // Read before the task is killed, because the reset afterwards still needs it.
    const bool panels = t->panels == 1;
    taskScheduler.KillCurrent();
    // Puts the picture, and the panels if they shook, back in place; otherwise the last random
    // offset would remain.
    ApplyShake(scene, 0, 0, panels);
    scene.Background().EndShake();
}

// Clears only the mark. The task notices it on its next run, resets the offsets and calls
// EndShake, so the screen may stay displaced until then.
void AdvBackground::StopShake() {
    block_.shakeRunning = 0;
}

bool AdvBackground::ScrollRunning() const {
    return block_.scrollRunning == 1;
}

bool AdvBackground::SwayRunning() const {
    return block_.swayRunning == 1;
}

bool AdvBackground::ShakeRunning() const {
    return block_.shakeRunning != 0;
}

// Leaves the task id in place, which is one reason StopBackgroundMotion checks the procedure
// before it removes anything.
void AdvBackground::EndSway() {
    block_.swayRunning = 0;
}

void AdvBackground::EndShake() {
    block_.shakeRunning = 0;
    shakeTask_ = -1;
}

void AdvBackground::RestartBackgroundMotions() {
    AdvSaveBlock& b = block_;
    // Copied out first, because the marks are cleared next: left set, they would make the starters
    // refuse.
    const bool scroll = b.scrollRunning != 0, sway = b.swayRunning != 0;
    const bool shake = b.shakeRunning != 0;
    // The restarts set the marks again. The shake comes first: a scroll started during a
    // shake was saved with it, and a running scroll would refuse the shake.
    b.scrollRunning = b.swayRunning = b.shakeRunning = 0;
    if (shake) ShakeScreen(b.shake[0], b.shake[1], b.shake[2], b.shake[3], b.shake[4]);
    // Scroll and sway share one task id, so at most one of them is restarted, and the scroll wins.
    if (scroll) {
        ScrollBackground(b.scroll[0], b.scroll[1]);
    } else if (sway) {
        SwayBackground(b.sway[0], b.sway[1], b.sway[2], b.sway[3], b.sway[4]);
    }
}
