// The story scene's timed portrait effects: fades, alpha, scale and position steps, the drift,
// and the camera's glide onto a portrait.
#include "scenario/AdvPortraitEffects.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/gpu/GpuTypes.h"
#include "scenario/AdvPortraits.h"
#include "scenario/AdvScene.h"
#include "scenario/AdvTimedEffects.h"

namespace {

// How far the camera may go before the view leaves the 1024 x 1024 background.
// The camera stops this far left of the focused portrait.
constexpr float FocusMarginX = 32;

// Must pass before a slot number from a caller reaches Slot.
bool ValidSlot(std::int16_t slot) {
    return slot >= 0 && slot < AdvPortraits::PortraitCount;
}

// Looked up on each step and not kept in the task, so a running effect uses the nodes the slot has
// at that moment.
const PortraitSlot& SlotOf(AdvScene& scene, std::int16_t slot) {
    return scene.Portraits().Slot(slot);
}

// The nodes a portrait effect touches: the picture, and its right half in two-picture mode.
// The ghost copies are left alone.
template <class F>
void ForEffectNodes(const PortraitSlot& p, F f) {
    f(p.mainNode);
    if (p.secondHalf == 1) f(p.secondNode);
}

void SetEffectAlpha(const PortraitSlot& p, int alpha) {
    ForEffectNodes(p, [alpha](std::int16_t node) { modelLayer.SetAlpha(node, alpha); });
}

void SetEffectColorOp(const PortraitSlot& p) {
    ForEffectNodes(
        p, [](std::int16_t node) { modelLayer.SetColorOp(node, host::gpu::ColorOpModulate); });
}

// Serves both fades; the sign of the step tells them apart. The total is kept as a float so that
// fractions add up: over 30 frames the step is 8.5 and the alpha goes 8, 17, 25.
bool StepFade(PortraitFadeInTask& t) {
    const PortraitSlot& p = SlotOf(*t.scene, t.slot);
    ++t.count;
    t.total += t.step;
    SetEffectAlpha(p, std::clamp(static_cast<int>(t.total), 0, 255));
    if (t.count < t.frames) return false;
    // The end value is set outright, since the summed fractions may stop just short of 0 or 255.
    const int end = t.step > 0 ? 255 : 0;
    SetEffectAlpha(p, end);
    SetEffectColorOp(p);
    // The recorded alpha changes only here, so until the last frame it still holds the value from
    // before the fade.
    t.scene->Portraits().RecordAlpha(t.slot, static_cast<std::int16_t>(end));
    return true;
}

// The delta is stored as a byte, so a negative one arrives as its byte value: -8 is 248.
bool StepAlpha(PortraitAlphaStepTask& t) {
    const PortraitSlot& p = SlotOf(*t.scene, t.slot);
    ++t.count;
    ForEffectNodes(p, [&t](std::int16_t node) { modelLayer.AddAlpha(node, t.delta); });
    if (t.count < t.frames) return false;
    // The steps change only the nodes, so the final alpha is read back from there. The main
    // picture's value stands for both halves.
    t.scene->Portraits().RecordAlpha(t.slot,
                                     static_cast<std::int16_t>(modelLayer.GetAlpha(p.mainNode)));
    return true;
}

bool StepScale(PortraitScaleStepTask& t) {
    const PortraitSlot& p = SlotOf(*t.scene, t.slot);
    ++t.count;
    ForEffectNodes(p, [&t](std::int16_t node) { modelLayer.ScaleBy(node, t.dx, t.dy, 0); });
    if (t.count < t.frames) return false;
    float scale[3];
    // Read back from the main picture for the same reason as the alpha: this task does not keep
    // the sum itself.
    modelLayer.GetScale(scale, p.mainNode);
    t.scene->Portraits().RecordScale(t.slot, scale[0], scale[1]);
    return true;
}

// Moves through AdvPortraits and not through the nodes, so no end value has to be recorded here as
// for alpha and scale.
bool StepMove(PortraitMoveStepTask& t) {
    ++t.count;
    t.scene->Portraits().MovePortraitBy(t.slot, ClampToInt16(t.dx), ClampToInt16(t.dy));
    return t.count >= t.frames;
}

bool StepDrift(PortraitDriftTask& t) {
    ++t.count;
    // Only mode 0 keeps a distance, the count times the speed. In other modes both values stay at
    // their starting 0, and the last frame moves the portrait by nothing.
    if (t.mode == 0) {
        t.movedX = static_cast<float>(t.count) * t.vx;
        t.movedY = static_cast<float>(t.count) * t.vy;
    }
    if (t.count < t.frames) {
        t.scene->Portraits().MovePortraitBy(t.slot, t.vx, t.vy);
        return false;
    }
    t.scene->Portraits().MovePortraitBy(t.slot, ClampToInt16(t.movedX), ClampToInt16(t.movedY));
    return true;
}

// The steps are unrounded floats worked out in advance, so the glide ends at its target without a
// final correction. The speaker is selected only once the camera has arrived.
bool StepCameraFocus(CameraFocusTask& t) {
    ++t.count;
    t.scene->Background().MoveCamera(t.stepX, t.stepY);
    if (t.count < t.frames) return false;
    // Pairs with HoldCamera in FocusCameraOnPortrait.
    t.scene->Background().ReleaseCamera();
    t.scene->Portraits().SelectSpeaker(t.slot);
    return true;
}

}  // namespace

// Used by the overlays as well. Callers that multiply their change by the frame count in skip mode
// pass false, because they need the real count first.
std::int16_t EffectFrames(std::int16_t frames, bool shortenInSkipMode) {
    // A duration of 0 (or less) would divide by zero in the steps: it runs as one frame.
    if (frames < 1) frames = 1;
    if (shortenInSkipMode && gameState.SkipFlag() != 0) frames = 1;
    return frames;
}

// Converting a float outside the int16 range is undefined in C++, so it is clamped first: 60000
// becomes 32767. Fractions are cut towards zero, -2.7 to -2.
std::int16_t ClampToInt16(float value) {
    constexpr float Low = std::numeric_limits<std::int16_t>::min();
    constexpr float High = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(value, Low, High));
}

void PortraitFadeInTaskProc() {
    RunTimedEffect<PortraitFadeInTask, StepFade>();
}
// Runs the same step function as the fade in; the negative step set by FadeOutPortrait makes it go
// down.
void PortraitFadeOutTaskProc() {
    RunTimedEffect<PortraitFadeOutTask, StepFade>();
}
void PortraitAlphaStepTaskProc() {
    RunTimedEffect<PortraitAlphaStepTask, StepAlpha>();
}
void PortraitScaleStepTaskProc() {
    RunTimedEffect<PortraitScaleStepTask, StepScale>();
}
void PortraitMoveStepTaskProc() {
    RunTimedEffect<PortraitMoveStepTask, StepMove>();
}
void PortraitDriftTaskProc() {
    RunTimedEffect<PortraitDriftTask, StepDrift>();
}
void CameraFocusTaskProc() {
    RunTimedEffect<CameraFocusTask, StepCameraFocus>();
}

bool AdvPortraits::FadeInPortrait(std::int16_t slot, std::int16_t frames) {
    if (!ValidSlot(slot)) return false;
    frames = EffectFrames(frames, true);
    const PortraitSlot& p = Slot(slot);
    // Made transparent at once, so the portrait does not show at its old alpha before the first
    // step.
    SetEffectAlpha(p, 0);
    SetEffectColorOp(p);
    return StartTimedEffect<PortraitFadeInTask, StepFade>(
        PortraitFadeInTaskProc,
        PortraitFadeInTask{&scene_, slot, 0, frames, 255.0f / static_cast<float>(frames), 0});
}

bool AdvPortraits::FadeOutPortrait(std::int16_t slot, std::int16_t frames) {
    if (!ValidSlot(slot)) return false;
    frames = EffectFrames(frames, true);
    const PortraitSlot& p = Slot(slot);
    // The fade starts from full alpha, whatever the portrait had before.
    SetEffectAlpha(p, 255);
    SetEffectColorOp(p);
    return StartTimedEffect<PortraitFadeOutTask, StepFade>(
        PortraitFadeOutTaskProc,
        PortraitFadeOutTask{&scene_, slot, 0, frames, -255.0f / static_cast<float>(frames), 255});
}

bool AdvPortraits::StepPortraitAlpha(std::int16_t slot, std::int16_t delta, std::int16_t frames) {
    if (!ValidSlot(slot)) return false;
    // In skip mode the delta is added once, not frames times.
    frames = EffectFrames(frames, true);
    // Set before the steps begin, whereas the fades set it both at their start and at their end.
    SetEffectColorOp(Slot(slot));
    const bool started = StartTimedEffect<PortraitAlphaStepTask, StepAlpha>(
        PortraitAlphaStepTaskProc,
        PortraitAlphaStepTask{&scene_, slot, 0, frames, static_cast<std::uint8_t>(delta)});
    // Its end counts it down like every effect: counted here, so the count comes back to 0.
    if (started) scene_.Interpreter().BeginEffect();
    return started;
}

bool AdvPortraits::StepPortraitScale(std::int16_t slot, float dx, float dy, std::int16_t frames) {
    if (!ValidSlot(slot)) return false;
    frames = EffectFrames(frames, false);
    if (gameState.SkipFlag() != 0) {
        // The whole change goes into a single step: 0.01 a frame over 30 frames becomes 0.3.
        // frames must be set to 1 only after both products.
        dx *= frames;
        dy *= frames;
        frames = 1;
    }
    return StartTimedEffect<PortraitScaleStepTask, StepScale>(
        PortraitScaleStepTaskProc, PortraitScaleStepTask{&scene_, slot, 0, frames, dx, dy});
}

bool AdvPortraits::StepPortraitMove(std::int16_t slot, std::int16_t dx, std::int16_t dy,
                                    std::int16_t frames) {
    if (!ValidSlot(slot)) return false;
    frames = EffectFrames(frames, false);
    // Held as floats because the product below can leave the int16 range, such as 2000 times 30.
    // StepMove clamps it when it moves the portrait.
    float fx = dx, fy = dy;
    if (gameState.SkipFlag() != 0) {
        fx *= frames;
        fy *= frames;
        frames = 1;
    }
    return StartTimedEffect<PortraitMoveStepTask, StepMove>(
        PortraitMoveStepTaskProc, PortraitMoveStepTask{&scene_, slot, 0, frames, fx, fy});
}

bool AdvPortraits::DriftPortrait(std::int16_t slot, std::int16_t vx, std::int16_t vy,
                                 std::int16_t frames, std::int16_t mode) {
    if (!ValidSlot(slot)) return false;
    // The drift runs its full length in skip mode too.
    frames = EffectFrames(frames, false);
    return StartTimedEffect<PortraitDriftTask, StepDrift>(
        PortraitDriftTaskProc, PortraitDriftTask{&scene_, slot, 0, frames, mode, vx, vy, 0, 0});
}

// The target and steps are worked out once at the start, so the camera does not follow a portrait
// that moves during the glide.
bool AdvPortraits::FocusCameraOnPortrait(std::int16_t slot, std::int16_t frames,
                                         std::int16_t vertical) {
    if (!ValidSlot(slot)) return false;
    if (scene_.Background().CameraBusy()) {
        // One camera effect at a time: the opcode's count is given back here, and its wait
        // ends with the camera effect that runs.
        scene_.Interpreter().EndEffect();
        // True makes the opcode wait although no new task was started.
        return true;
    }
    frames = EffectFrames(frames, true);
    const PortraitSlot& p = Slot(slot);
    float targetX = static_cast<float>(p.x) - FocusMarginX;
    float targetY = static_cast<float>(p.y);
    if (vertical == 1)
        targetY -= static_cast<float>(p.height - AdvPortraits::NeutralHeight) * 512.0f / 160.0f;
    // Keeps the view on the background: a portrait at x 20 would give -12, which becomes 0.
    targetX = std::clamp(targetX, 0.0f, AdvBackground::CameraLimitX);
    targetY = std::clamp(targetY, 0.0f, AdvBackground::CameraLimitY);
    // Measured from where the camera is now: from 0 to 300 over 60 frames it moves 5 a frame.
    const float stepX = (targetX - block_.cameraX) / static_cast<float>(frames);
    const float stepY = (targetY - block_.cameraY) / static_cast<float>(frames);
    // Held from the start of the glide to its last step, so that another focus call meanwhile
    // takes the busy path above.
    scene_.Background().HoldCamera();
    return StartTimedEffect<CameraFocusTask, StepCameraFocus>(
        CameraFocusTaskProc, CameraFocusTask{&scene_, slot, 0, frames, stepX, stepY});
}
